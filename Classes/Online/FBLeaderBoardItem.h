#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Online/LeaderBoardTabType.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
class Label;
class Texture2D;
}  // namespace engine

namespace engine::ui {
class ScrollView;
}

/// \brief One leaderboard row: rank, profile picture, name and score on the background of its tab.
///
/// The picture starts as the default one and is replaced by the player's Facebook profile picture,
/// kept as a PNG in the writable directory under the player's id so that it is fetched only once.
/// Only ids made of letters and digits name a cached file or a picture address; any other id keeps the
/// default picture and touches no file. A row destroyed before its picture arrives lets the answer go.
class FBLeaderBoardItem : public engine::Sprite {
public:
    /// \brief Tag of the picture sprite.
    static constexpr int kPictureTag = 789;
    /// \brief The picture a row shows until (or unless) the player's own arrives.
    static constexpr const char* kDefaultPicture = "RoundComplete/lbDefaultPic.jpg";
    /// \brief The font of the rank, name and score.
    static constexpr const char* kFont = "Fonts/TC_Bold.TTF";
    static constexpr float kFontSize = 32.f;
    /// \brief Where the rank, picture and name start and the score ends, from the row's left edge.
    static constexpr float kRankX = 15.f;
    static constexpr float kPictureX = 89.f;
    static constexpr float kNameX = 166.f;
    static constexpr float kScoreRightX = 648.f;
    /// \brief Points the picture takes on the row, whatever size it arrives in.
    static constexpr float kPictureSide = 64.f;
    /// \brief The address after the id: a 64 × 64 square picture.
    static constexpr const char* kPictureQuery = "/picture?height=64&type=square&width=64";
    /// \brief Longest id taken as a plain identifier.
    static constexpr size_t kMaxIdLength = 64;
    /// \brief A picture body longer than this, or wider or taller than `kMaxPictureSide`, is not read.
    static constexpr size_t kMaxPictureBytes = 512 * 1024;
    static constexpr int kMaxPictureSide = 1024;

    /// \brief A row of `tab` (the name shows as "Me" on the player's own row, the score with
    /// thousands separators); its picture is looked up or fetched at once. Null when the row's
    /// background cannot be loaded.
    static FBLeaderBoardItem* create(LeaderBoardTabType tab, const std::string& rank, const std::string& fbId,
                                     const std::string& name, const std::string& score,
                                     bool forcePictureRefresh);
    ~FBLeaderBoardItem() override;

    /// \brief The background image of a tab's rows.
    static const char* backgroundForTab(LeaderBoardTabType tab);
    /// \brief Points from one row's top to the next one's in a list.
    static constexpr float kRowStep = 80.f;
    /// \brief Lays `rows` out in `list`, top first, a `kRowStep` apart, each anchored at its top centre
    /// and moved from wherever it was. The inner container holds `rows` and `rowsBeside` more (rows the
    /// screen shows outside the list, the player's own) and is at least as tall as the list when that
    /// makes it taller than nothing.
    static void layOutRows(engine::ui::ScrollView* list, const std::vector<engine::Node*>& rows,
                           int rowsBeside = 0);
    static void layOutRows(engine::ui::ScrollView* list,
                           const std::vector<engine::RefPtr<FBLeaderBoardItem>>& rows, int rowsBeside = 0);
    /// \brief Inserts "," every three digits from the right: 999 stays, 1000 becomes 1,000.
    static std::string addCommas(const std::string& text);
    /// \brief True for 1 to `kMaxIdLength` ASCII letters and digits: an id safe in a file name.
    static bool isPlainId(const std::string& fbId);
    /// \brief `text` with every byte but letters, digits and "-._~" written as %XX.
    static std::string percentEncode(const std::string& text);
    /// \brief The picture's address: the Graph API root, the (encoded) id and `kPictureQuery`.
    static std::string pictureAddress(const std::string& fbId);
    /// \brief True for the service's placeholder: a 50-pixel-wide GIF ("GIF89a2" and a zero byte).
    static bool isPlaceholderPicture(const std::vector<uint8_t>& body);

    /// \brief Shows the cached picture, or asks for it when there is none (or a refresh was asked for).
    void downloadProfilePic();
    /// \brief The picture's answer: a real picture is cached as PNG and shown; a failure, the
    /// placeholder or anything unreadable leaves the default picture.
    void onImageDownLoaded(engine::HttpClient* client, engine::HttpResponse* response);
    /// \brief True when the cached picture file exists (never for an id that names no file).
    bool checkFileExist() const;
    /// \brief Puts `texture` in the picture's place, sized to the picture's square.
    void addDownloadedImageAsChild(engine::Texture2D* texture);
    /// \brief Adds the labels and the default picture, vertically centred on the row.
    void initElements();

    // ---- the row's figures -------------------------------------------------------------------------

    /// \brief The player's name shown on the row ("Me" on the player's own row). It stands in for the
    /// node name here; the node's own name is still reached through `engine::Node`.
    virtual std::string getName() const { return name_; }
    virtual bool getIsImageDownloaded() const { return isImageDownloaded_; }
    virtual void setIsImageDownloaded(bool downloaded) { isImageDownloaded_ = downloaded; }
    virtual std::string getFbId() const { return fbId_; }
    virtual void setFbId(const std::string& fbId);
    virtual void setName(const std::string& name);
    virtual std::string getScore() const { return score_; }
    virtual void setScore(const std::string& score);
    virtual std::string getRank() const { return rank_; }
    virtual void setRank(const std::string& rank);

    LeaderBoardTabType getTab() const { return tab_; }
    /// \brief The cached picture's file; empty for an id that names no file.
    const std::string& getPicturePath() const { return picturePath_; }
    /// \brief The picture sprite (tag `kPictureTag`).
    engine::Sprite* getPictureSprite() const;
    /// \brief The picture request still waiting for its answer, or null.
    engine::HttpRequest* getPendingRequest() const { return pendingRequest_.get(); }
    engine::Label* getRankLabel() const { return rankLabel_; }
    engine::Label* getNameLabel() const { return nameLabel_; }
    engine::Label* getScoreLabel() const { return scoreLabel_; }

protected:
    FBLeaderBoardItem() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initWithRow(LeaderBoardTabType tab, const std::string& rank, const std::string& fbId,
                     const std::string& name, const std::string& score, bool forcePictureRefresh);
    bool showCachedPicture();
    void fitName();
    void updatePicturePath();

    LeaderBoardTabType tab_ = kLeaderBoardTabFriends;
    std::string rank_;
    std::string fbId_;
    std::string name_;
    std::string score_;
    std::string picturePath_;
    bool forcePictureRefresh_ = false;
    bool isImageDownloaded_ = false;
    engine::RefPtr<engine::HttpRequest> pendingRequest_;
    engine::Label* rankLabel_ = nullptr;
    engine::Label* nameLabel_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
};
