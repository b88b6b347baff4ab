#pragma once

#include <cstddef>
#include <memory>

#include "desktop/parse/ParseTransport.h"

/// \brief The game server over libcurl: requests run one at a time, in order, on one worker thread
/// started with the first request.
///
/// Only http:// and https:// addresses are used; redirects are not followed (a REST answer never
/// needs one, and a redirect must not carry the keys elsewhere). Destroying the transport aborts what
/// is in flight within a few milliseconds and joins the worker; aborted and waiting requests get no
/// answer.
class CurlParseTransport final : public ParseTransport {
public:
    /// \brief Limits of one request.
    struct Options {
        long connectTimeoutMs = 4'000;
        long totalTimeoutMs = 20'000;
        /// \brief A longer answer fails the request instead of filling memory.
        size_t maxBodyBytes = 8u << 20;
    };

    CurlParseTransport();
    explicit CurlParseTransport(Options options);
    ~CurlParseTransport() override;
    CurlParseTransport(const CurlParseTransport&) = delete;
    CurlParseTransport& operator=(const CurlParseTransport&) = delete;

    void start(Request request, std::function<void(Result)> done) override;

private:
    struct Worker;
    Options options_;
    std::unique_ptr<Worker> worker_;
};
