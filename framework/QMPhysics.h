#pragma once

#include "engine/scene/Node.h"

#include <memory>

class b2Body;
class b2Shape;
class b2World;
class QMPhysicsDebugDraw;

// An engine node that owns a Box2D world, steps it every frame while started
// and moves and turns the nodes bound to its bodies. Lengths are converted
// between points and metres by the scale (points per metre). A bound node is
// kept alive (retained) until its body goes.
class QMPhysics : public engine::Node {
public:
    static constexpr float kGravity = -10.0f;
    static constexpr float kDefaultScale = 30.0f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    // The earliest per-frame update there is.
    static constexpr int kUpdatePriority = -2147483647;

    [[nodiscard]] static QMPhysics* create();
    QMPhysics();
    ~QMPhysics() override;
    [[nodiscard]] bool init() override;

    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // On this node the scale is the world's points per metre; the node itself
    // is never drawn scaled.
    void setScale(float scale) override { m_scale = scale; }
    float getPhysicsScale() const { return m_scale; }
    b2World* getWorld() const { return m_world.get(); }
    // Installed on the world once, at initialisation.
    QMPhysicsDebugDraw* getDebugDraw() const { return m_debugDraw.get(); }

    // Edge bodies carry no node. Positions, points and velocities in points.
    b2Body* bindStaticBodyOfEdge(const engine::Point& position, const engine::Point& from, const engine::Point& to);
    b2Body* bindKinematicBodyOfEdge(const engine::Point& position, const engine::Point& from, const engine::Point& to,
                                    const engine::Point& velocity);
    b2Body* bindDynamicBodyOfEdge(const engine::Point& position, const engine::Point& from, const engine::Point& to,
                                  const engine::Point& velocity, float density, float friction, float restitution);

    b2Body* bindStaticBodyOfCircle(engine::Node* node, float radius);
    b2Body* bindKinematicBodyOfCircle(engine::Node* node, float radius, const engine::Point& velocity);
    b2Body* bindDynamicBodyOfCircle(engine::Node* node, float radius, const engine::Point& velocity, float density,
                                    float friction, float restitution);

    // Null unless 3 to 8 points (Box2D's polygon limit).
    b2Body* bindStaticBodyOfPolygon(engine::Node* node, const engine::Point* points, int count);
    b2Body* bindKinematicBodyOfPolygon(engine::Node* node, const engine::Point* points, int count,
                                       const engine::Point& velocity);
    b2Body* bindDynamicBodyOfPolygon(engine::Node* node, const engine::Point* points, int count,
                                     const engine::Point& velocity, float density, float friction, float restitution);

    void unbindBody(b2Body* body);
    void unbindNode(engine::Node* node);
    void unbindAll();

    void update(float dt) override { _step(dt); }
    void _step(float dt);

private:
    struct FixtureValues {
        float density = 0;
        float friction = 0.2f;
        float restitution = 0;
    };

    b2Body* makeBody(int type, const engine::Point& position, engine::Node* node, const engine::Point& velocity,
                     const b2Shape& shape, const FixtureValues& values);
    b2Body* edgeBody(int type, const engine::Point& position, const engine::Point& from, const engine::Point& to,
                     const engine::Point& velocity, const FixtureValues& values);
    b2Body* circleBody(int type, engine::Node* node, float radius, const engine::Point& velocity,
                       const FixtureValues& values);
    b2Body* polygonBody(int type, engine::Node* node, const engine::Point* points, int count,
                        const engine::Point& velocity, const FixtureValues& values);
    void destroyBody(b2Body* body);

    // Declared before the world, which points at it, so it goes after it.
    std::unique_ptr<QMPhysicsDebugDraw> m_debugDraw;
    std::unique_ptr<b2World> m_world;
    float m_scale = kDefaultScale;
    bool m_running = false;
};
