// The desktop's picture endpoint. Sections: the letters, drawing a picture, the answers.

#include "desktop/DesktopPictureService.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "desktop/DesktopDelivery.h"
#include "desktop/DesktopOptions.h"
#include "desktop/DesktopStore.h"
#include "engine/core/Log.h"
#include "engine/scene/Image.h"

namespace {

// ---- the letters ---------------------------------------------------------------------------------

// A 5 × 7 face for the initials: each row five cells, '#' set.
struct Glyph {
    char c;
    // drawPicture reads rows 0 to 6 and cells 0 to 4 of each string without a length check, so
    // every row needs its five characters.
    const char* rows[7];
};
// The '?' entry has to stay last, because glyphFor falls back to the final element by position;
// new letters go before it.
const Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
};

// Searches the table in order and returns a reference into it, so the result stays valid for the
// whole run. A character without an entry, such as a lower-case letter, gets the '?' glyph;
// initialOf therefore upper-cases first.
const Glyph& glyphFor(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return g;
    return kGlyphs[sizeof kGlyphs / sizeof kGlyphs[0] - 1];
}

// The first letter or digit of a name, upper case; '?' when it has none (ASCII only).
char initialOf(const std::string& name) {
    for (char ch : name) {
        // The cast matters because std::isalnum is undefined for negative values, which a signed
        // char gives for bytes from 0x80 up. Those bytes are skipped, so a UTF-8 "Élan" yields
        // 'L'.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && std::isalnum(c)) return static_cast<char>(std::toupper(c));
    }
    return '?';
}

// ---- drawing a picture ---------------------------------------------------------------------------

uint32_t fnv1a(const std::string& text) {
    // The 32-bit FNV-1a hash: xor first, then multiply, with unsigned overflow wrapping modulo
    // 2^32. The result picks the background, so changing a constant or the order would recolour
    // existing players.
    uint32_t h = 2166136261u;
    for (char c : text) {
        // Without the cast, a byte from 0x80 up could be sign-extended and give another hash where
        // char is signed.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

struct Rgb {
    uint8_t r, g, b;
};

// Colours that white letters read well on.
const Rgb kBackgrounds[] = {
    {0xc0, 0x39, 0x2b}, {0x27, 0xae, 0x60}, {0x29, 0x80, 0xb9}, {0x8e, 0x44, 0xad},
    {0xd3, 0x54, 0x00}, {0x16, 0xa0, 0x85}, {0x2c, 0x3e, 0x50}, {0xb0, 0x3a, 0x7a},
};

// Gives 0 to 15 for a hex digit in either case, or -1 for anything else, which pictureIdFromUrl
// uses to tell a real escape from a stray '%'.
int percentValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Paints an RGBA buffer pixel by pixel, a shaded background with the name's initial on top, and
// returns it encoded as PNG. The name's hash modulo the number of backgrounds picks the colour, so
// adding or removing a colour moves many players to another one; the id counts only when the name
// is empty.
std::vector<uint8_t> DesktopPictureService::drawPicture(const std::string& id, const std::string& name) {
    constexpr int kSide = kPictureSide;
    constexpr int kCell = 6;  // one cell of the 5 × 7 face, in pixels
    // The colour follows the name, so a player keeps it whatever id a link gave them (and a seeded run
    // draws the same pictures every time).
    const Rgb bg =
        kBackgrounds[fnv1a(name.empty() ? id : name) % (sizeof kBackgrounds / sizeof kBackgrounds[0])];
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    const Glyph& glyph = glyphFor(initialOf(name));
    // Centres the letter's box of 30 × 42 pixels; a side of 100 would give left 35 and top 29.
    const int left = (kSide - 5 * kCell) / 2, top = (kSide - 7 * kCell) / 2;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kSide + size_t(x)) * 4];
            // Darker at the bottom and round the edge, like light from above.
            const float shade = 1.f - 0.25f * static_cast<float>(y) / kSide -
                                ((x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2) ? 0.2f : 0.f);
            // The shade stays above 0.55 and never exceeds 1, so the products fit a byte and are
            // merely truncated: 192 at half height, away from the edge, is 192 × 0.875 = 168.
            p[0] = static_cast<uint8_t>(bg.r * shade);
            p[1] = static_cast<uint8_t>(bg.g * shade);
            p[2] = static_cast<uint8_t>(bg.b * shade);
            p[3] = 255;
            const int gx = (x - left) / kCell, gy = (y - top) / kCell;
            // Integer division rounds toward zero, so a pixel 5 left of the box also gets gx 0;
            // the comparisons with left and top keep it out. All four bounds are tested before the
            // glyph is indexed.
            if (x >= left && y >= top && gx < 5 && gy < 7 && glyph.rows[gy][gx] == '#') {
                p[0] = p[1] = p[2] = 250;
            }
        }
    }
    std::vector<uint8_t> png;
    engine::Image::encodePixelsToPNG(kSide, kSide, pixels.data(), png);
    return png;
}

