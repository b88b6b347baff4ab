#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/net/HttpRequest.h"

namespace engine {

/// \brief The answer to one request, as the handler sees it.
///
/// Succeeded means a response arrived with a 2xx status. Any other status keeps its code and body
/// but is a failure; a network failure has status 0 and an error text.
class HttpResponse : public Ref {
public:
    /// \brief An empty answer to `request` (autoreleased); the request is retained.
    static HttpResponse* create(HttpRequest* request);

    /// \brief A response with a 2xx status arrived.
    bool isSucceed() const { return succeeded_; }
    void setSucceed(bool succeeded) { succeeded_ = succeeded; }
    /// \brief The HTTP status; 0 when no response arrived.
    long getResponseCode() const { return status_; }
    void setResponseCode(long status) { status_ = status; }
    /// \brief The body bytes as received (kept for error statuses too).
    const std::vector<uint8_t>& getResponseData() const { return body_; }
    void setResponseData(std::vector<uint8_t> body) { body_ = std::move(body); }
    /// \brief The body as bytes in a string (no decoding).
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    /// \brief Why it failed; empty on success.
    const std::string& getErrorBuffer() const { return error_; }
    void setErrorBuffer(const std::string& error) { error_ = error; }

    /// \brief The request this answers (retained by the response).
    HttpRequest* getHttpRequest() const { return request_.get(); }
    /// \brief The request's tag (empty without a request).
    const std::string& getTag() const;

private:
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
    HttpResponse() = default;

    RefPtr<HttpRequest> request_;
    bool succeeded_ = false;
    long status_ = 0;
    std::vector<uint8_t> body_;
    std::string error_;
};

}  // namespace engine
