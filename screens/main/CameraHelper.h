#pragma once

namespace engine {
class Camera;
}

// Places a camera at once where an orbit-camera action with the same
// arguments would leave it, and reads a camera's place on its orbit.
class CameraHelper {
public:
    // Radius in units of the standard eye distance; zenith and azimuth in radians.
    static void sphericalRadius(const engine::Camera* camera, float* radius, float* zenith, float* azimuth);
    // Degrees; a NaN radius, zenith or azimuth is read from the camera.
    static void setOrbit(engine::Camera* camera, float radius, float radiusChange, float zenith, float zenithChange,
                         float azimuth, float azimuthChange);
};
