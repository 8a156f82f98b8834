#pragma once

namespace engine {
class Node;
}

// The panels' spinning entrance and exit: after a random delay in [0, 0.5) a
// node turns from (or to) a random angle in [-90, 90) while it scales, over a
// random 0.2 to 0.4 s, with back easing. Each returns delay + duration, so the
// caller can run its completion after the longest.
float spinIn(engine::Node* node, float targetScale);
float spinOut(engine::Node* node);
