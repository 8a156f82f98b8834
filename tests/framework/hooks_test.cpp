/*
 * Checks what the notification, exit and video ad hooks send to the Java side, as recorded by the
 * bridge fixture's fake. Notifications must arrive as ###-separated fields and the exit hook must
 * reach its Java method, while the ad calls must send nothing at all.
 */
#include "bridge_support.h"

#include "framework/QMAd.h"
#include "framework/QMNotification.h"
#include "framework/QMVideoAdDM.h"
#include "framework/QMVideoAdYoumi.h"

using bridgetest::BridgeTest;

namespace {
using HooksTest = BridgeTest;
}

TEST_F(HooksTest, NotificationsSendWholeSeconds)
{
    // The fraction is dropped, not rounded: 3.9 becomes 3.
    QMNotification::shared()->scheduleNotification("x", 3.9);
    // Separators inside the text become full-width signs, otherwise the Java side would split the
    // message into too many fields.
    QMNotification::shared()->scheduleNotification("该玩###了", 86400);
    QMNotification::shared()->cancelAllNotification();
    EXPECT_EQ(m_fake.invokes("StartAlarm"), (std::vector<std::string>{"x###3", "该玩＃＃＃了###86400"}));
    EXPECT_EQ(m_fake.invokes("CancelAllNotification"), std::vector<std::string>{""});
}

TEST_F(HooksTest, ExitHookCallsOnQuitWhenThere)
{
    QMAd::shared()->onGameExit(); // no method on the Java side: nothing happens
    // The attempt is recorded even though no answer is registered. The signature means no
    // arguments and a boolean result.
    auto calls = m_fake.calls("org/quarrymint/ad/QMAd", "onQuit");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].signature, "()Z");

    int quits = 0;
    m_fake.answer("org/quarrymint/ad/QMAd", "onQuit", [&quits](const std::vector<host::Value>&) {
        ++quits;
        return host::Value(true);
    });
    QMAd::shared()->onGameExit();
    EXPECT_EQ(quits, 1);
}

TEST_F(HooksTest, VideoAdsAreNeverAvailable)
{
    QMVideoAdDM* dm = QMVideoAdDM::shared();
    QMVideoAdYoumi* youmi = QMVideoAdYoumi::shared();
    EXPECT_EQ(QMVideoAdDM::shared(), dm);
    dm->setID("id");
    dm->consumeAllPoints();
    dm->checkAdAvailable();
    dm->showAd();
    youmi->setID("id", "key");
    youmi->checkAdAvailable();
    youmi->showAd();
    QMAd::shared()->showAd();
    EXPECT_FALSE(dm->isEnable());
    EXPECT_FALSE(youmi->isEnable());
    // This covers the calls on both video ad objects and showAd on QMAd.
    EXPECT_TRUE(m_fake.calls().empty());
}
