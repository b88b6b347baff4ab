#pragma once
#include <functional>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);

}  // namespace engine

#define httpresponse_selector(M) ::engine::selectorOf<::engine::SEL_HttpResponse>(&M)

namespace engine {

/// \brief One GET: where to, a tag the caller recognises it by, and who hears the answer.
///
/// A request has at most one handler: setting either form replaces the other. A target is held weakly,
/// so an answer that arrives after the target died reaches nobody.
class HttpRequest : public Ref {
public:
    /// \brief An empty request (autoreleased).
    static HttpRequest* create();
    /// \brief A request for `url` (autoreleased).
    static HttpRequest* create(const std::string& url, const std::string& tag = {});

    /// \brief Where the GET goes (http:// or https://).
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    /// \brief A name the caller recognises the answer by; copied onto the response.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    /// \brief The answer goes to `handler`.
    void setResponseCallback(std::function<void(HttpResponse*)> handler);
    /// \brief The answer goes to `(target->*selector)(client, response)` while `target` lives.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    /// \brief Drops the handler: an answer still on its way reaches nobody.
    void detach();
    /// \brief True when an answer would reach someone now.
    bool hasHandler() const;

private:
    friend class HttpClient;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
    HttpRequest() = default;
    bool init(const std::string& url, const std::string& tag);
    /// Runs the handler (main thread, inside a frame); returns whether anyone heard it.
    bool dispatch(HttpClient* client, HttpResponse* response);

    std::string url_, tag_;
    std::function<void(HttpResponse*)> handler_;
    CallbackPair<SEL_HttpResponse> target_;
};

}  // namespace engine
