#include "engine/render/MatrixStack.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

MatrixStack& MatrixStack::getInstance()
{
    static MatrixStack instance;
    return instance;
}

MatrixStack::MatrixStack() { reset(); }

void MatrixStack::reset()
{
    m_projectionStack.assign(1, Mat4::identity());
    m_modelViewStack.assign(1, Mat4::identity());
}

void MatrixStack::push(Mode mode)
{
    auto& s = stack(mode);
    s.push_back(s.back());
}

void MatrixStack::pop(Mode mode)
{
    auto& s = stack(mode);
    if (s.size() <= 1) {
        log("MatrixStack: pop of the last %s matrix ignored", mode == Mode::Projection ? "projection" : "model-view");
        return;
    }
    s.pop_back();
}

void MatrixStack::load(Mode mode, const Mat4& matrix) { stack(mode).back() = matrix; }

void MatrixStack::multiply(Mode mode, const Mat4& matrix)
{
    auto& s = stack(mode);
    s.back() = s.back() * matrix;
}

const Mat4& MatrixStack::top(Mode mode) const { return stack(mode).back(); }

std::size_t MatrixStack::depth(Mode mode) const { return stack(mode).size(); }

Mat4 MatrixStack::getMVP() const { return m_projectionStack.back() * m_modelViewStack.back(); }

void MatrixStack::setProjection(Projection kind, Size sizeInPoints)
{
    m_projection = kind;
    load(Mode::Projection, makeProjection(kind, sizeInPoints));
    loadIdentity(Mode::ModelView);
}

Mat4 MatrixStack::makeProjection(Projection kind, Size size)
{
    float width = std::max(size.width, 1.0f);
    float height = std::max(size.height, 1.0f);
    if (kind == Projection::Orthographic)
        return Mat4::orthographic(0, width, 0, height, -1024, 1024);

    // The eye sits at height / 1.1566, about where 60 degrees would put it;
    // the angle is taken from that distance so that z = 0 is exactly one
    // point per pixel (about 60.07 degrees) and pictures keep sharp edges.
    float zEye = getZEye({width, height});
    float fovY = 2.0f * std::atan(height / 2.0f / zEye) * 180.0f / 3.14159265f;
    // Far enough that content turned about its own axis stays in view.
    float zFar = zEye + std::max(width, height);
    Mat4 projection = Mat4::perspective(fovY, width / height, 0.5f, zFar);
    Mat4 view = Mat4::lookAt({width / 2, height / 2, zEye}, {width / 2, height / 2, 0}, {0, 1, 0});
    return projection * view;
}

} // namespace engine
