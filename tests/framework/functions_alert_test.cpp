/*
 * Follows an alert from the text sent to Java to the answer that comes back through "QMAlert". At
 * most one alert with a target is pending: it keeps its target alive, a new one replaces it, and
 * the first answer uses it up. Answers are delivered by deliver(), so a test opens an alert, fires
 * an answer, drains and then looks at the target's journal.
 */
#include "bridge_support.h"

#include "framework/QMFunctions.h"

using bridgetest::BridgeTest;
using bridgetest::Target;

namespace {

using AlertTest = BridgeTest;

// Opens the next alert from inside the answer of the first.
class ChainTarget : public Target {
public:
    using Target::Target;
    // Runs while the first answer is still being handled. The pending alert must be cleared before
    // this call, or clearing it afterwards would wipe out the one opened here.
    void onFirst(bool ok)
    {
        note(ok ? "first 1" : "first 0");
        QMAlert("second", "msg", "Ok", nullptr, this, qmalert_selector(ChainTarget::onAnswer));
    }
};

} // namespace

TEST_F(AlertTest, SendsTitleMessageAndButtons)
{
    // A null second button leaves its field out instead of sending an empty one, and signs inside
    // the message are widened so that they cannot split it. Without a target nothing becomes
    // pending.
    QMAlert("您现在是2G/3G网络环境", "现在上传###视频", "暂时不上传", "土豪不怕", nullptr, nullptr);
    QMAlert("t", "m", "only", nullptr, nullptr, nullptr);
    EXPECT_EQ(m_fake.invokes("QMAlert"),
              (std::vector<std::string>{"您现在是2G/3G网络环境###现在上传＃＃＃视频###暂时不上传###土豪不怕",
                                        "t###m###only"}));
    EXPECT_FALSE(QMAlertIsPending());
}

TEST_F(AlertTest, EachRequestIsAnsweredOnce)
{
    struct Case {
        const char* answer;
        const char* seen;
    };
    // Only the exact text "Ok" counts as yes. The second answer fired below finds no pending
    // alert, so the journal keeps a single line.
    for (const Case& c : {Case{"Ok", "answer 1"}, Case{"ok", "answer 0"}, Case{"Cancel", "answer 0"}}) {
        std::vector<std::string> journal;
        auto* target = new Target(&journal);
        QMAlert("t", "m", "Ok", "No", target, qmalert_selector(Target::onAnswer));
        m_fake.fireCallC("QMAlert", c.answer);
        m_fake.fireCallC("QMAlert", "Ok");
        deliver();
        EXPECT_EQ(journal, std::vector<std::string>{c.seen}) << c.answer;
        EXPECT_FALSE(QMAlertIsPending());
        target->release();
    }
}

TEST_F(AlertTest, PendingTargetStaysAliveUntilAnswered)
{
    std::vector<std::string> journal;
    bool gone = false;
    auto* target = new Target(&journal, &gone);
    QMAlert("t", "m", "Ok", "No", target, qmalert_selector(Target::onAnswer));
    // Gives up the test's own reference; the pending alert holds the last one until its answer is
    // delivered.
    target->release(); // the screen that asked has gone
    EXPECT_FALSE(gone);

    m_fake.fireCallC("QMAlert", "Ok");
    deliver();
    EXPECT_EQ(journal, std::vector<std::string>{"answer 1"});
    EXPECT_TRUE(gone);
}

TEST_F(AlertTest, NewAlertReplacesThePendingOne)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    bool firstGone = false;
    auto* a = new Target(&first, &firstGone);
    auto* b = new Target(&second);
    QMAlert("t", "m", "Ok", nullptr, a, qmalert_selector(Target::onAnswer));
    // The pending alert is now the sole owner of a, so replacing it destroys a at once, without
    // calling its selector.
    a->release();
    QMAlert("t", "m", "Ok", nullptr, b, qmalert_selector(Target::onAnswer));
    EXPECT_TRUE(firstGone);

    m_fake.fireCallC("QMAlert", "Ok");
    deliver();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"answer 1"});
    b->release();
}

TEST_F(AlertTest, AnswerMayOpenTheNextAlert)
{
    std::vector<std::string> journal;
    auto* target = new ChainTarget(&journal);
    QMAlert("first", "msg", "Ok", "No", target, qmalert_selector(ChainTarget::onFirst));
    m_fake.fireCallC("QMAlert", "No");
    deliver();
    EXPECT_TRUE(QMAlertIsPending());
    m_fake.fireCallC("QMAlert", "Ok");
    deliver();
    EXPECT_EQ(journal, (std::vector<std::string>{"first 0", "answer 1"}));
    target->release();
}
