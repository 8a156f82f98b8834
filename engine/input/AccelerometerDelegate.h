#pragma once

namespace engine {

struct Acceleration;

// Receives accelerometer samples at the start of a frame. A delegate that
// goes away leaves every accelerometer.
class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate();
    virtual void didAccelerate(Acceleration*) {}

protected:
    AccelerometerDelegate() = default;
    AccelerometerDelegate(const AccelerometerDelegate&) = default;
    AccelerometerDelegate& operator=(const AccelerometerDelegate&) = default;
};

} // namespace engine
