#pragma once

namespace engine {

class Ref;

// A node that shows one picture frame at a time (a sprite); Animate drives
// it. The frame objects are whatever the node's frame cache hands out.
class FrameDisplayTarget {
public:
    virtual ~FrameDisplayTarget() = default;
    virtual void setDisplayFrame(Ref* frame) = 0;
    virtual Ref* getDisplayFrame() = 0;
};

} // namespace engine
