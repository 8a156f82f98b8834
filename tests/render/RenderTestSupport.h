#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Color.h"
#include "engine/render/GLView.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rendertest {

// One headless 1136x640 view for the whole program: contexts are slow to make
// and the caches outlive a test.
engine::GLView* sharedView();

// A fresh folder under the build tree for files the running test writes.
std::string tempDir(const std::string& name);

// Pixel (x, row) of tightly packed RGBA rows.
engine::Color4B pixelAt(const std::vector<unsigned char>& rgba, int width, int x, int row);

::testing::AssertionResult colorNear(engine::Color4B actual, engine::Color4B expected, int tolerance = 0);

// Each test starts with the shared view current, the design resolution equal
// to the frame, a fresh perspective projection and its own autorelease pool.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::GLView* m_view = nullptr;
    engine::AutoreleasePool m_pool;
};

} // namespace rendertest
