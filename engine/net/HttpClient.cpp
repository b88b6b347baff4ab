/*
 * Sends HTTP requests through a replaceable transport and brings the answers back to the main
 * thread. send files the request in pending_ under a fresh id, and the transport's answer carries
 * only that id. The scheduler then runs deliver, which takes the request out of pending_, builds
 * the response and dispatches it. An id no longer in pending_ is ignored, which is how dropped
 * requests stay silent.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"

namespace engine {

// Runs on whatever thread the transport answers on: touch no engine object here, only the queue.
void HttpClient::postToMainThread(uint64_t id, HttpTransport::Result result) {
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [id, result = std::move(result)]() mutable {
            HttpClient::getInstance()->deliver(id, std::move(result));
        });
}

HttpClient* HttpClient::getInstance() {
    // A real object, so the network worker is joined at exit.
    static HttpClient client;
    return &client;
}

HttpClient::~HttpClient() {
    transport_.reset();
    pending_.clear();
}

HttpTransport* HttpClient::getTransport() {
    // After a reset or setTransport(nullptr), the next request gets a new CurlTransport here.
    if (!transport_) transport_ = std::make_unique<CurlTransport>();
    return transport_.get();
}

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    if (!pending_.empty()) {
        ENGINE_LOG_WARN("http: transport replaced, %zu request(s) dropped", pending_.size());
    }
    // The old transport goes first so that nothing it still answers finds a request here.
    transport_.reset();
    pending_.clear();
    transport_ = std::move(transport);
}

void HttpClient::reset() {
    setTransport(nullptr);
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        ENGINE_LOG_ERROR("http: send without a request");
        return;
    }
    // Ids are not reused after a reset, so a late answer to a dropped request cannot match a newer
    // one.
    uint64_t id = nextId_++;
    // Filed before start, because a transport may answer before start returns.
    pending_.emplace(id, RefPtr<HttpRequest>(request));
    if (request->getUrl().empty()) {
        ENGINE_LOG_ERROR("http: request '%s' has no URL", request->getTag().c_str());
        HttpTransport::Result r;
        r.error = "no URL";
        postToMainThread(id, std::move(r));
        return;
    }
    getTransport()->start(request->getUrl(),
                          [id](HttpTransport::Result r) { postToMainThread(id, std::move(r)); });
}

void HttpClient::deliver(uint64_t id, HttpTransport::Result result) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // dropped by a reset: nobody waits for it
    RefPtr<HttpRequest> request = std::move(it->second);
    // Erased before dispatch, so a handler may send or reset freely; the local RefPtr still holds
    // the request.
    pending_.erase(it);

    RefPtr<HttpResponse> response(HttpResponse::create(request.get()));
    if (!response) return;
    // A 404 has ok true but success false: it keeps its body and gets the error "HTTP status 404".
    bool success = result.ok && result.status >= 200 && result.status < 300;
    response->setSucceed(success);
    response->setResponseCode(result.status);
    response->setResponseData(std::move(result.body));
    if (!result.ok) {
        response->setErrorBuffer(result.error);
    } else if (!success) {
        response->setErrorBuffer(stringFormat("HTTP status %ld", result.status));
    }
    if (!success) {
        ENGINE_LOG_WARN("http: GET %s failed: %s", request->getUrl().c_str(),
                        response->getErrorBuffer().c_str());
    }
    request->dispatch(this, response.get());
}

}  // namespace engine
