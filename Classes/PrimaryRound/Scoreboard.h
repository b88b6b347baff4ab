#pragma once

#include <limits>

#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
}

/// \brief The round's score box: keeps the score and counts the figure on it up smoothly, about 20
/// frames per gain and never less than one point a frame.
class Scoreboard : public engine::Sprite {
public:
    /// \brief A score box at 0, counting from its first frame on screen; null when it cannot be built.
    static Scoreboard* create();

    /// \brief Adds `points` to the score and returns the new per-frame count-up step: 5 % of what the
    /// figure still has to climb, at least 1.
    float AddScore(int points);
    /// \brief The round's score (what the figure is heading for).
    int getScore() const { return score_; }
    /// \brief The figure on the box right now.
    int getShownScore() const { return shown_; }
    /// \brief How much the figure may climb per frame.
    float getStep() const { return step_; }
    /// \brief The label showing the figure.
    engine::Label* getScoreLabel() const { return label_; }

    /// \brief One frame of the count-up.
    void update(float dt) override;

protected:
    Scoreboard() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initScoreboard();

    int score_ = 0;
    int shown_ = 0;
    // The figure last written on the label (none yet): the text is only made anew when it changes.
    int written_ = std::numeric_limits<int>::min();
    float step_ = 0.f;
    engine::Label* label_ = nullptr;  // a child, kept alive by the box
};
