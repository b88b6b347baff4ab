/*
 * Shows one leaderboard row, a background sprite carrying rank, picture, name and score, and
 * fetches the profile picture for it. The row starts with a default picture; a readable cached
 * file replaces it at once, otherwise a request goes out and onImageDownLoaded checks, caches and
 * shows the answer. picturePath_ ties these steps together: it names the cache file, marks the
 * request so that a late answer can be recognised, and is empty when the id may not name a file.
 * It therefore has to be updated whenever fbId_ changes.
 */
#include "Online/FBLeaderBoardItem.h"

#include <algorithm>
#include <cstdio>

#include "Online/FacebookHelper.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"

namespace {

constexpr const char* kFriendsRow = "RoundComplete/FacebookTab.png";
constexpr const char* kGlobalRow = "RoundComplete/GlobalTab.png";
constexpr const char* kPlayerRow = "RoundComplete/fbConnectBtn.png";
constexpr const char* kPlayerName = "Me";
// Room kept between the end of a name and the start of the score.
constexpr float kNameGap = 24.f;

// Written as plain ranges so that the result does not depend on the locale; bytes above 127 fail.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

engine::Label* makeLabel(const std::string& text) {
    return engine::Label::createWithTTF(text, FBLeaderBoardItem::kFont, FBLeaderBoardItem::kFontSize);
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------------

FBLeaderBoardItem* FBLeaderBoardItem::create(LeaderBoardTabType tab, const std::string& rank,
                                             const std::string& fbId, const std::string& name,
                                             const std::string& score, bool forcePictureRefresh) {
    return engine::createAutoreleased<FBLeaderBoardItem>([&](FBLeaderBoardItem* row) {
        return row->initWithRow(tab, rank, fbId, name, score, forcePictureRefresh);
    });
}

FBLeaderBoardItem::~FBLeaderBoardItem() {
    // A picture still on its way reaches nobody.
    if (pendingRequest_) pendingRequest_->detach();
}

const char* FBLeaderBoardItem::backgroundForTab(LeaderBoardTabType tab) {
    switch (tab) {
        case kLeaderBoardTabFriends:
            return kFriendsRow;
        case kLeaderBoardTabGlobal:
            return kGlobalRow;
        case kLeaderBoardTabPlayer:
            return kPlayerRow;
    }
    // Reached only by a value that matches none of the cases.
    return kGlobalRow;
}

bool FBLeaderBoardItem::initWithRow(LeaderBoardTabType tab, const std::string& rank, const std::string& fbId,
                                    const std::string& name, const std::string& score,
                                    bool forcePictureRefresh) {
    fbId_ = fbId;
    forcePictureRefresh_ = forcePictureRefresh;
    // The player's own row shows the fixed name, whatever name was passed in.
    name_ = tab == kLeaderBoardTabPlayer ? std::string(kPlayerName) : name;
    score_ = addCommas(score);
    rank_ = rank;
    tab_ = tab;
    // Must come after fbId_ is set and before initElements, whose last step reads the path.
    updatePicturePath();

    // A sprite without its art stays empty rather than failing; a row needs its background.
    if (!initWithFile(backgroundForTab(tab)) || !getTexture()) return false;
    initElements();
    return true;
}

void FBLeaderBoardItem::initElements() {
    const float middle = getContentSize().height / 2.f;
    rankLabel_ = makeLabel(rank_);
    if (rankLabel_) {
        rankLabel_->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        rankLabel_->setPosition(kRankX, middle);
        addChild(rankLabel_);
    }
    if (engine::Sprite* picture = engine::Sprite::create(kDefaultPicture)) {
        picture->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        picture->setPosition(kPictureX, middle);
        // The tag is how getPictureSprite finds this sprite later. A loaded picture changes its
        // texture rather than adding another child.
        addChild(picture, 0, kPictureTag);
    }
    nameLabel_ = makeLabel(name_);
    if (nameLabel_) {
        nameLabel_->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        nameLabel_->setPosition(kNameX, middle);
        addChild(nameLabel_);
    }
    scoreLabel_ = makeLabel(score_);
    if (scoreLabel_) {
        // Anchored on the right, so a longer score grows to the left, towards the name.
        scoreLabel_->setAnchorPoint(engine::Vec2(1.f, 0.5f));
        scoreLabel_->setPosition(kScoreRightX, middle);
        addChild(scoreLabel_);
    }
    // Needs both labels in place, as the score's width decides how much room the name has.
    fitName();
    // Comes last because a cached picture is applied immediately, and needs the picture sprite to
    // be a child already.
    downloadProfilePic();
}

void FBLeaderBoardItem::fitName() {
    if (!nameLabel_) return;
    // Starts again from the full name, so letters cut earlier come back when a new score is
    // narrower.
    nameLabel_->setString(name_);
    const float scoreWidth = scoreLabel_ ? scoreLabel_->getContentSize().width : 0.f;
    // The space from the start of the name to the gap before the score. With a right edge at 600,
    // a score 100 wide and names starting at 200, it would be 600 - 100 - 24 - 200 = 276.
    const float room = kScoreRightX - scoreWidth - kNameGap - kNameX;
    if (room <= 0.f || nameLabel_->getContentSize().width <= room) return;
    // A long name is cut short with an ellipsis rather than running under the score.
    std::u32string chars = engine::utf8ToCodepoints(name_);
    // Whole code points are dropped, not bytes, so a multi-byte character is never split. The
    // label is measured again after each cut, and name_ itself keeps the full text.
    while (!chars.empty()) {
        chars.pop_back();
        std::string shortened = engine::codepointsToUtf8(chars.data(), chars.size()) + "\u2026";
        nameLabel_->setString(shortened);
        if (nameLabel_->getContentSize().width <= room) return;
    }
    nameLabel_->setString("\u2026");
}

// ---- figures --------------------------------------------------------------------------------------

std::string FBLeaderBoardItem::addCommas(const std::string& text) {
    // A comma goes before every group of three counted from the right, never in front.
    std::string out;
    // Space for the text and its commas: seven characters reserve 7 + 2 = 9, exactly the length of
    // "1,234,567".
    out.reserve(text.size() + text.size() / 3);
    for (size_t i = 0; i < text.size(); ++i) {
        // For "1234567" a comma goes in at i = 1, with six characters left, and at i = 4, with
        // three left. The test on i keeps "123456" from starting with one. Characters are counted
        // whatever they are, so the input should be bare digits.
        if (i > 0 && (text.size() - i) % 3 == 0) out += ',';
        out += text[i];
    }
    return out;
}

void FBLeaderBoardItem::setFbId(const std::string& fbId) {
    fbId_ = fbId;
    // Only the path changes here; no download starts. An answer still due for the previous id then
    // fails the tag comparison in onImageDownLoaded.
    updatePicturePath();
}

void FBLeaderBoardItem::setName(const std::string& name) {
    name_ = name;
    fitName();
}

void FBLeaderBoardItem::setScore(const std::string& score) {
    score_ = score;
    if (scoreLabel_) scoreLabel_->setString(score_);
    // A score of another width changes the room left for the name.
    fitName();
}

void FBLeaderBoardItem::setRank(const std::string& rank) {
    rank_ = rank;
    if (rankLabel_) rankLabel_->setString(rank_);
}

engine::Sprite* FBLeaderBoardItem::getPictureSprite() const {
    // Null when no child carries the tag, as when the default picture could not be created.
    return dynamic_cast<engine::Sprite*>(getChildByTag(kPictureTag));
}

// ---- the picture ----------------------------------------------------------------------------------

bool FBLeaderBoardItem::isPlainId(const std::string& fbId) {
    // The empty id needs its own test, because all_of is true for an empty range.
    if (fbId.empty() || fbId.size() > kMaxIdLength) return false;
    return std::all_of(fbId.begin(), fbId.end(),
                       [](char c) { return isAsciiAlnum(static_cast<unsigned char>(c)); });
}

std::string FBLeaderBoardItem::percentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // The unsigned value matters below: where char is signed, a byte above 127 would make c >>
        // 4 a negative index.
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // High half first, then low half: a space (0x20) becomes "%20", and a two-byte
            // character such as C3 A9 becomes "%C3%A9".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string FBLeaderBoardItem::pictureAddress(const std::string& fbId) {
    return FacebookHelper::getInstance()->getGraphServiceRoot() + percentEncode(fbId) + kPictureQuery;
}

bool FBLeaderBoardItem::isPlaceholderPicture(const std::vector<uint8_t>& body) {
    static const uint8_t kPlaceholder[] = {'G', 'I', 'F', '8', '9', 'a', '2', 0};
    // The size is tested first so that the comparison cannot run past a short body. Only the
    // leading bytes count; whatever follows them is ignored.
    return body.size() >= sizeof kPlaceholder &&
           std::equal(kPlaceholder, kPlaceholder + sizeof kPlaceholder, body.begin());
}

void FBLeaderBoardItem::updatePicturePath() {
    // The id comes from the backend: only a plain one may name a file.
    picturePath_ = isPlainId(fbId_) ? engine::FileUtils::getInstance()->getWritablePath() + fbId_ + ".png"
                                    : std::string();
}

bool FBLeaderBoardItem::checkFileExist() const {
    return !picturePath_.empty() && engine::FileUtils::getInstance()->isFileExist(picturePath_);
}

void FBLeaderBoardItem::downloadProfilePic() {
    // No usable path means no request. A row with no id at all is passed over silently, and only
    // an id that was refused is logged.
    if (picturePath_.empty()) {
        if (!fbId_.empty())
            ENGINE_LOG_WARN("leaderboard: id \"%s\" is not a plain id; the row keeps the default picture",
                            engine::logSafe(fbId_).c_str());
        return;
    }
    // A forced refresh skips the cache. Otherwise an unreadable cached file is removed by
    // showCachedPicture, which returns false, and the request below fetches a new one.
    if (!forcePictureRefresh_ && checkFileExist() && showCachedPicture()) return;

    // The path goes along as the request's tag, which onImageDownLoaded compares with the row's
    // current path.
    engine::HttpRequest* request = engine::HttpRequest::create(pictureAddress(fbId_), picturePath_);
    if (!request) return;
    request->setResponseCallback(this, httpresponse_selector(FBLeaderBoardItem::onImageDownLoaded));
    // The older request is detached before its pointer is overwritten; afterwards the row could no
    // longer reach it, and the destructor detaches only the pending one.
    if (pendingRequest_) pendingRequest_->detach();
    pendingRequest_ = request;
    engine::HttpClient::getInstance()->send(request);
}

bool FBLeaderBoardItem::showCachedPicture() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<uint8_t> bytes = files->getDataFromFile(picturePath_);
    engine::Image image;
    if (bytes.empty() || !image.initWithImageData(bytes.data(), bytes.size())) {
        // A file cut short by a kill, say: it goes, and the picture is fetched again.
        ENGINE_LOG_WARN("leaderboard: cached picture %s cannot be read; fetching it again",
                        picturePath_.c_str());
        files->removeFile(picturePath_);
        return false;
    }
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(image.getWidth(), image.getHeight(),
                                                                     image.getData(), picturePath_);
    // The file was readable, so it stays; the false still makes the caller turn to the network.
    if (!texture) return false;
    addDownloadedImageAsChild(texture);
    return true;
}

