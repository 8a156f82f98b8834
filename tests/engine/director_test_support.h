#pragma once

#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

// Records what happens to nodes, shared by several nodes of one test.
using Journal = std::vector<std::string>;

// A fresh director for every test, driven frame by frame.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance()->reset();
        m_timerTarget = engine::Node::create();
    }
    void TearDown() override
    {
        m_timerTarget.reset();
        engine::Director::getInstance()->reset();
    }

    engine::Director* director() { return engine::Director::getInstance(); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            director()->stepFrame();
    }
    // Makes the scene the running one (it takes over at the next frame).
    void runScene(engine::Scene* scene)
    {
        director()->runWithScene(scene);
        frames(1);
    }
    // Owner of the function timers a test schedules directly.
    engine::Ref* timerTarget() { return m_timerTarget.get(); }

    // Outlives the scenes: the director ends them in TearDown.
    Journal journal;

private:
    engine::RefPtr<engine::Node> m_timerTarget;
};

} // namespace enginetest
