#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/RefPtr.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpTransport.h"

namespace engine {

/// \brief Sends GET requests and hands their answers to the game on the main thread.
///
/// An answer is queued on the scheduler's main-thread queue, so a handler only ever runs at the start
/// of a frame, never inside the transport. A request stays retained until its answer is handled.
/// Main thread only. Reset the client before the director while real requests may be in flight: the
/// network thread posts its answers to the director's scheduler.
class HttpClient {
public:
    /// \brief The process-wide client.
    static HttpClient* getInstance();

    /// \brief Starts `request`; a request without a URL fails (on the next frame, like any answer).
    void send(HttpRequest* request);
    /// \brief Replaces the transport (null: back to the real network). Requests still waiting are
    /// dropped: their answers go nowhere.
    void setTransport(std::unique_ptr<HttpTransport> transport);
    /// \brief The transport in use (the real network unless one was set).
    HttpTransport* getTransport();
    /// \brief Requests sent and not yet handled.
    size_t pendingCount() const { return pending_.size(); }
    /// \brief For tests: drops waiting requests and goes back to the real network.
    void reset();

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient() = default;
    static void postToMainThread(uint64_t id, HttpTransport::Result result);
    void deliver(uint64_t id, HttpTransport::Result result);

    std::unique_ptr<HttpTransport> transport_;
    std::map<uint64_t, RefPtr<HttpRequest>> pending_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
