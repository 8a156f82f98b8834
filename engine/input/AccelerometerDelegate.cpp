/*
 * Removes a delegate from the live accelerometers as it is destroyed.
 */
#include "engine/input/AccelerometerDelegate.h"

#include "engine/input/Accelerometer.h"

namespace engine {

AccelerometerDelegate::~AccelerometerDelegate() { Accelerometer::delegateGone(this); }

} // namespace engine
