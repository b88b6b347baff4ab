#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// \brief Moves one GET over the wire; the client above it owns threading towards the game.
///
/// `start` is called on the main thread; `done` may run on any thread (or inside `start` itself) and
/// must be called at most once. Destroying a transport stops it: no `done` runs after the destructor.
class HttpTransport {
public:
    /// \brief What came back: `ok` means a response arrived (any HTTP status); otherwise `error` says why.
    struct Result {
        bool ok = false;
        long status = 0;
        std::vector<uint8_t> body;
        std::string error;
    };

    virtual ~HttpTransport() = default;

    /// \brief Starts a GET of `url`; the answer goes to `done`.
    virtual void start(const std::string& url, std::function<void(Result)> done) = 0;
};

}  // namespace engine
