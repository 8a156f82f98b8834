#pragma once

namespace engine {

// A node that can mirror its picture (a sprite); FlipX and FlipY drive it.
class FlipTarget {
public:
    virtual ~FlipTarget() = default;
    virtual void setFlipX(bool flip) = 0;
    virtual void setFlipY(bool flip) = 0;
};

} // namespace engine
