/*
 * Turns the arguments of an orbit action into one immediate camera move: each start value is added
 * to its change, and the eye goes to that point around the camera's present centre. A null camera
 * is ignored.
 */
#include "screens/main/CameraHelper.h"

#include "engine/actions/OrbitCamera.h"
#include "engine/scene/Node.h"

#include <cmath>

using namespace engine;

void CameraHelper::sphericalRadius(const Camera* camera, float* radius, float* zenith, float* azimuth)
{
    OrbitCamera::sphericalRadius(camera, radius, zenith, azimuth);
}

void CameraHelper::setOrbit(Camera* camera, float radius, float radiusChange, float zenith, float zenithChange,
                            float azimuth, float azimuthChange)
{
    if (!camera)
        return;
    float r = 1, z = 0, a = 0;
    sphericalRadius(camera, &r, &z, &a);
    // The orbit action reads missing angles in radians and works in degrees.
    if (std::isnan(radius))
        radius = r;
    // A zenith of 1.5708 read from the camera becomes about 90, so zenithChange, in degrees, can
    // be added.
    if (std::isnan(zenith))
        zenith = z * 180.0f / 3.14159265358979f;
    if (std::isnan(azimuth))
        azimuth = a * 180.0f / 3.14159265358979f;
    Vec3 centre;
    camera->getCenterXYZ(&centre.x, &centre.y, &centre.z);
    Vec3 eye = OrbitCamera::orbitEye(centre, radius + radiusChange, zenith + zenithChange, azimuth + azimuthChange);
    camera->setEyeXYZ(eye.x, eye.y, eye.z);
}
