#pragma once
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

/// \brief Runs actions one after another.
///
/// Time left over when one finishes goes to the next within the same frame, instants run at the
/// moment they are reached, and zero-length entries complete at once. Null entries are skipped (logged).
class Sequence : public ActionInterval {
public:
    /// \brief `Sequence::create(a, b, c, nullptr)`: the list ends at the first null.
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        FiniteTimeAction* list[] = {first, static_cast<FiniteTimeAction*>(more)...};
        std::vector<FiniteTimeAction*> actions;
        actions.reserve(sizeof...(More) + 1);
        for (FiniteTimeAction* a : list) {
            if (!a) break;
            actions.push_back(a);
        }
        return create(actions);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    /// \brief The reversed actions in reverse order; null when one cannot be reversed.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:
    /// \brief Starts entry `index`, making it the current one.
    void begin(int index);
    /// \brief The general case of `update`: finds the entry that holds `t`, finishing and starting
    /// entries on the way.
    [[gnu::noinline]] void walkTo(float t);
    /// \brief Brings the current entry to `t` and stops it; false when this sequence got stopped.
    bool finishCurrent(float t);

    /// \brief Forgets the running entry's window (it stopped, or the sequence did).
    void leaveEntry() {
        running_ = false;
        inside_ = nullptr;
    }

    // The running entry's window while it has a length, so that a frame inside it reads nothing
    // else: the time holds it while previous end <= time + tolerance < its end.
    FiniteTimeAction* inside_ = nullptr;  // the running entry's action, or null
    double insideFrom_ = 0.0;             // the previous entry's end (-infinity for the first)
    double insideEnd_ = 0.0;              // its end
    double insideStart_ = 0.0;            // its end less its duration
    double insidePerSecond_ = 0.0;        // 1 / its duration

    struct Entry {
        FiniteTimeAction* action;  // retained
        double end;                // cumulative end time
        double perSecond;          // 1 / its duration (0 for instants): frames multiply, never divide
    };
    std::vector<Entry> entries_;
    int current_ = -1;
    bool running_ = false;     // the current entry has been started and not stopped
    bool instantRan_ = false;  // the current entry is zero-length and has run
};

}  // namespace engine
