#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace engine::testing {

/// \brief A network the test plays: it records every requested URL and answers when the test says so.
///
/// Requests are numbered in the order they were started (0, 1, ...). Each can be answered once, from
/// the test thread or any other. Destroying the transport leaves open requests unanswered.
class FakeHttpTransport final : public HttpTransport {
public:
    /// \brief Answers a request as it starts, or returns nothing to leave it open.
    using AutoResponder = std::function<std::optional<Result>(const std::string& url)>;

    void start(const std::string& url, std::function<void(Result)> done) override;

    /// \brief Every URL requested so far, in order.
    std::vector<std::string> requestedUrls() const;
    /// \brief Number of requests started.
    size_t requestCount() const;
    /// \brief Requests not answered yet.
    size_t openCount() const;
    bool isOpen(size_t index) const;

    /// \brief Answers request `index` with an HTTP status and body; false when there is no such open
    /// request.
    bool respond(size_t index, long status, const std::string& body);
    /// \brief Answers the oldest open request for `url`.
    bool respondTo(const std::string& url, long status, const std::string& body);
    /// \brief Fails request `index` as if the network were down.
    bool failNetwork(size_t index, const std::string& error = "could not connect");
    /// \brief Answers request `index` with any result.
    bool answer(size_t index, Result result);
    /// \brief Answers new requests as they start (null: leave them open).
    void setAutoResponder(AutoResponder responder);

private:
    struct Pending {
        std::string url;
        std::function<void(Result)> done;
        bool open = true;
    };
    mutable std::mutex mutex_;
    std::vector<Pending> requests_;
    AutoResponder auto_;
};

}  // namespace engine::testing
