/*
 * Declares a 4x4 float matrix with factories for the usual 3D transforms, and the small vector it
 * works on. A default-constructed matrix is the identity, which is what identity() returns.
 */
#pragma once

#include "engine/base/AffineTransform.h"

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Column-major 4x4 matrix, as OpenGL takes it.
struct Mat4 {
    // Each run of four floats is a column, so a translation occupies elements 12 to 14.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 fromAffine(const AffineTransform& t);
    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    // Counter-clockwise about the axis, in radians.
    static Mat4 rotationZ(float radians);
    static Mat4 rotationX(float radians);
    static Mat4 rotationY(float radians);
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 lookAt(Vec3 eye, Vec3 centre, Vec3 up);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    // Puts the 2D point on the z = 0 plane and drops the resulting z.
    Point transformPoint(Point p) const { Vec3 v = transformPoint(Vec3{p.x, p.y, 0}); return {v.x, v.y}; }
    bool inverse(Mat4& out) const;
    bool isIdentity() const;
};

} // namespace engine
