/*
 * Checks projection matrices and the matrix stacks by pushing points through them, without any GL
 * context. The projection functions are static and tested on plain values. The stack test works on
 * the shared instance, so it resets it at both ends to keep its matrices from other tests.
 */
#include "engine/render/MatrixStack.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(MatrixStackTest, ProjectionMapsTheDesignAreaOntoTheViewportExactly)
{
    using P = MatrixStack::Projection;
    for (P kind : {P::Perspective, P::Orthographic})
        for (Size size : {Size(1136, 640), Size(64, 32), Size(320, 480)}) {
            SCOPED_TRACE(::testing::Message() << (kind == P::Perspective ? "perspective " : "ortho ")
                                              << size.width << "x" << size.height);
            Mat4 m = MatrixStack::makeProjection(kind, size);
            struct {
                Vec3 point;
                float ndcX, ndcY;
            } cases[] = {
                {{0, 0, 0}, -1, -1},
                {{size.width, size.height, 0}, 1, 1},
                {{size.width / 2, size.height / 2, 0}, 0, 0},
                // One point right of the centre is one pixel of a viewport of that size.
                {{size.width / 2 + 1, size.height / 2 - 1, 0}, 2 / size.width, -2 / size.height},
            };
            for (const auto& c : cases) {
                // For the perspective matrix the result must already be divided by w, or it could
                // not be compared with these coordinates.
                Vec3 ndc = m.transformPoint(c.point);
                EXPECT_NEAR(ndc.x, c.ndcX, 1e-5);
                EXPECT_NEAR(ndc.y, c.ndcY, 1e-5);
                // Strictly between -1 and 1, so that flat content at z = 0 is not clipped by the
                // near or far plane.
                EXPECT_GT(ndc.z, -1);
                EXPECT_LT(ndc.z, 1);
            }
        }
}

TEST(MatrixStackTest, PerspectiveEyeSitsAtHeightOver1_1566)
{
    Size size(1136, 640);
    // For a height of 640 the eye is about 553.35 away.
    EXPECT_NEAR(MatrixStack::getZEye(size), 640 / 1.1566f, 1e-3);
    // A point half way to the eye appears twice as far from the centre.
    Mat4 m = MatrixStack::makeProjection(MatrixStack::Projection::Perspective, size);
    float z = MatrixStack::getZEye(size) / 2;
    Vec3 ndc = m.transformPoint(Vec3{size.width / 2 + 100, size.height / 2, z});
    // Half the distance doubles the size: 100 points are 100 / 568 = 0.176 at z = 0 and 0.352
    // here.
    EXPECT_NEAR(ndc.x, 2 * 100 / (size.width / 2), 1e-4);
}

TEST(MatrixStackTest, PushPopLoadAndMultiply)
{
    MatrixStack& stack = MatrixStack::getInstance();
    stack.reset();
    using M = MatrixStack::Mode;
    // The changes go to a second entry, so the pop can bring back the identity below it.
    stack.push(M::ModelView);
    stack.multiply(M::ModelView, Mat4::translation(10, 0, 0));
    stack.multiply(M::ModelView, Mat4::scaling(2, 2, 1));
    // The last multiplied matrix applies to the vertex first.
    Vec3 p = stack.top(M::ModelView).transformPoint(Vec3{1, 1, 0});
    // Scaled first, then moved: 1 * 2 + 10 = 12. The other order would give (1 + 10) * 2 = 22.
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_EQ(stack.depth(M::ModelView), 2u);
    // Each mode has its own stack, so work on the model view leaves the projection alone.
    EXPECT_TRUE(stack.top(M::Projection).isIdentity());

    stack.pop(M::ModelView);
    EXPECT_TRUE(stack.top(M::ModelView).isIdentity());
    stack.pop(M::ModelView); // the last entry stays
    // The depth stops at 1, so top() still has an entry to return after one pop too many.
    EXPECT_EQ(stack.depth(M::ModelView), 1u);

    stack.setProjection(MatrixStack::Projection::Orthographic, Size(100, 50));
    EXPECT_EQ(stack.getProjection(), MatrixStack::Projection::Orthographic);
    // The model view is identity again by now, so the combined matrix is the projection alone and
    // the far corner lands on (1, 1).
    Vec3 corner = stack.getMVP().transformPoint(Vec3{100, 50, 0});
    EXPECT_FLOAT_EQ(corner.x, 1);
    EXPECT_FLOAT_EQ(corner.y, 1);
    stack.reset();
}

} // namespace
