/*
 * Checks the platform object against a fake bridge that records the commands sent and lets a test
 * fire the answers. The start-up chain runs through StartUp, whose callbacks start the next step
 * themselves, so one setAppIdAndKey call leads on to the version check and then to the login
 * command. After firing an answer a test calls deliver() before it looks at what the delegate was
 * told.
 */
#include "bridge_support.h"

#include "framework/QMPlatformAndroid.h"
#include "framework/QMPlatformDelegate.h"

#include <cstdlib>

using bridgetest::BridgeTest;

namespace {

// Drives the chain as the application object does at start-up.
struct StartUp : QMPlatformDelegate {
    // Callbacks in the order they arrived, each with its numeric result, so a test can compare the
    // whole sequence at once.
    std::vector<std::string> journal;
    void onPlatformInited() override
    {
        journal.push_back("inited");
        // The next step starts inside the callback, so the chain has already reached the login
        // command when setAppIdAndKey returns.
        QMPlatform::shared()->updateVersion();
    }
    void onPlatformUpdateVersion(QMPlatformVersionUpdateResult result) override
    {
        journal.push_back("version " + std::to_string(result));
        // The version result is logged but not examined: login follows whatever it is.
        QMPlatform::shared()->login(false);
    }
    void onPlatformLoginSuccess(QMPlatformLoginResult result) override
    {
        journal.push_back("login " + std::to_string(result));
    }
    void onPlatformLoginFail(QMPlatformLoginResult result) override
    {
        journal.push_back("fail " + std::to_string(result));
        // A failure is passed on to the success handler as well, so the answer "fail" leaves two
        // entries, "fail 3" and then "login 3".
        onPlatformLoginSuccess(result);
    }
};

using PlatformTest = BridgeTest;

} // namespace

TEST_F(PlatformTest, SharedIsOneAndroidImplementation)
{
    QMPlatformImpl* platform = QMPlatform::shared();
    EXPECT_NE(dynamic_cast<QMPlatformAndroid*>(platform), nullptr);
    EXPECT_EQ(QMPlatform::shared(), platform);
    EXPECT_STREQ(platform->getPlatformName(), "Android");
    EXPECT_STREQ(platform->getUserNickName(), "暂时没有名字");
}

TEST_F(PlatformTest, AnImplementationThatCannotStartIsDropped)
{
    QMPlatform::setPlatformImpl(new QMPlatformImpl()); // the base init says no
    // peek() looks without creating; shared() in its place would build a new object and hide that
    // the rejected one was dropped.
    EXPECT_EQ(QMPlatform::peek(), nullptr);
    EXPECT_NE(dynamic_cast<QMPlatformAndroid*>(QMPlatform::shared()), nullptr);
}

TEST_F(PlatformTest, LoginChainSendsItsCommandsThenWaitsForTheAnswer)
{
    struct Case {
        const char* answer;
        // Entries expected after the login answer, on top of the two the start-up steps leave.
        std::vector<std::string> tail;
    };
    const std::vector<Case> cases = {
        {"success", {"login 2"}},
        {"fail", {"fail 3", "login 3"}},
        {"cancel", {"login 5"}},
    };
    for (const Case& c : cases) {
        m_fake.clearCalls();
        StartUp app;
        QMPlatform::shared()->setPlatformDelegate(&app);
        // The flag is true after the first pass and must be cleared, or the check further down
        // would prove nothing for later answers.
        QMPlatform::shared()->setisVersionChecked(false);

        QMPlatform::shared()->setAppIdAndKey("10027799", "key");

        EXPECT_EQ(m_fake.commands(),
                  (std::vector<std::string>{"PlatformSetAppIdAndKey", "PlatformUpdateVersion", "PlatformLogin"}));
        // Both arguments travel as one string, joined by ###.
        EXPECT_EQ(m_fake.invokes("PlatformSetAppIdAndKey"), std::vector<std::string>{"10027799###key"});
        EXPECT_EQ(m_fake.invokes("PlatformLogin"), std::vector<std::string>{""});
        EXPECT_TRUE(QMPlatform::shared()->getisVersionChecked());
        // No login answer has been fired yet, so the journal stops at the version step.
        EXPECT_EQ(app.journal, (std::vector<std::string>{"inited", "version 0"}));

        m_fake.fireCallC("PlatformLogin", c.answer);
        deliver();
        std::vector<std::string> expected = {"inited", "version 0"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(app.journal, expected) << c.answer;
    }
}

TEST_F(PlatformTest, WithoutListenerCommandsStillGo)
{
    QMPlatform::shared()->setAppIdAndKey("id", "key");
    QMPlatform::shared()->updateVersion();
    EXPECT_EQ(m_fake.commands(), (std::vector<std::string>{"PlatformSetAppIdAndKey", "PlatformUpdateVersion"}));
}

TEST_F(PlatformTest, ListenerThatGoesAwayIsForgotten)
{
    {
        StartUp app;
        QMPlatform::shared()->setPlatformDelegate(&app);
    }
    // StartUp was destroyed at the closing brace, so the platform must no longer hold its address
    // when the answer below arrives.
    EXPECT_EQ(QMPlatform::shared()->getPlatformDelegate(), nullptr);
    m_fake.fireCallC("PlatformLogin", "success");
    deliver();
}

TEST_F(PlatformTest, LoginStateReadsTheReplyAsANumber)
{
    // Leading digits are used and the rest is ignored: "12x" gives 12, and a reply without leading
    // digits gives 0.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"abc", 0}, {"7", 7}, {"12x", 12}};
    for (const auto& [reply, state] : cases) {
        m_fake.answerInvoke("PlatformGetLoginState", reply);
        EXPECT_EQ(QMPlatform::shared()->getLoginState(), state) << reply;
    }
}

TEST_F(PlatformTest, AccountCommands)
{
    m_fake.answerInvoke("PlatformGetUserID", "user-42");
    char* id = QMPlatform::shared()->getUserID();
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, "user-42");
    // The string belongs to the caller and goes back through free, not delete[].
    std::free(id);

    QMPlatformImpl* platform = QMPlatform::shared();
    platform->feedback("bad###word");
    platform->setIsDebugMode(true);
    platform->setIsDebugMode(false);
    platform->quitGame();
    platform->enterAppBBS();
    platform->setLoginStateToTrue();
    platform->accountManagement();
    // The ### in the text arrives as full-width signs, which keeps it distinct from the separator
    // that joins arguments.
    EXPECT_EQ(m_fake.invokes("PlatformFeedback"), std::vector<std::string>{"bad＃＃＃word"});
    EXPECT_EQ(m_fake.invokes("PlatformSetIsDebugMode"), (std::vector<std::string>{"true", "false"}));
    for (const char* command :
         {"PlatformQuitGame", "PlatformEnterAppBBS", "PlatformSetLoginStateToTrue", "PlatformAccountManagement"})
        EXPECT_EQ(m_fake.invokes(command), std::vector<std::string>{""}) << command;
}
