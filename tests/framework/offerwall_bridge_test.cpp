/*
 * Follows the offer wall in both directions: calls on QMOfferWall must reach the Java manager, and
 * points reported by Java must reach the listener. The natives are registered first, then the fake
 * fires them and deliver runs before the effect is checked. The second test covers the listener's
 * lifetime, as both the wall and QMSystem hold a plain pointer to it.
 */
#include "bridge_support.h"

#include "framework/QMMiscDelegate.h"
#include "framework/QMOfferWall.h"
#include "framework/QMSocialNatives.h"
#include "framework/QMSystem.h"

using bridgetest::BridgeTest;

namespace {

// The class name is written with slashes, as JNI expects it.
constexpr const char* kManager = "org/quarrymint/offerwall/QMOfferWallManager";

// Notes the reported points; the other callbacks are empty because the interface demands them.
struct Points : QMMiscDelegate {
    std::vector<int> consumed;
    void onShareSuccess() override {}
    void onConsumePointsSuccess(int points) override { consumed.push_back(points); }
    void onGotoRateApp() override {}
};

using OfferWallTest = BridgeTest;

TEST_F(OfferWallTest, CallsTheManagerAndReportsConsumedPoints)
{
    // Has to come before the first fire, which goes to the natives registered here.
    QMRegisterSocialAndOfferWallNatives();
    QMOfferWall* wall = QMOfferWall::shared();
    ASSERT_EQ(wall, QMOfferWall::shared());
    EXPECT_TRUE(wall->init());

    // Without a listener the answer is dropped.
    m_fake.fire(kManager, "onConsumePointsSuccess", {5});
    // Delivered before a listener is set, so these 5 points must not be kept back for it; the
    // check below expects 120 alone.
    deliver();

    Points points;
    wall->setDelegate(&points);
    wall->setID("wall-app-id");
    wall->showWall();
    wall->consumeAllPoints();
    std::vector<host::StaticCall> calls = m_fake.calls(kManager, "initWithAppId");
    ASSERT_EQ(calls.size(), 1u);
    // Takes one Java string and returns nothing.
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].arg(0), "wall-app-id");
    EXPECT_TRUE(m_fake.wasCalled(kManager, "showWall"));
    EXPECT_TRUE(m_fake.wasCalled(kManager, "consumeAllPoints"));

    m_fake.fire(kManager, "onConsumePointsSuccess", {120});
    deliver();
    EXPECT_EQ(points.consumed, std::vector<int>{120});

    // A repeated init succeeds and forgets the listener, even though it is still alive here.
    EXPECT_TRUE(wall->init());
    EXPECT_EQ(wall->getDelegate(), nullptr);
}

} // namespace

TEST_F(OfferWallTest, AListenerThatGoesIsClearedEverywhereItWasSet)
{
    QMOfferWall* wall = QMOfferWall::shared();
    {
        // The inner scope ends the listener's life while both places still point to it. Points has
        // no destructor code of its own, so the clearing comes with its base class, and a new
        // place that stores a listener needs the same treatment.
        Points listener;
        wall->setDelegate(&listener);
        QMSystem::setRateAppDelegate(&listener);
    }
    EXPECT_EQ(wall->getDelegate(), nullptr);
    EXPECT_EQ(QMSystem::getRateAppDelegate(), nullptr);
}
