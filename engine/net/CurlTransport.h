#pragma once
#include <cstddef>
#include <memory>

#include "engine/net/HttpTransport.h"

namespace engine {

/// \brief The real network: GETs run on one worker thread, started with the first request.
///
/// Only http:// and https:// are fetched (also after redirects); anything else is refused at once.
/// Destroying the transport aborts what is in flight and joins the worker; aborted requests get no answer.
class CurlTransport final : public HttpTransport {
public:
    /// \brief Limits of one request.
    struct Options {
        long connectTimeoutMs = 10'000;
        long totalTimeoutMs = 30'000;
        long maxRedirects = 5;
        /// \brief A longer body fails the request instead of filling memory.
        size_t maxBodyBytes = 16u << 20;
    };

    CurlTransport();
    explicit CurlTransport(Options options);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    /// \brief Queues a GET for the worker; refused URLs are answered before this returns.
    void start(const std::string& url, std::function<void(Result)> done) override;

    /// \brief True when `url` starts with http:// or https:// (any letter case).
    static bool isSupportedUrl(const std::string& url);

private:
    struct Worker;
    Options options_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
