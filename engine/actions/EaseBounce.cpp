/*
 * Computes the shared bounce curve from four parabolic arcs that meet at 1.
 */
#include "engine/actions/EaseBounce.h"

namespace engine {

float EaseBounce::bounceTime(float t)
{
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        // Centres the arc on its lowest point; t = 0.5 gives 0.015625 + 0.75 = 0.765625.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

} // namespace engine
