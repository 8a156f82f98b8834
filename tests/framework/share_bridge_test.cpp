/*
 * Drives QMShare over a fake bridge: requests are checked as the strings they send, and answers
 * are fired back and handed on by deliver(). A request may bring a target and callback, which
 * QMShare keeps until a share succeeds or a later request takes its place. The delegate is
 * separate from that and hears of every success. The install check uses the same bridge for its
 * alert and for opening the download page.
 */
#include "bridge_support.h"

#include "framework/QMFunctions.h"
#include "framework/QMMiscDelegate.h"
#include "framework/QMShareDelegate.h"

#include "engine/platform/Settings.h"

using bridgetest::BridgeTest;
using bridgetest::Target;

namespace {

// Counts share successes; the other two calls are accepted and ignored.
struct Misc : QMMiscDelegate {
    int shareSuccesses = 0;
    void onShareSuccess() override { ++shareSuccesses; }
    void onConsumePointsSuccess(int) override {}
    void onGotoRateApp() override {}
};

using ShareTest = BridgeTest;

} // namespace

TEST_F(ShareTest, RequestsSendSceneAndSafeTexts)
{
    QMShare* share = QMShare::shared();
    share->registerApp(0, "wxe8b723e3651e1dab");
    share->shareImage(1, "/files/SharePicture.png", "/files/SharePicture.png");
    share->shareURL(0, "http://h/index.html?vid=1", "/thumb.png", "在###中答对", "desc#");
    share->shareVideo(1, "a", "b", "c", "d");

    EXPECT_EQ(m_fake.invokes("QMShareRegisterApp"), std::vector<std::string>{"0###wxe8b723e3651e1dab"});
    EXPECT_EQ(m_fake.invokes("QMShareShareImage"),
              std::vector<std::string>{"1###/files/SharePicture.png###/files/SharePicture.png"});
    // Fields are joined with ###, so a # inside a text is sent as the full-width ＃. Otherwise
    // "在###中答对" would look like two fields and shift the description after it.
    EXPECT_EQ(m_fake.invokes("QMShareShareURL"),
              std::vector<std::string>{"0###http://h/index.html?vid=1###/thumb.png###在＃＃＃中答对###desc＃"});
    EXPECT_EQ(m_fake.invokes("QMShareShareVideo"), std::vector<std::string>{"1###a###b###c###d"});
}

TEST_F(ShareTest, CompletionAnswersOnceAndMiscListenerEveryTime)
{
    std::vector<std::string> journal;
    bool gone = false;
    // The test owns the first reference and gives it up below; from then on only the pending
    // request keeps the target alive.
    auto* target = new Target(&journal, &gone);
    Misc misc;
    QMShare::shared()->setDelegate(&misc);

    QMShare::shared()->shareImage(0, "p", "p", target, callfunc_selector(Target::onDone));
    // The screen lets go of its target while the share is out.
    target->release();
    EXPECT_FALSE(gone) << "pending target must stay alive";
    EXPECT_TRUE(QMShare::shared()->hasPendingCompletion());

    m_fake.fireCallC("QMShareShareSuccess");
    deliver();
    EXPECT_EQ(journal, std::vector<std::string>{"done"});
    // Running the completion also drops QMShare's reference, which was the last one, so the target
    // is destroyed.
    EXPECT_TRUE(gone);
    EXPECT_FALSE(QMShare::shared()->hasPendingCompletion());

    // A second answer finds no completion: the journal stays at one "done" while the delegate's
    // count goes to 2.
    m_fake.fireCallC("QMShareShareSuccess");
    deliver();
    EXPECT_EQ(journal, std::vector<std::string>{"done"});
    EXPECT_EQ(misc.shareSuccesses, 2);
}

TEST_F(ShareTest, LaterRequestReplacesOrClearsTheCompletion)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    bool firstGone = false;
    auto* a = new Target(&first, &firstGone);
    auto* b = new Target(&second);
    QMShare::shared()->shareURL(0, "u", "t", "x", "y", a, callfunc_selector(Target::onDone));
    a->release();
    // Storing b releases a, whose only remaining reference was the pending request. The test keeps
    // its own reference to b, since b is used again further down.
    QMShare::shared()->shareURL(0, "u", "t", "x", "y", b, callfunc_selector(Target::onDone));
    EXPECT_TRUE(firstGone) << "the replaced request lets go of its target";

    m_fake.fireCallC("QMShareShareSuccess");
    deliver();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"done"});

    QMShare::shared()->shareImage(0, "p", "p", b, callfunc_selector(Target::onDone));
    // A request without a callback still replaces the pending one, so the next success must not
    // reach b and its journal keeps a single "done".
    QMShare::shared()->shareImage(0, "p", "p");
    m_fake.fireCallC("QMShareShareSuccess");
    deliver();
    EXPECT_EQ(second, std::vector<std::string>{"done"});
    b->release();
}

TEST_F(ShareTest, SuccessWithoutCompletionStillReachesMiscListener)
{
    Misc misc;
    QMShare::shared()->setDelegate(&misc);
    QMShare::shared()->shareImage(0, "p", "p");
    m_fake.fireCallC("QMShareShareSuccess");
    deliver();
    EXPECT_EQ(misc.shareSuccesses, 1);
}

TEST_F(ShareTest, CheckInstallOffersTheDownloadPage)
{
    engine::Settings::shared().set("wechatDownloadUrl", "http://example.org/wx");

    m_fake.answerInvoke("isWXAppInstalled", "1");
    EXPECT_TRUE(QMShare::shared()->checkWxInstall());
    EXPECT_TRUE(m_fake.invokes("QMAlert").empty());

    struct Case {
        const char* button;
        std::size_t opened;
    };
    for (const Case& c : {Case{"Ok", 1}, Case{"Cancel", 0}}) {
        // Clears both the "1" answered above and the recorded calls: the check then finds no app,
        // and each round counts its alerts and opened pages from zero.
        m_fake.reset();
        EXPECT_FALSE(QMShare::shared()->checkWxInstall());
        // The fields are title, text, confirm button and cancel button. checkWxInstall() has
        // returned false by now; the choice comes later as an answer.
        EXPECT_EQ(m_fake.invokes("QMAlert"),
                  std::vector<std::string>{"未找到微信###您的设备还未安装\"微信\"，或\"微信\"版本过低，"
                                           "是否现在前往下载最新版本？###确定###取消"});
        m_fake.fireCallC("QMAlert", c.button);
        deliver();
        EXPECT_EQ(m_fake.invokes("OpenUrl").size(), c.opened) << c.button;
        // With Cancel the list is empty, so its first element may be read only when a page was
        // opened.
        if (c.opened) {
            EXPECT_EQ(m_fake.invokes("OpenUrl")[0], "http://example.org/wx");
        }
    }
}

TEST_F(ShareTest, ListenersThatGoAwayAreForgotten)
{
    {
        // The inner scope destroys the delegate while it is still set. Its going away has to clear
        // QMShare's pointer, or the success fired below would call a dead object.
        Misc misc;
        QMShare::shared()->setDelegate(&misc);
    }
    EXPECT_EQ(QMShare::shared()->getDelegate(), nullptr);
    m_fake.fireCallC("QMShareShareSuccess");
    deliver();
}
