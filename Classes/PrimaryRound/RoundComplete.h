#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}

/// \brief The layer put over a primary round at time's up: books the result into the player record,
/// plays the time's-up animation, slides in the results panel that counts the score up, and offers
/// play again, home, a rewarded video, the two leaderboard tabs and the Facebook connect reward.
class RoundComplete : public engine::Layer {
public:
    /// \brief A layer, initialised (backgrounds, panel, buttons, lists).
    static RoundComplete* create();
    /// \brief A scene holding one round-completion layer.
    static engine::Scene* createScene();

    bool init() override;

    /// \brief Books `score` (the round's final score) and keeps `roundSetting` (the world the round
    /// was started with) for playing again; then starts the sequence.
    void initWithScoreAndScene(int score, int roundSetting);

    /// \brief The buttons; nothing happens while a Facebook connection is busy.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int getRoundScore() const { return roundScore_; }
    int getShownScore() const { return shownScore_; }
    long getShownGrandTotal() const { return shownGrandTotal_; }
    int getRoundSetting() const { return roundSetting_; }
    bool isBusy() const { return busy_; }

protected:
    RoundComplete() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool busy_ = false;
    int roundSetting_ = 0;
    int roundScore_ = 0;
    int shownScore_ = 0;
    long shownGrandTotal_ = 0;
};
