#pragma once
#include "engine/actions/ActionEase.h"

namespace engine {

/// \brief Bounces up before leaving.
class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);

    EaseBounceIn* clone() const override;
    /// \brief `EaseBounceOut` over the reversed inner action; null when that has no reverse.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceIn() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
};

}  // namespace engine
