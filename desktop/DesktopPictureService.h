#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpTransport.h"

class DesktopOptions;
class DesktopStore;

/// \brief The desktop's stand-in for the Facebook picture endpoint: an HTTP transport that answers
/// the game's picture requests under the options' Graph root itself and hands every other request to
/// the real network.
///
/// A local player linked with Facebook gets a picture drawn from the name (the initial on a colour of
/// its own); a player without a Facebook link gets the service's placeholder (a 50-pixel GIF, which
/// the game leaves out); an id nobody has gets a 404. The "picture" service's outcome and delay apply:
/// a failure answers 500, offline fails as with no network, silent never answers.
///
/// Installed by the program on the engine's HTTP client for the whole run
/// (`DesktopHost::makePictureService`).
class DesktopPictureService final : public engine::HttpTransport {
public:
    /// \brief Side of a drawn picture, in pixels.
    static constexpr int kPictureSide = 64;

    /// \brief A service over `store` as `options` say (both must outlive it), passing other requests to
    /// `network` (null: they fail as unreachable).
    DesktopPictureService(DesktopStore& store, const DesktopOptions& options,
                          std::unique_ptr<engine::HttpTransport> network);
    ~DesktopPictureService() override;

    void start(const std::string& url, std::function<void(Result)> done) override;

    /// \brief The (percent-decoded) player id of a picture address under `root`, e.g.
    /// root + "1234/picture?…" → "1234"; false for any other address.
    static bool pictureIdFromUrl(const std::string& root, const std::string& url, std::string& id);
    /// \brief The answer for player `id`, as the service would send it.
    Result answerFor(const std::string& id);
    /// \brief The service's "no picture" answer body: a GIF 50 pixels wide.
    static std::vector<uint8_t> placeholderGif();
    /// \brief A `kPictureSide`-pixel PNG for a player: the first letter or digit of `name` (else "?")
    /// in white on a colour picked by the name (by `id` when there is none).
    static std::vector<uint8_t> drawPicture(const std::string& id, const std::string& name);

private:
    DesktopStore& store_;
    const DesktopOptions& options_;
    std::unique_ptr<engine::HttpTransport> network_;
};
