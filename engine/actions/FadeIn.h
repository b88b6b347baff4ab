#pragma once
#include "engine/actions/FadeTo.h"

namespace engine {

/// \brief Fades the target to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    /// \brief A fade out of the same length.
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
