/*
 * Builds 4x4 transforms and combines, applies and inverts them. Elements are stored column by
 * column, so row r of column c is m[c * 4 + r] and the translation sits in m[12] to m[14]. The
 * builders start from a default Mat4, which is the identity, and write only the elements that
 * differ from it. Points are column vectors: in a product the right-hand matrix acts first, an
 * order lookAt relies on when it joins its rotation and translation.
 */
#include "engine/base/Mat4.h"

#include <cmath>

namespace engine {

// The 2-D map fills the x and y rows and columns; z passes through unchanged.
Mat4 Mat4::fromAffine(const AffineTransform& t)
{
    Mat4 r;
    r.m[0] = t.a; r.m[1] = t.b;
    r.m[4] = t.c; r.m[5] = t.d;
    r.m[12] = t.tx; r.m[13] = t.ty;
    return r;
}

Mat4 Mat4::translation(float x, float y, float z)
{
    Mat4 r;
    r.m[12] = x; r.m[13] = y; r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z)
{
    Mat4 r;
    r.m[0] = x; r.m[5] = y; r.m[10] = z;
    return r;
}

// A positive angle turns +x towards +y.
Mat4 Mat4::rotationZ(float radians)
{
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    r.m[0] = c; r.m[1] = s; r.m[4] = -s; r.m[5] = c;
    return r;
}

// A positive angle turns +y towards +z.
Mat4 Mat4::rotationX(float radians)
{
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    r.m[5] = c; r.m[6] = s; r.m[9] = -s; r.m[10] = c;
    return r;
}

// A positive angle turns +z towards +x, which is why the minus sign is on m[2] here.
Mat4 Mat4::rotationY(float radians)
{
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    r.m[0] = c; r.m[2] = -s; r.m[8] = s; r.m[10] = c;
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    Mat4 r;
    // Cotangent of half the vertical angle: 90 degrees gives about 1.
    float f = 1.0f / std::tan(fovYDegrees * 0.5f * 3.14159265f / 180.0f);
    r.m[0] = f / aspect; r.m[5] = f;
    // With m[14], maps z = -zNear to -1 and z = -zFar to 1 after the divide by w. For near 1 and
    // far 3 these are -2 and -3: z = -3 gives 6 - 3 = 3, and w = 3 makes it 1.
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    // Clears the identity's 1 so that w is exactly -z, the distance in front of the eye.
    r.m[15] = 0;
    return r;
}

// Maps each range to -1..1, so no two paired bounds may be equal. With left 0 and right 800, m[0]
// is 1/400 and m[12] is -1: x = 0 gives -1 and x = 800 gives 1.
Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Mat4 r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    r.m[10] = -2 / (zFar - zNear);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 centre, Vec3 up)
{
    auto norm = [](Vec3 v) {
        float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A zero vector comes back as it is, which avoids dividing by zero.
        return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : v;
    };
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    Vec3 f = norm({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
    // up must not be parallel to the view direction, or s and u become zero and the matrix cannot
    // be inverted.
    Vec3 s = norm(cross(f, norm(up)));
    // Already unit length, since s and f are perpendicular unit vectors.
    Vec3 u = cross(s, f);
    Mat4 r;
    r.m[0] = s.x; r.m[4] = s.y; r.m[8] = s.z;
    r.m[1] = u.x; r.m[5] = u.y; r.m[9] = u.z;
    // The view direction is negated so that the eye looks down -z, as perspective expects.
    r.m[2] = -f.x; r.m[6] = -f.y; r.m[10] = -f.z;
    // The translation acts first, bringing the eye to the origin before the axes turn.
    return r * translation(-eye.x, -eye.y, -eye.z);
}

// Applies o first, then this: translation(5, 0, 0) * scaling(2, 2, 2) takes x = 1 to 7, the
// opposite order to 12.
Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const
{
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Affine matrices give w = 1 and skip the divide; with w = 0 the undivided values are
    // returned.
    if (w != 0 && w != 1) {
        x /= w; y /= w; z /= w;
    }
    return {x, y, z};
}

// Divides the matrix of cofactors by the determinant. For scaling(2, 4, 1), inv[0] is 4 and det is
// 8, giving 0.5. On false, out is left untouched.
bool Mat4::inverse(Mat4& out) const
{
    const float* a = m;
    // Filled completely before out is written, so out may be this same matrix.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the cofactors above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero is refused; a tiny determinant still gives a result, with very large
    // elements.
    if (det == 0)
        return false;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        out.m[i] = inv[i] * det;
    return true;
}

// Compares exactly, without tolerance, so a product that rounds slightly off the identity gives
// false.
bool Mat4::isIdentity() const
{
    static const Mat4 id;
    for (int i = 0; i < 16; ++i)
        if (m[i] != id.m[i])
            return false;
    return true;
}

} // namespace engine
