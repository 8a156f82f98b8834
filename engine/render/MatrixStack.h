#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"

#include <vector>

namespace engine {

// The projection and model-view matrices the programs read. Each stack keeps
// at least one entry; popping the last one is refused.
class MatrixStack {
public:
    enum class Mode { Projection, ModelView };
    enum class Projection {
        // 60 degrees of vertical view, z = 0 at one point per pixel.
        Perspective,
        // Plain 2-D mapping of the design area.
        Orthographic,
    };

    static MatrixStack& getInstance();

    void push(Mode mode);
    void pop(Mode mode);
    void load(Mode mode, const Mat4& matrix);
    void loadIdentity(Mode mode) { load(mode, Mat4::identity()); }
    // top = top * matrix: the new matrix applies to vertices first.
    void multiply(Mode mode, const Mat4& matrix);
    const Mat4& top(Mode mode) const;
    std::size_t depth(Mode mode) const;
    // Projection times model-view.
    Mat4 getMVP() const;

    // Loads the projection for an area of the given size in points (its
    // view included) and resets the model-view to identity; remembered as the
    // kind render textures use too.
    void setProjection(Projection kind, Size sizeInPoints);
    Projection getProjection() const { return m_projection; }
    static Mat4 makeProjection(Projection kind, Size sizeInPoints);
    // Distance of the perspective eye from the z = 0 plane.
    static float getZEye(Size sizeInPoints) { return sizeInPoints.height / 1.1566f; }

    // Back to one identity matrix in each stack.
    void reset();

private:
    MatrixStack();
    std::vector<Mat4>& stack(Mode mode) { return mode == Mode::Projection ? m_projectionStack : m_modelViewStack; }
    const std::vector<Mat4>& stack(Mode mode) const
    {
        return mode == Mode::Projection ? m_projectionStack : m_modelViewStack;
    }

    std::vector<Mat4> m_projectionStack;
    std::vector<Mat4> m_modelViewStack;
    Projection m_projection = Projection::Perspective;
};

} // namespace engine
