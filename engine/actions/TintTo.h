/*
 * Declares an interval action that keeps two colours, the goal set at creation and the start read
 * from the target.
 */
#pragma once
#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Color.h"

namespace engine {

/// \brief Changes the target's colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);

    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    Color3B end_;
    // Replaced whenever the action starts on a target, so a replay blends from the current colour.
    Color3B start_;
};

}  // namespace engine
