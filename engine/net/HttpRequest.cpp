#include "engine/net/HttpRequest.h"

#include "engine/core/RefPtr.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    return create({}, {});
}

HttpRequest* HttpRequest::create(const std::string& url, const std::string& tag) {
    return createAutoreleased<HttpRequest>([&](HttpRequest* r) { return r->init(url, tag); });
}

bool HttpRequest::init(const std::string& url, const std::string& tag) {
    url_ = url;
    tag_ = tag;
    return true;
}

void HttpRequest::setResponseCallback(std::function<void(HttpResponse*)> handler) {
    target_.clear();
    handler_ = std::move(handler);
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    handler_ = nullptr;
    target_ = CallbackPair<SEL_HttpResponse>(target, selector);
}

void HttpRequest::detach() {
    handler_ = nullptr;
    target_.clear();
}

bool HttpRequest::hasHandler() const {
    return handler_ != nullptr || target_.isSet();
}

bool HttpRequest::dispatch(HttpClient* client, HttpResponse* response) {
    if (handler_) {
        // A copy: the handler may replace or detach itself while it runs.
        auto handler = handler_;
        handler(response);
        return true;
    }
    if (target_.isSet()) {
        // Keep the target alive for the call even if the handler releases it.
        RefPtr<Ref> keep(target_.target());
        return target_.run(client, response);
    }
    return false;
}

}  // namespace engine
