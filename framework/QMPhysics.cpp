/*
 * Runs a Box2D world and moves engine nodes along with its bodies. The bind methods lead to
 * makeBody, which divides engine units by m_scale and stores the node in the body's user data;
 * _step advances the world and multiplies positions back. Each body with a node holds one
 * reference to it, given back in destroyBody, so bodies must be removed through the unbind methods
 * and not directly from the world. Bodies can be made only after init has created the world.
 */
#include "framework/QMPhysics.h"

#include "framework/QMPhysicsDebugDraw.h"

#include <box2d/box2d.h>

#include <vector>

using engine::Node;
using engine::Point;

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

Node* boundNode(b2Body* body)
{
    return reinterpret_cast<Node*>(body->GetUserData().pointer);
}

} // namespace

QMPhysics* QMPhysics::create() { return engine::createAutoreleased<QMPhysics>(); }

QMPhysics::QMPhysics() = default;

// Destroying the world would free the bodies but not release their nodes, so that is done first.
QMPhysics::~QMPhysics() { unbindAll(); }

bool QMPhysics::init()
{
    if (!Node::init())
        return false;
    // On a repeated init the old world's nodes are released before it is replaced; body pointers
    // from before are invalid afterwards.
    unbindAll();
    m_world = std::make_unique<b2World>(b2Vec2(0, kGravity));
    if (!m_debugDraw)
        m_debugDraw = std::make_unique<QMPhysicsDebugDraw>();
    m_world->SetDebugDraw(m_debugDraw.get());
    m_scale = kDefaultScale;
    m_running = false;
    return true;
}

void QMPhysics::start()
{
    m_running = true;
    scheduleUpdateWithPriority(kUpdatePriority);
}

void QMPhysics::stop()
{
    m_running = false;
    unscheduleUpdate();
}

b2Body* QMPhysics::makeBody(int type, const Point& position, Node* node, const Point& velocity, const b2Shape& shape,
                            const FixtureValues& values)
{
    if (!m_world)
        return nullptr;
    b2BodyDef definition;
    definition.type = static_cast<b2BodyType>(type);
    // With a scale of 32, for example, x = 64 becomes 2 in the world.
    definition.position.Set(position.x / m_scale, position.y / m_scale);
    if (type != b2_staticBody)
        definition.linearVelocity.Set(velocity.x / m_scale, velocity.y / m_scale);
    if (node) {
        // The user data is a plain integer, so the body needs its own reference to keep the node
        // alive.
        node->retain();
        definition.userData.pointer = reinterpret_cast<uintptr_t>(node);
    }
    b2Body* body = m_world->CreateBody(&definition);
    b2FixtureDef fixture;
    // CreateFixture copies the shape, so the callers can pass one from their stack.
    fixture.shape = &shape;
    fixture.density = values.density;
    fixture.friction = values.friction;
    fixture.restitution = values.restitution;
    body->CreateFixture(&fixture);
    return body;
}

b2Body* QMPhysics::edgeBody(int type, const Point& position, const Point& from, const Point& to,
                            const Point& velocity, const FixtureValues& values)
{
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(from.x / m_scale, from.y / m_scale), b2Vec2(to.x / m_scale, to.y / m_scale));
    // No node is stored, so _step skips edges and unbindNode cannot find them; keep the returned
    // body for unbindBody.
    return makeBody(type, position, nullptr, velocity, edge, values);
}

b2Body* QMPhysics::circleBody(int type, Node* node, float radius, const Point& velocity, const FixtureValues& values)
{
    if (!node)
        return nullptr;
    b2CircleShape circle;
    circle.m_radius = radius / m_scale;
    return makeBody(type, node->getPosition(), node, velocity, circle, values);
}

b2Body* QMPhysics::polygonBody(int type, Node* node, const Point* points, int count, const Point& velocity,
                               const FixtureValues& values)
{
    if (!node || !points || count < 3 || count > b2_maxPolygonVertices)
        return nullptr;
    std::vector<b2Vec2> vertices;
    for (int i = 0; i < count; ++i)
        vertices.emplace_back(points[i].x / m_scale, points[i].y / m_scale);
    b2PolygonShape polygon;
    // The points are relative to the node's position. Set builds their convex hull, so a concave
    // outline loses its dents.
    polygon.Set(vertices.data(), count);
    return makeBody(type, node->getPosition(), node, velocity, polygon, values);
}