// Width and height take two bytes each, low byte first, so 50, 0 reads as 50.
std::vector<uint8_t> DesktopPictureService::placeholderGif() {
    // The header of a 50 × 50 GIF with a grey and a white colour, and the trailer: the game knows the
    // service's placeholder by its start ("GIF89a", then the width 50).
    static const uint8_t kGif[] = {'G',  'I', 'F', '8',  '9',  'a',  50,   0,    50,   0,
                                   0x80, 0,   0,   0xcc, 0xcc, 0xcc, 0xff, 0xff, 0xff, ';'};
    return std::vector<uint8_t>(kGif, kGif + sizeof kGif);
}

// ---- the answers ---------------------------------------------------------------------------------

DesktopPictureService::DesktopPictureService(DesktopStore& store, const DesktopOptions& options,
                                             std::unique_ptr<engine::HttpTransport> network)
    : store_(store), options_(options), network_(std::move(network)) {}

DesktopPictureService::~DesktopPictureService() = default;

// Accepts the root, an id, then "/picture" with or without a query, and decodes the id: after the
// root, "a%20b/picture?x=1" gives "a b". The id starts right behind the root, so the root must end
// with its own slash. On false, `id` may be untouched or empty.
bool DesktopPictureService::pictureIdFromUrl(const std::string& root, const std::string& url,
                                             std::string& id) {
    if (root.empty() || url.compare(0, root.size(), root) != 0) return false;
    const size_t end = url.find('/', root.size());
    if (end == std::string::npos) return false;
    const std::string rest = url.substr(end);
    // The '?' in the prefix test keeps out longer paths such as "/pictures".
    if (rest != "/picture" && rest.rfind("/picture?", 0) != 0) return false;
    id.clear();
    for (size_t i = root.size(); i < end; ++i) {
        // Both hex digits must lie before the closing slash; an incomplete or invalid escape is
        // copied as it stands. "%41" becomes 4 × 16 + 1 = 65, 'A', and the extra step of 2 skips
        // its digits.
        if (url[i] == '%' && i + 2 < end && percentValue(url[i + 1]) >= 0 && percentValue(url[i + 2]) >= 0) {
            id += static_cast<char>(percentValue(url[i + 1]) * 16 + percentValue(url[i + 2]));
            i += 2;
        } else {
            id += url[i];
        }
    }
    return !id.empty();
}

// Sets `ok` even for an unknown player, since it marks that a reply came; the 404 is carried in
// `status`.
engine::HttpTransport::Result DesktopPictureService::answerFor(const std::string& id) {
    Result r;
    r.ok = true;
    DesktopStore::User user;
    if (!store_.findUserByPlayerId(id, user)) {
        static const char kMissing[] = R"({"error":{"message":"Unsupported get request.","code":100}})";
        r.status = 404;
        // strlen leaves the terminating zero out of the body.
        r.body.assign(kMissing, kMissing + std::strlen(kMissing));
    } else if (user.facebookId.empty()) {
        // Not on Facebook: the service's stand-in picture.
        r.status = 200;
        r.body = placeholderGif();
    } else {
        r.status = 200;
        r.body = drawPicture(user.facebookId, user.displayName);
    }
    return r;
}

// Picture addresses under the graph root are answered from the store, and others are handed to the
// network transport if there is one. Without one, `done` runs before start returns, whereas the
// simulated answers go through DesktopDelivery.
void DesktopPictureService::start(const std::string& url, std::function<void(Result)> done) {
    std::string id;
    if (!pictureIdFromUrl(options_.graphRoot(), url, id)) {
        if (network_) {
            network_->start(url, std::move(done));
            return;
        }
        Result r;
        r.error = "no network behind the desktop's picture service";
        done(std::move(r));
        return;
    }
    using Outcome = DesktopOptions::Outcome;
    // Asked only after the address has matched, so the simulated outcomes don't touch requests
    // passed to the network.
    const Outcome outcome = options_.outcome(DesktopOptions::Service::Picture);
    // `done` is dropped without being called, so the caller gets no answer at all.
    if (outcome == Outcome::Silent) return;
    Result r;
    if (outcome == Outcome::Offline) {
        r.error = "could not connect (offline)";
    } else if (outcome == Outcome::Failure) {
        // A simulated failure is still a reply, with status 500 and no body; the offline case sets
        // only an error text.
        r.ok = true;
        r.status = 500;
    } else {
        r = answerFor(id);
    }
    ENGINE_LOG_DEBUG("desktop host: picture of \"%s\": %ld", engine::logSafe(id).c_str(), r.status);
    // The lambda owns both the callback and the result and doesn't capture `this`, so the pending
    // answer doesn't rely on this object. It is mutable because it moves the result out when it
    // runs.
    DesktopDelivery::post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); },
                          options_.delayFrames(DesktopOptions::Service::Picture));
}
