#pragma once
#include <cstdint>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Runs actions side by side; it lasts as long as the longest one.
///
/// Shorter actions rest at their end once reached; instants run on the first frame. Null entries
/// are skipped (logged).
class Spawn : public ActionInterval {
public:
    /// \brief `Spawn::create(a, b, c, nullptr)`: the list ends at the first null.
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        FiniteTimeAction* list[] = {first, static_cast<FiniteTimeAction*>(more)...};
        std::vector<FiniteTimeAction*> actions;
        actions.reserve(sizeof...(More) + 1);
        for (FiniteTimeAction* a : list) {
            if (!a) break;
            actions.push_back(a);
        }
        return create(actions);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    /// \brief Every action reversed, side by side; null when one cannot be reversed.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<uint8_t> atEnd_;              // per action: it has been brought to its end
    bool started_ = false;
};

}  // namespace engine