b2Body* QMPhysics::bindStaticBodyOfEdge(const Point& position, const Point& from, const Point& to)
{
    return edgeBody(b2_staticBody, position, from, to, Point::ZERO, {});
}

b2Body* QMPhysics::bindKinematicBodyOfEdge(const Point& position, const Point& from, const Point& to,
                                           const Point& velocity)
{
    return edgeBody(b2_kinematicBody, position, from, to, velocity, {});
}

b2Body* QMPhysics::bindDynamicBodyOfEdge(const Point& position, const Point& from, const Point& to,
                                         const Point& velocity, float density, float friction, float restitution)
{
    return edgeBody(b2_dynamicBody, position, from, to, velocity, {density, friction, restitution});
}

b2Body* QMPhysics::bindStaticBodyOfCircle(Node* node, float radius)
{
    return circleBody(b2_staticBody, node, radius, Point::ZERO, {});
}

b2Body* QMPhysics::bindKinematicBodyOfCircle(Node* node, float radius, const Point& velocity)
{
    return circleBody(b2_kinematicBody, node, radius, velocity, {});
}

b2Body* QMPhysics::bindDynamicBodyOfCircle(Node* node, float radius, const Point& velocity, float density,
                                           float friction, float restitution)
{
    return circleBody(b2_dynamicBody, node, radius, velocity, {density, friction, restitution});
}

b2Body* QMPhysics::bindStaticBodyOfPolygon(Node* node, const Point* points, int count)
{
    return polygonBody(b2_staticBody, node, points, count, Point::ZERO, {});
}

b2Body* QMPhysics::bindKinematicBodyOfPolygon(Node* node, const Point* points, int count, const Point& velocity)
{
    return polygonBody(b2_kinematicBody, node, points, count, velocity, {});
}

b2Body* QMPhysics::bindDynamicBodyOfPolygon(Node* node, const Point* points, int count, const Point& velocity,
                                            float density, float friction, float restitution)
{
    return polygonBody(b2_dynamicBody, node, points, count, velocity, {density, friction, restitution});
}

void QMPhysics::destroyBody(b2Body* body)
{
    // Read before DestroyBody frees the body; the node is released last, as that may delete it.
    Node* node = boundNode(body);
    m_world->DestroyBody(body);
    if (node)
        node->release();
}

void QMPhysics::unbindBody(b2Body* body)
{
    if (!m_world || !body)
        return;
    // The pointer is only compared until it is found in this world's list, so a body of another
    // world is ignored without being read.
    for (b2Body* each = m_world->GetBodyList(); each; each = each->GetNext())
        if (each == body) {
            destroyBody(body);
            return;
        }
}

void QMPhysics::unbindNode(Node* node)
{
    if (!m_world || !node)
        return;
    b2Body* body = m_world->GetBodyList();
    while (body) {
        // Taken first, as destroying the body frees its link. The walk goes on after a match
        // because one node may have several bodies.
        b2Body* next = body->GetNext();
        if (boundNode(body) == node)
            destroyBody(body);
        body = next;
    }
}

void QMPhysics::unbindAll()
{
    if (!m_world)
        return;
    b2Body* body = m_world->GetBodyList();
    while (body) {
        b2Body* next = body->GetNext();
        destroyBody(body);
        body = next;
    }
}

void QMPhysics::_step(float dt)
{
    if (!m_world)
        return;
    m_world->Step(dt, kVelocityIterations, kPositionIterations);
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        Node* node = boundNode(body);
        // Static bodies leave their node alone. For the others the body decides, and a position
        // set on the node by hand is overwritten at the next step.
        if (!node || body->GetType() == b2_staticBody)
            continue;
        const b2Vec2& position = body->GetPosition();
        node->setPosition(Point(position.x * m_scale, position.y * m_scale));
        // Box2D angles are radians that grow counter-clockwise, while the node gets degrees of the
        // opposite sign: 1.5708 becomes about -90.
        node->setRotation(-(body->GetAngle() * kDegreesPerRadian));
    }
}
