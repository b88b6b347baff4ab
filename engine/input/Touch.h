#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace engine {

/// \brief One finger on the screen: where it is, where it was a move ago and where it went down, in
/// design points (origin bottom-left).
class Touch : public Ref {
public:
    /// \brief A touch that went down at `location`.
    static Touch* create(int id, const Vec2& location);

    /// \brief The id the host gave this finger; unique among the fingers down at one time.
    int getId() const { return id_; }
    /// \brief Where the finger is now.
    const Vec2& getLocation() const { return location_; }
    /// \brief Where the finger was before the last move (the start location before any move).
    const Vec2& getPreviousLocation() const { return previous_; }
    /// \brief Where the finger went down.
    const Vec2& getStartLocation() const { return start_; }
    /// \brief The last move: location minus previous location.
    Vec2 getDelta() const { return location_ - previous_; }

    /// \brief Moves the finger: the current location becomes the previous one.
    void moveTo(const Vec2& location);

private:
    Touch() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

    int id_ = 0;
    Vec2 location_, previous_, start_;
};

}  // namespace engine
