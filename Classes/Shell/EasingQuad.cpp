/*
 * Second-power easing curves from b to b + c.
 */
#include "Shell/EasingQuad.h"

float Quad::easeIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}

float Quad::easeOut(float t, float b, float c, float d) {
    t /= d;
    // Halfway through, t = 0.5 gives -0.5 × -1.5, so 0.75 of the change is done.
    return -c * t * (t - 2) + b;
}

float Quad::easeInOut(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t) + b;
    // The second half mirrors the first: -c/2·((t′−1)(t′−3) − 1).
    return -c / 2 * ((t - 1) * (t - 3) - 1) + b;
}
