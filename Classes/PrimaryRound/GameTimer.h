#pragma once

#include <cstdint>
#include <limits>

#include "engine/scene/Sprite.h"

namespace engine {
class Label;
}

/// \brief A countdown in whole wall-clock seconds, shown in the timer box: the round's clock, and the
/// gold rush's private one.
///
/// It counts real seconds, so a slow frame loop does not stretch a round; only `PauseTimer` stops it.
/// When it runs out it pauses itself at 0.
class GameTimer : public engine::Sprite {
public:
    /// \brief A stopped timer showing "60"; `InitCountdown` starts it. Null when it cannot be built.
    static GameTimer* create();

    /// \brief Starts counting down `seconds` from now.
    void InitCountdown(int seconds);
    /// \brief Whole seconds left: exact while paused, 0 once run out, otherwise measured from the clock
    /// (between frames this may already be 0 or below).
    int getTimeRemaining() const;
    /// \brief Stops the clock, keeping the seconds left; pausing a paused timer changes nothing.
    void PauseTimer();
    /// \brief Starts the clock again; resuming a running timer changes nothing.
    void ResumeTimer();
    /// \brief Adds `seconds` to what is left, paused or not.
    void Addtime(int seconds);
    /// \brief True while the clock is stopped (paused by a caller or run out).
    bool isTimerPaused() const { return paused_; }
    /// \brief The label showing the seconds.
    engine::Label* getTimeLabel() const { return label_; }

    /// \brief One frame: refreshes the figure and stops the clock once it reaches 0.
    void update(float dt) override;

protected:
    GameTimer() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initGameTimer();
    static int64_t now();

    int64_t start_ = 0;  // wall-clock second of the last start or resume
    int remaining_ = 0;  // running: seconds left at start_; paused: seconds left
    bool paused_ = false;
    // The figure last written on the label (none yet): the text is only made anew when it changes.
    int written_ = std::numeric_limits<int>::min();
    engine::Label* label_ = nullptr;  // a child, kept alive by the box
};
