#pragma once

#include "ui/ui_support.h"

#include "game/Player.h"

#include "host/FakeHost.h"

#include "engine/input/InputInjection.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace screenstest {

// The headless view, a fresh director and audio record (UiGLTest), a fake
// Java side, an empty writable directory with fresh user defaults, a fresh
// player and a seeded lrand48.
class ScreensTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        engine::FileUtils::getInstance()->setWritablePath(uitest::tempDir("files"));
        engine::UserDefault::purgeSharedUserDefault();
        Player::destroyInstance();
        engine::clearMessageBoxHistory();
        srand48(20240601);
    }
    void TearDown() override
    {
        UiGLTest::TearDown();
        Player::destroyInstance();
        engine::UserDefault::purgeSharedUserDefault();
    }

    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    // A tap at the node's centre in world points, delivered by the next frame.
    void tapNode(const engine::Node* node)
    {
        engine::Size size = node->getContentSize();
        engine::Point centre = node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
        engine::input::injectTap(1, centre.x, centre.y);
        frames(1);
    }
    // Analytics events sent to the Java side ("name" or "name###label").
    std::vector<std::string> events() const { return fake.invokes("QMUmengLogEvent"); }
    bool logged(const std::string& event) const
    {
        for (const std::string& e : events())
            if (e == event)
                return true;
        return false;
    }
    // Audio calls ending with the file name.
    int audioCalls(const std::string& verb, const std::string& file) const
    {
        int n = 0;
        for (const std::string& call : m_audio->calls())
            n += call.rfind(verb, 0) == 0 && call.ends_with(file);
        return n;
    }

    host::FakeHost fake;
};

} // namespace screenstest
