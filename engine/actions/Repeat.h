#pragma once
#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Runs an action a number of times in a row (restarting it each time); zero times does nothing.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    /// \brief The reversed action repeated as often; null when it has no reverse.
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return inner_; }

protected:
    Repeat() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned int times_ = 1;
    unsigned int completed_ = 0;  // runs brought to their end
    bool running_ = false;        // the inner action is started for the current run
};

}  // namespace engine
