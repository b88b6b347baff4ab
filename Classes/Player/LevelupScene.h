#pragma once

#include "Menus/ModalPopup.h"
#include "Player/QuestStage.h"
#include "engine/core/Callback.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}  // namespace engine

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

/// \brief The level-up screen laid over the round's completion: the level reached, its coin reward and,
/// when this level opens a world, that world's island. COLLECT credits the coins, flies them to the
/// counter and closes the screen once the last one is in.
///
/// Like every popup it darkens what lies beneath it and keeps every touch from it.
class LevelupScene : public ModalPopup {
public:
    /// \brief The screen's layout file.
    static constexpr const char* kLayoutFile = "Levelup/LevelupScene.csb";
    /// \brief The picture of the world opened (numbered from 1).
    static constexpr const char* kWorldImageFormat = "MainScene/island%d.png";
    /// \brief The collect button's title.
    static constexpr const char* kCollectTitle = "COLLECT!";
    /// \brief What `initWithLevelReward` is given when the level opens no world.
    static constexpr QuestStage kNoWorld = static_cast<QuestStage>(-1);

    /// \brief The screen for the player's current level, built and listening.
    static LevelupScene* create();
    /// \brief A scene holding one level-up screen.
    static engine::Scene* createScene();

    bool init() override;

    /// \brief Who hears that the screen has closed (the target is held weakly).
    void closeBtnCallback(engine::Ref* target, engine::SEL_CallFunc selector);
    /// \brief Shows `reward` coins, and the island of `world` beside them; with `kNoWorld` the coin box
    /// stands alone in the middle.
    void initWithLevelReward(int reward, QuestStage world);
    /// \brief The buttons; only a finished touch counts.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// \brief Tells the opener and takes the screen away.
    void dismissPopup();

    /// \brief The world that reaching `level` opens for the player: the first whose unlock level it is,
    /// that is open now and that was not bought with coins before; `kNoWorld` when there is none.
    static QuestStage worldOpenedAtLevel(int level);

    void initBGElements();

    int getReward() const { return reward_; }
    QuestStage getWorld() const { return world_; }
    /// \brief True once COLLECT has paid.
    bool isCollected() const { return collected_; }
    engine::ui::Widget* getRewardBox1() const { return rewardBox1_; }
    engine::ui::Widget* getRewardBox2() const { return rewardBox2_; }
    engine::ui::Text* getCoinText() const { return coinText_; }
    engine::ui::ImageView* getWorldImage() const { return worldImage_; }
    engine::ui::Text* getLevelText() const { return levelText_; }
    engine::ui::Button* getCollectButton() const { return collectButton_; }
    engine::ui::Button* getShareButton() const { return shareButton_; }

protected:
    LevelupScene() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void collect();

    int reward_ = 0;
    QuestStage world_ = kNoWorld;
    bool collected_ = false;
    bool dismissed_ = false;
    engine::CallbackPair<engine::SEL_CallFunc> closed_;

    // Children, kept alive by the tree.
    engine::ui::Widget* rewardBox1_ = nullptr;
    engine::ui::Widget* rewardBox2_ = nullptr;
    engine::ui::Text* coinText_ = nullptr;
    engine::ui::ImageView* worldImage_ = nullptr;
    engine::ui::Text* levelText_ = nullptr;
    engine::ui::Button* collectButton_ = nullptr;
    engine::ui::Button* shareButton_ = nullptr;
};
