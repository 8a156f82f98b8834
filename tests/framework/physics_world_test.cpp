/*
 * Drives QMPhysics through the director's frames and checks how Box2D bodies and scene nodes
 * follow each other. Nodes are measured in points and bodies in metres, at 30 points per metre.
 * Binding creates a body for a node, start lets frames move it, and stop or unbinding leaves the
 * node where it is. The fixed frame length makes the distances predictable.
 */
#include "framework/QMPhysics.h"
#include "framework/QMPhysicsDebugDraw.h"

#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

// Puts a physics node into a running scene, so that drawing a frame also steps the world once it
// is started.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director()->reset();
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene.get());
        frames(1);
        m_physics = QMPhysics::create();
        m_scene->addChild(m_physics.get());
    }
    void TearDown() override
    {
        // The fixture lets go of its own references first, so that the reset can drop the scene
        // with all that hangs on it.
        m_physics.reset();
        m_scene.reset();
        director()->reset();
    }
    engine::Director* director() { return engine::Director::getInstance(); }
    // Sixty frames make one second of simulated time.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            director()->drawFrame(1.0f / 60);
    }

    engine::RefPtr<engine::Scene> m_scene;
    engine::RefPtr<QMPhysics> m_physics;
};

TEST_F(PhysicsTest, DynamicCircleFallsAndStaticBodyStays)
{
    engine::Node* ball = engine::Node::create();
    ball->setPosition(300, 300);
    engine::Node* post = engine::Node::create();
    post->setPosition(600, 300);
    m_scene->addChild(ball);
    m_scene->addChild(post);

    // Position and radius are converted alike: the radius of 10 points becomes a third of a metre.
    b2Body* body = m_physics->bindDynamicBodyOfCircle(ball, 10, engine::Point::ZERO, 1, 0.2f, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 10.0f); // 300 points at 30 points per metre
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetShape()->m_radius, 10.0f / 30);
    ASSERT_NE(m_physics->bindStaticBodyOfCircle(post, 10), nullptr);

    // Nothing moves before start.
    frames(10);
    // The body is dynamic and gravity would pull it at once, so an unchanged height shows that the
    // world is not being stepped.
    EXPECT_EQ(ball->getPositionY(), 300);

    m_physics->start();
    EXPECT_TRUE(m_physics->isRunning());
    frames(60);
    // Half of 10 m/s² over one second is 5 m, 150 points (Box2D's stepping
    // falls a little short of the exact curve).
    EXPECT_NEAR(ball->getPositionY(), 150, 5);
    EXPECT_FLOAT_EQ(ball->getPositionX(), 300);
    EXPECT_EQ(post->getPosition(), engine::Point(600, 300));

    m_physics->stop();
    // Taken right after stop: the node must keep its place and not jump back to where it was
    // bound.
    float stoppedAt = ball->getPositionY();
    frames(10);
    EXPECT_EQ(ball->getPositionY(), stoppedAt);
}

TEST_F(PhysicsTest, KinematicBodyTurnsItsNodeClockwiseAndUnbindingStopsIt)
{
    engine::Node* paddle = engine::Node::create();
    paddle->setPosition(100, 100);
    m_scene->addChild(paddle);
    engine::Point square[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    // The velocity is given in points per second too, so 60 means 2 metres per second in the
    // world.
    b2Body* body = m_physics->bindKinematicBodyOfPolygon(paddle, square, 4, engine::Point(60, 0));
    ASSERT_NE(body, nullptr);
    body->SetAngularVelocity(1.0f); // counter-clockwise in the world
    // Two corners make no polygon, so binding gives null. The paddle's first body must survive the
    // refusal, as the motion checked below depends on it.
    EXPECT_EQ(m_physics->bindStaticBodyOfPolygon(paddle, square, 2), nullptr);

    m_physics->start();
    frames(30);
    EXPECT_NEAR(paddle->getPositionX(), 130, 0.5f); // 60 points/s for half a second
    EXPECT_NEAR(paddle->getPositionY(), 100, 1e-3f);
    // One radian per second over half a second is 0.5 radians, or about 28.65 degrees. The sign
    // flips because a node's rotation counts clockwise and a body's angle counter-clockwise.
    EXPECT_NEAR(paddle->getRotation(), -0.5f * 57.29578f, 0.1f);

    m_physics->unbindNode(paddle);
    // The body is destroyed, not merely detached from the node, so the pointer from the binding
    // must not be used after this.
    EXPECT_EQ(m_physics->getWorld()->GetBodyCount(), 0);
    frames(5);
    EXPECT_NEAR(paddle->getPositionX(), 130, 0.5f);

    b2Body* floor = m_physics->bindStaticBodyOfEdge(engine::Point(0, 0), engine::Point(0, 0), engine::Point(1136, 0));
    ASSERT_NE(floor, nullptr);
    // An edge has no node behind it and its user data is 0; code that goes through the bodies has
    // to allow for that before it looks for a node.
    EXPECT_EQ(floor->GetUserData().pointer, 0u);
    m_physics->unbindBody(floor);
    // The world is already empty here, which must do no harm.
    m_physics->unbindAll();
    EXPECT_EQ(m_physics->getWorld()->GetBodyCount(), 0);
}

TEST_F(PhysicsTest, OneDebugDrawObjectServesTheWorld)
{
    QMPhysicsDebugDraw* draw = m_physics->getDebugDraw();
    ASSERT_NE(draw, nullptr);
    engine::Node* ball = engine::Node::create();
    m_scene->addChild(ball);
    m_physics->bindDynamicBodyOfCircle(ball, 10, engine::Point::ZERO, 1, 0.2f, 0);
    m_physics->bindStaticBodyOfEdge(engine::Point::ZERO, engine::Point(0, 0), engine::Point(100, 0));
    // Drawing every kind of item goes through the object and draws nothing.
    draw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_aabbBit | b2Draw::e_pairBit
                   | b2Draw::e_centerOfMassBit);
    // The world calls the draw object it was given, so this also shows that the object is still
    // alive and takes all the kinds switched on above.
    m_physics->getWorld()->DebugDraw();

    // A second init must keep the same draw object, as the test holds on to the pointer and the
    // world may be using it.
    ASSERT_TRUE(m_physics->init());
    EXPECT_EQ(m_physics->getDebugDraw(), draw) << "installed once";
}

} // namespace
