#pragma once

namespace engine {

// Common base of the touch delegate interfaces. A delegate that goes away
// drops its handlers from every touch dispatcher.
class TouchDelegate {
public:
    virtual ~TouchDelegate();

protected:
    TouchDelegate() = default;
    TouchDelegate(const TouchDelegate&) = default;
    TouchDelegate& operator=(const TouchDelegate&) = default;
};

} // namespace engine