void FBLeaderBoardItem::onImageDownLoaded(engine::HttpClient*, engine::HttpResponse* response) {
    // Keep the request alive while its response is read; it is answered either way.
    engine::RefPtr<engine::HttpRequest> answered = pendingRequest_;
    // Cleared for failed answers too, so a finished request does not remain as pending. An answer
    // to some other request leaves the pending one alone.
    if (response && response->getHttpRequest() == pendingRequest_.get()) pendingRequest_.reset();
    if (!response || !response->isSucceed()) return;
    // An answer to an earlier request (the id changed meanwhile) is not this row's picture.
    if (response->getTag() != picturePath_ || picturePath_.empty()) return;

    const std::vector<uint8_t>& body = response->getResponseData();
    // The default picture stays, and nothing is cached, so a later row for this id asks again.
    if (isPlaceholderPicture(body)) return;
    int width = 0, height = 0;
    // The dimensions are read from the header before decoding, so a small body that declares an
    // enormous picture is refused before its pixels are unpacked.
    if (body.size() > kMaxPictureBytes ||
        !engine::Image::readSizeFromHeader(body.data(), body.size(), width, height) ||
        width > kMaxPictureSide || height > kMaxPictureSide) {
        ENGINE_LOG_WARN("leaderboard: the picture for \"%s\" (%zu bytes) is not a picture we show",
                        fbId_.c_str(), body.size());
        return;
    }
    engine::Image image;
    if (!image.initWithImageData(body.data(), body.size())) return;

    // The pixels are encoded again, so the cache file really is a PNG whatever format arrived. If
    // encoding fails, nothing is written; a failure of either step does not stop the picture from
    // being shown.
    std::vector<uint8_t> png;
    // Written whole or not at all, so a kill never leaves half a picture behind.
    if (engine::Image::encodePixelsToPNG(image.getWidth(), image.getHeight(), image.getData(), png) &&
        !engine::FileUtils::getInstance()->writeDataToFile(png, picturePath_)) {
        ENGINE_LOG_WARN("leaderboard: the picture for \"%s\" could not be cached", fbId_.c_str());
    }
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(image.getWidth(), image.getHeight(),
                                                                     image.getData(), picturePath_);
    if (!texture) return;
    addDownloadedImageAsChild(texture);
    // Set only for a picture that came over the network; one shown from the cache leaves it
    // unchanged.
    isImageDownloaded_ = true;
}

void FBLeaderBoardItem::addDownloadedImageAsChild(engine::Texture2D* texture) {
    engine::Sprite* picture = getPictureSprite();
    if (!picture || !texture) return;
    const engine::Size size = texture->getContentSize();
    picture->setTexture(texture);
    // The new texture may differ in size from the one before, so the visible part is set to the
    // whole of it.
    picture->setTextureRect(engine::Rect(engine::Vec2::ZERO, size));
    const float side = std::max(size.width, size.height);
    // Scaling by the longer side fits the picture into a square and keeps its proportions: 200 by
    // 100 is scaled by kPictureSide / 200, so its height fills half the square. A texture of zero
    // size keeps scale 1 instead of dividing by zero.
    picture->setScale(side > 0.f ? kPictureSide / side : 1.f);
}
