#pragma once

#include <cstdlib>

// A uniform draw in [0, 1) from the platform's lrand48 generator, which the
// screens' animations have always used (tests seed it with srand48).
inline float screenRandom() { return static_cast<float>(lrand48()) / 2147483648.0f; }
