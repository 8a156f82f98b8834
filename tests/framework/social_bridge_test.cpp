/*
 * Checks the QQ social object in both directions of the Java bridge. Calls on it are read back
 * from the fake as static calls on the manager class, and callbacks fired by method name reach the
 * journal after deliver(). The type that leads every callback picks the object that gets it. That
 * object is shared between cases, so the fixture sets its delegate and empties its user info each
 * time.
 */
#include "bridge_support.h"

#include "framework/QMSocial.h"
#include "framework/QMSocialAndroid.h"
#include "framework/QMSocialDelegate.h"
#include "framework/QMSocialNatives.h"

#include <string>
#include <vector>

using bridgetest::BridgeTest;

namespace {

// Written with slashes, as JNI names classes; the filter on recorded calls compares this text
// exactly.
constexpr const char* kManager = "org/quarrymint/social/QMSocialManager";

// Writes each callback as name, type and result, so a login with result -1 becomes "login 1 -1"
// and one comparison covers both order and values.
struct SocialJournal : QMSocialDelegate {
    std::vector<std::string> lines;
    void onInitFinish(int type, int result) override { note("init", type, result); }
    void onLoginFinish(int type, int result) override { note("login", type, result); }
    void onQueryUserInfoFinish(int type, int result) override { note("info", type, result); }
    void onInviteFinish(int type, int result) override { note("invite", type, result); }
    void note(const char* what, int type, int result)
    {
        lines.push_back(std::string(what) + " " + std::to_string(type) + " " + std::to_string(result));
    }
};

class SocialTest : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // The native callbacks have to be registered before a case can fire one.
        QMRegisterSocialAndOfferWallNatives();
        qq()->setDelegate(&m_journal);
        qq()->setUserInfo({});
    }
    void TearDown() override
    {
        // The journal is a member of the fixture and the QQ object outlives it, so the pointer
        // must not stay behind.
        qq()->setDelegate(nullptr);
        BridgeTest::TearDown();
    }
    static QMSocial* qq() { return getSocialByType(QMSocialTypeQQ); }

    SocialJournal m_journal;
};

TEST_F(SocialTest, OnlyQQHasAnObject)
{
    // Types without an object give null, so a caller must check before using the result.
    EXPECT_EQ(getSocialByType(QMSocialTypeNone), nullptr);
    EXPECT_EQ(getSocialByType(2), nullptr);
    ASSERT_NE(qq(), nullptr);
    EXPECT_EQ(qq(), getSocialByType(1));
    EXPECT_EQ(qq()->getType(), 1);
}

TEST_F(SocialTest, CallsTheManagerWithTheTypeFirst)
{
    // Nothing answers yet: every call is harmless and isLogin is false.
    EXPECT_FALSE(qq()->isLogin());

    m_fake.answer(kManager, "isLogin", host::Value(true));
    qq()->initWithAppId("100371282");
    qq()->login();
    qq()->queryUserInfo();
    qq()->invite();
    EXPECT_TRUE(qq()->isLogin());

    std::vector<host::StaticCall> calls = m_fake.calls();
    std::vector<std::string> seen;
    // Calls to other classes are left out. The second argument is added only where there is one,
    // since most of these methods take the type alone.
    for (const host::StaticCall& call : calls)
        if (call.className == kManager)
            seen.push_back(call.method + call.signature + " " + call.arg(0) + (call.args.size() > 1 ? " " + call.arg(1) : ""));
    // The list opens with the isLogin made before an answer was set: the fake records a call even
    // when nothing answers it. (I)Z takes an int and returns a boolean, V returns nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"isLogin(I)Z 1", "initWithAppId(ILjava/lang/String;)V 1 100371282",
                                              "login(I)V 1", "queryUserInfo(I)V 1", "invite(I)V 1", "isLogin(I)Z 1"}));
}

TEST_F(SocialTest, AnswersReachTheListenerOfTheirType)
{
    m_fake.fire(kManager, "onInitFinish", {1, 0});
    m_fake.fire(kManager, "onLoginFinish", {1, -1});
    m_fake.fire(kManager, "onInviteFinish", {1, 0});
    // No object for type 2: dropped.
    m_fake.fire(kManager, "onLoginFinish", {2, 0});
    m_fake.fire(kManager, "onQueryUserInfoFinish", {2, 0, "x", "y", "z"});
    deliver();
    EXPECT_EQ(m_journal.lines, (std::vector<std::string>{"init 1 0", "login 1 -1", "invite 1 0"}));
}

TEST_F(SocialTest, UserInfoIsTakenOnSuccessAndEmptiedOnFailure)
{
    m_fake.fire(kManager, "onQueryUserInfoFinish", {1, 0, "昵称", "http://q/face.png", "男"});
    deliver();
    EXPECT_EQ(qq()->getUserInfo().texts, (std::array<std::string, 3>{"昵称", "http://q/face.png", "男"}));

    // A short array fills what it has.
    Java_org_quarrymint_social_QMSocialManager_onQueryUserInfoFinish(1, 0, {"only"});
    // The native function was called directly, so no deliver() comes before this check. The two
    // slots past the array's end are emptied and do not keep the picture and third text of the
    // previous answer.
    EXPECT_EQ(qq()->getUserInfo().texts, (std::array<std::string, 3>{"only", "", ""}));

    // Any strings that come with a failing result are dropped: after result 3 the texts are empty,
    // not "a", "b", "c". The delegate is still told, as the last journal line shows.
    m_fake.fire(kManager, "onQueryUserInfoFinish", {1, 3, "a", "b", "c"});
    deliver();
    EXPECT_EQ(qq()->getUserInfo().texts, (std::array<std::string, 3>{"", "", ""}));
    EXPECT_EQ(m_journal.lines, (std::vector<std::string>{"info 1 0", "info 1 0", "info 1 3"}));
}

} // namespace
