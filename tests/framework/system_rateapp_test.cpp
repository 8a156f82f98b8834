/*
 * Drives the rate-app alert through QMSystem against a fake Java side. Showing the alert is
 * recorded as a QMAlert invoke, a fired callback stands for the button press, and deliver() must
 * run before its effect on the listener can be checked. A second test compares QMSystem's static
 * helpers with known results, the fake supplying the text widths.
 */
#include "bridge_support.h"

#include "framework/QMMiscDelegate.h"
#include "framework/QMSystem.h"
#include "framework/RateAppHelper.h"

using bridgetest::BridgeTest;
using bridgetest::javaSplit;

namespace {

struct RateListener : QMMiscDelegate {
    int rated = 0;
    void onShareSuccess() override {}
    void onConsumePointsSuccess(int) override {}
    void onGotoRateApp() override { ++rated; }
};

class RateAppTest : public BridgeTest {
protected:
    void TearDown() override
    {
        // The delegate outlives the test body while the listener is on its stack, so a test that
        // stops at a failed ASSERT would otherwise leave a dangling pointer.
        QMSystem::setRateAppDelegate(nullptr);
        BridgeTest::TearDown();
    }
};

TEST_F(RateAppTest, OkTellsTheListenerAndCancelDoesNot)
{
    RateListener listener;
    QMSystem::setRateAppDelegate(&listener);

    QMSystem::showRateAppAlert("com.example.a-very-long-app-id", nullptr, "喜欢吗？", "好", "不");
    std::vector<std::string> alerts = m_fake.invokes("QMAlert");
    ASSERT_EQ(alerts.size(), 1u);
    // The null title travels as an empty first field, so the other fields keep their positions.
    EXPECT_EQ(javaSplit(alerts[0]), (std::vector<std::string>{"", "喜欢吗？", "好", "不"}));
    // Only the first 15 bytes of the id are kept.
    EXPECT_STREQ(RateAppHelper::shared()->getAppId(), "com.example.a-v");

    m_fake.fireCallC("QMAlert", "Cancel");
    deliver();
    EXPECT_EQ(listener.rated, 0);

    QMSystem::showRateAppAlert("id", "评分", "喜欢吗？", "好", "不");
    m_fake.fireCallC("QMAlert", "Ok");
    deliver();
    EXPECT_EQ(listener.rated, 1);

    // Without a listener an OK does nothing.
    QMSystem::setRateAppDelegate(nullptr);
    QMSystem::showRateAppAlert("id", "评分", "m", "好", nullptr);
    m_fake.fireCallC("QMAlert", "Ok");
    deliver();
    EXPECT_EQ(listener.rated, 1);
}

TEST_F(RateAppTest, FacadeForwardsToTheFreeHelpers)
{
    EXPECT_GT(QMSystem::compareVersion("1.2.0", "1.1.9"), 0);
    EXPECT_EQ(QMSystem::UTFStringBytes("中"), 3);
    EXPECT_EQ(QMSystem::calcStringLength("a中\nb"), 3);
    EXPECT_STREQ(QMSystem::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_STREQ(QMSystem::urlEncode("a b"), "a%20b");
    // The fake charges 10 per byte of the first field, so "ab" measures 20 and a width of 30 holds
    // three letters.
    m_fake.answerInvoke("MeasureStringWidth", [](const std::string& arguments) {
        return std::to_string(10 * javaSplit(arguments)[0].size());
    });
    EXPECT_EQ(QMSystem::measureStringWidth("abcd", 2, "Arial", 20), 20);
    EXPECT_EQ(QMSystem::countStringCanDisplayInWidth("abcdef", "Arial", 20, 30), 3);
}

} // namespace
