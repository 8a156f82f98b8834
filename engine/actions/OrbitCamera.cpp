/*
 * Moves the camera eye by interpolating three spherical coordinates and turning them into a point
 * with orbitEye. startWithTarget settles the start values, taking those given as NaN from
 * sphericalRadius, and update adds the share t of each delta. Only the eye is set, so the camera
 * keeps its own centre.
 */
#include "engine/actions/OrbitCamera.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/ReverseTime.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX)
{
    auto* action = new OrbitCamera();
    return autoreleaseIfInit(
        action, action->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX));
}

bool OrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                   float deltaAngleZ, float angleX, float deltaAngleX)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_radius = radius;
    m_deltaRadius = deltaRadius;
    m_angleZ = angleZ;
    m_deltaAngleZ = deltaAngleZ;
    m_angleX = angleX;
    m_deltaAngleX = deltaAngleX;
    return true;
}

Vec3 OrbitCamera::orbitEye(const Vec3& center, float radius, float zenith, float azimuth)
{
    float r = radius * Camera::getZEye();
    float z = degreesToRadians(zenith);
    float a = degreesToRadians(azimuth);
    // With zenith 0 the eye lies on the +z side of the centre; with zenith 90 and azimuth 0 it
    // lies on the +x side, both at distance r.
    return Vec3{std::sin(z) * std::cos(a) * r + center.x, std::sin(z) * std::sin(a) * r + center.y,
                std::cos(z) * r + center.z};
}

void OrbitCamera::sphericalRadius(const Camera* camera, float* radius, float* zenith, float* azimuth)
{
    float ex, ey, ez, cx, cy, cz;
    camera->getEyeXYZ(&ex, &ey, &ez);
    camera->getCenterXYZ(&cx, &cy, &cz);
    float x = ex - cx, y = ey - cy, z = ez - cz;
    float r = std::sqrt(x * x + y * y + z * z);
    float s = std::sqrt(x * x + y * y);
    if (s == 0)
        s = Camera::kDefaultZEye;
    if (r == 0)
        r = Camera::kDefaultZEye;
    // Clamped: rounding may push a ratio a hair past 1.
    *zenith = std::acos(std::clamp(z / r, -1.0f, 1.0f));
    // asin covers only -90 to 90 degrees, so the half with negative x is mirrored. For x = -1, y =
    // 1 the turn is 45 degrees and the azimuth 180 - 45 = 135.
    float turn = std::asin(std::clamp(y / s, -1.0f, 1.0f));
    *azimuth = x < 0 ? 3.14159265358979f - turn : turn;
    *radius = r / Camera::getZEye();
}

void OrbitCamera::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    Camera* camera = target->getCamera();
    float radius, zenith, azimuth;
    sphericalRadius(camera, &radius, &zenith, &azimuth);
    // The resolved values go into separate fields, so a NaN in m_radius or the angles survives for
    // copy() and for the next start, which reads the camera again.
    m_startRadius = std::isnan(m_radius) ? radius : m_radius;
    m_startZ = std::isnan(m_angleZ) ? radiansToDegrees(zenith) : m_angleZ;
    m_startX = std::isnan(m_angleX) ? radiansToDegrees(azimuth) : m_angleX;
    camera->getCenterXYZ(&m_center.x, &m_center.y, &m_center.z);
}

void OrbitCamera::update(float t)
{
    if (!m_target)
        return;
    Vec3 eye = orbitEye(m_center, m_startRadius + m_deltaRadius * t, m_startZ + m_deltaAngleZ * t,
                        m_startX + m_deltaAngleX * t);
    m_target->getCamera()->setEyeXYZ(eye.x, eye.y, eye.z);
}

OrbitCamera* OrbitCamera::copy() const
{
    auto* action = new OrbitCamera();
    bool initialised = action->initWithDuration(m_duration, m_radius, m_deltaRadius, m_angleZ, m_deltaAngleZ,
                                                m_angleX, m_deltaAngleX);
    return copyIfInit(action, initialised);
}

ActionInterval* OrbitCamera::reverse() const
{
    // There is no mirrored orbit to build while NaN starts are still unresolved, so a copy is
    // played backwards instead. The copy is owned here and goes to the autorelease pool;
    // ReverseTime keeps its own reference.
    OrbitCamera* same = copy();
    same->autorelease();
    return ReverseTime::create(same);
}

} // namespace engine
