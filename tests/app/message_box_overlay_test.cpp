#include "app/MessageBoxOverlay.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLView.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class MessageBoxOverlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_view = GLView::create(GLView::Mode::Headless, {1136, 640}, "overlay");
        ASSERT_NE(s_view, nullptr);
        s_view->retain();
        attachViewToDirector(s_view);
    }
    static void TearDownTestSuite()
    {
        attachViewToDirector(nullptr);
        s_view->end();
        s_view->release();
    }
    void TearDown() override { clearMessageBoxHistory(); }

    static GLView* s_view;
    AutoreleasePool m_pool;
};
GLView* MessageBoxOverlayTest::s_view = nullptr;

// The window's dialog: a question takes clicks on its buttons only, a
// message any click; the next one in the queue shows after.
TEST_F(MessageBoxOverlayTest, AQuestionIsAnsweredByAClickOnOneOfItsButtons)
{
    app::MessageBoxOverlay overlay;
    std::vector<std::string> answers;
    askMessageBox("确定要退出游戏吗？", "退出游戏", {"确定", "取消"}, [&](const std::string& b) { answers.push_back(b); });
    messageBox("later", "after the question");
    ASSERT_TRUE(overlay.isShowing());
    overlay.draw();

    // The panel is centred; its buttons sit in a row near its bottom edge.
    overlay.click(Point(568, 320)); // the text, not a button
    overlay.click(Point(20, 20));   // outside the panel
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(hasOpenQuestion());
    overlay.click(Point(698, 242)); // the second button
    EXPECT_EQ(answers, (std::vector<std::string>{"取消"}));
    EXPECT_FALSE(hasOpenQuestion());

    ASSERT_TRUE(overlay.isShowing()) << "the queued message follows";
    overlay.click(Point(20, 20));
    EXPECT_FALSE(overlay.isShowing());
}

TEST_F(MessageBoxOverlayTest, AScriptAnswersWithAButtonOfTheQuestion)
{
    app::MessageBoxOverlay overlay;
    std::string answer;
    askMessageBox("?", "", {"确定", "取消"}, [&](const std::string& b) { answer = b; });
    EXPECT_FALSE(overlay.answer("Later"));
    EXPECT_TRUE(overlay.isShowing());
    EXPECT_TRUE(overlay.answer("确定"));
    EXPECT_EQ(answer, "确定");
    EXPECT_FALSE(overlay.isShowing());
    messageBox("plain", "");
    EXPECT_TRUE(overlay.answer("Ok"));
    EXPECT_FALSE(overlay.isShowing());
}

} // namespace
