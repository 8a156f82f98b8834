#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Mat4.h"

namespace engine {

class Camera;

// Swings the target's camera eye over a sphere around the camera's centre.
// Radius in units of the standard eye distance (Camera::getZEye()); angles in
// degrees: zenith (angleZ) from +z, azimuth (angleX) from +x towards +y. A NaN
// radius or start angle is read from the camera when the action starts
// (sphericalRadius, angles turned into degrees). At the end the eye is
// exactly orbitEye(centre, radius + deltaRadius, angleZ + deltaAngleZ,
// angleX + deltaAngleX), so code that places a camera at once can call
// orbitEye with the same values and land on the same spot.
class OrbitCamera : public ActionInterval {
public:
    [[nodiscard]] static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    [[nodiscard]] bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    // The eye at a radius (eye-distance units), zenith and azimuth (degrees).
    static Vec3 orbitEye(const Vec3& center, float radius, float zenith, float azimuth);
    // The eye's place around the centre: radius in eye-distance units, zenith
    // and azimuth in radians.
    static void sphericalRadius(const Camera* camera, float* radius, float* zenith, float* azimuth);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    OrbitCamera* copy() const override;
    ActionInterval* reverse() const override;

private:
    // As given (NaN = from the camera) ...
    float m_radius = 1, m_deltaRadius = 0;
    float m_angleZ = 0, m_deltaAngleZ = 0;
    float m_angleX = 0, m_deltaAngleX = 0;
    // ... and as resolved at start.
    float m_startRadius = 1, m_startZ = 0, m_startX = 0;
    Vec3 m_center;
};

} // namespace engine
