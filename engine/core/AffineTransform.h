#pragma once
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {

/// \brief A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    /// \brief Applies the transform to a point.
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// \brief `this` after `inner`: applying the result equals applying `inner`, then `this`.
    constexpr AffineTransform concat(const AffineTransform& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    /// \brief The inverse transform (identity when singular).
    AffineTransform inverse() const {
        float det = a * d - b * c;
        if (det == 0.f) return {};
        float id = 1.f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    /// \brief Bounding box of a transformed rectangle.
    Rect applyToRect(const Rect& r) const {
        Vec2 p0 = apply({r.getMinX(), r.getMinY()}), p1 = apply({r.getMaxX(), r.getMinY()});
        Vec2 p2 = apply({r.getMinX(), r.getMaxY()}), p3 = apply({r.getMaxX(), r.getMaxY()});
        float x0 = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
        float x1 = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
        float y0 = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
        float y1 = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
        return {x0, y0, x1 - x0, y1 - y0};
    }

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

}  // namespace engine
