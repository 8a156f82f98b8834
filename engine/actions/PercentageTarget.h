#pragma once

namespace engine {

// A node with a 0..100 progress (a progress timer); ProgressTo and
// ProgressFromTo drive it.
class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

} // namespace engine
