/*
 * Blends a node's opacity from its value at start towards a fixed end; startWithTarget must run
 * before update, as it captures start_.
 */
#pragma once
#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Changes the target's opacity to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
    // FadeIn and FadeOut also set themselves up through this.
    bool initWithOpacity(float duration, uint8_t opacity);

    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

}  // namespace engine
