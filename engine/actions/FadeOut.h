#pragma once
#include "engine/actions/FadeTo.h"

namespace engine {

/// \brief Fades the target to full transparency.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    /// \brief A fade in of the same length.
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
