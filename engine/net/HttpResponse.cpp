/*
 * Ties an answer to its request and reads the tag through it.
 */
#include "engine/net/HttpResponse.h"

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request) {
    return createAutoreleased<HttpResponse>([&](HttpResponse* r) {
        r->request_ = request;
        return true;
    });
}

const std::string& HttpResponse::getTag() const {
    // Static, since the returned reference must outlive the call.
    static const std::string none;
    return request_ ? request_->getTag() : none;
}

}  // namespace engine
