#pragma once

namespace engine {

// One accelerometer sample in g: each axis is minus the sensor's reading
// divided by 9.80665, so z is +1 when the screen faces the floor. The
// timestamp is in seconds.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

} // namespace engine
