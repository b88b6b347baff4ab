#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// \brief Moves one REST request to the game server and brings its answer back.
///
/// `start` is called on the main thread; `done` may run on any thread, at most once, and never after
/// the transport is destroyed. Requests are carried one after another in the order they were started,
/// so a save never overtakes the one before it.
class ParseTransport {
public:
    /// \brief One request: a method ("GET", "POST", "PUT"), a full URL, header lines and a body.
    struct Request {
        std::string method;
        std::string url;
        /// \brief Header lines ("X-Parse-Application-Id: …"); they may carry secrets: never log them.
        std::vector<std::string> headers;
        std::string body;
    };
    /// \brief What came back: `ok` means a response arrived (any HTTP status); otherwise the server
    /// could not be reached and `error` says why.
    struct Result {
        bool ok = false;
        long status = 0;
        std::string body;
        std::string error;
    };

    virtual ~ParseTransport() = default;

    /// \brief Starts `request`; the answer goes to `done`.
    virtual void start(Request request, std::function<void(Result)> done) = 0;
};
