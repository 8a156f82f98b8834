#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <vector>

namespace actionstest {

// Drives the director's action manager by hand with fixed steps. Objects
// autoreleased during a test go to the fixture's own pool.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override
    {
        manager()->removeAllActions();
        m_nodes.clear();
        pool.clear();
        engine::Director::getInstance()->reset();
    }

    engine::ActionManager* manager() { return engine::Director::getInstance()->getActionManager(); }
    void tick(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            manager()->update(dt);
    }
    // Ticks until the node runs nothing (at most `limit` ticks); the count.
    int runToEnd(engine::Node* target, float dt, int limit = 10000)
    {
        int ticks = 0;
        while (manager()->numberOfRunningActionsInTarget(target) > 0 && ticks < limit) {
            manager()->update(dt);
            ++ticks;
        }
        return ticks;
    }
    void run(engine::Action* action, engine::Node* target) { manager()->addAction(action, target, false); }
    // A plain node kept alive for the whole test.
    engine::Node* node()
    {
        m_nodes.emplace_back(engine::Node::create());
        return m_nodes.back().get();
    }

    engine::AutoreleasePool pool;

private:
    std::vector<engine::RefPtr<engine::Node>> m_nodes;
};

// A custom interval that records every time it is given.
class Recorder : public engine::ActionInterval {
public:
    static Recorder* create(float duration, std::vector<float>* log)
    {
        auto* action = new Recorder();
        EXPECT_TRUE(action->initWithDuration(duration));
        action->m_log = log;
        action->autorelease();
        return action;
    }
    void update(float t) override { m_log->push_back(t); }
    ActionInterval* reverse() const override
    {
        Recorder* same = copy();
        same->autorelease();
        return same;
    }
    Recorder* copy() const override
    {
        auto* action = new Recorder();
        EXPECT_TRUE(action->initWithDuration(m_duration));
        action->m_log = m_log;
        return action;
    }

private:
    std::vector<float>* m_log = nullptr;
};

// A custom instant that counts how often it is reached.
class Ping : public engine::ActionInstant {
public:
    static Ping* create(int* count)
    {
        auto* action = new Ping();
        action->m_count = count;
        action->autorelease();
        return action;
    }
    void update(float) override { ++*m_count; }
    Ping* copy() const override
    {
        auto* action = new Ping();
        action->m_count = m_count;
        return action;
    }

private:
    int* m_count = nullptr;
};

} // namespace actionstest
