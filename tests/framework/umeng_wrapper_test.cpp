/*
 * Tests the analytics wrapper against a fake Java side that records the commands sent and supplies
 * the answers. Events go out as single strings, while a config update comes back as a callback
 * whose completion waits for a later frame, so those tests must pump frames before looking at the
 * journal. QMUmeng is one shared object, which is why the fixture resets it after each test.
 */
#include "bridge_support.h"

#include "framework/QMAsync.h"
#include "framework/QMUmeng.h"

#include <string>

using bridgetest::BridgeTest;
using bridgetest::Target;

namespace {

class UmengTest : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // A fresh director has no main-loop node yet.
        engine::Director::getInstance()->setNotificationNode(QMAsync::shared());
    }
    void TearDown() override
    {
        // The completion is dropped first and init() run again, so that a target or version key
        // left by one test does not reach the next.
        QMUmeng::shared()->updateConfigParams(nullptr, nullptr);
        EXPECT_TRUE(QMUmeng::shared()->init());
        BridgeTest::TearDown();
    }
};

} // namespace

TEST_F(UmengTest, EventsSendNameOrNameAndValue)
{
    QMUmeng* umeng = QMUmeng::shared();
    umeng->logEvent("start");
    umeng->logEvent("play", "动物###世界");
    umeng->beginEvent("round");
    umeng->beginEvent("round", "90");
    umeng->endEvent("round");
    umeng->endEvent("round", "90");
    umeng->startLevel("动物");
    umeng->finishLevel("动物");
    umeng->failLevel("动物");

    // "###" separates name from value, so the same characters inside the value are swapped for
    // full-width ones; otherwise the value could be split in the wrong place.
    EXPECT_EQ(m_fake.invokes("QMUmengLogEvent"), (std::vector<std::string>{"start", "play###动物＃＃＃世界"}));
    EXPECT_EQ(m_fake.invokes("QMUmengBeginEvent"), (std::vector<std::string>{"round", "round###90"}));
    EXPECT_EQ(m_fake.invokes("QMUmengEndEvent"), (std::vector<std::string>{"round", "round###90"}));
    for (const char* command : {"QMUmengStartLevel", "QMUmengFinishLevel", "QMUmengFailLevel"})
        EXPECT_EQ(m_fake.invokes(command), std::vector<std::string>{"动物"}) << command;
}

TEST_F(UmengTest, StartSendsNoKey)
{
    QMUmeng::shared()->startWithAppKey("secret-key", nullptr);
    EXPECT_EQ(m_fake.invokes("QMUmengStartWithAppKey"), std::vector<std::string>{""});
}

TEST_F(UmengTest, ConfigCompletionRunsOnALaterFrameEachTime)
{
    std::vector<std::string> journal;
    // The new target starts with one reference, which the test owns and gives up with release() at
    // the end.
    auto* target = new Target(&journal);
    QMUmeng::shared()->updateConfigParams(target, callfuncO_selector(Target::onConfig));
    EXPECT_EQ(m_fake.commands(), std::vector<std::string>{"QMUmengUpdateConfig"});

    m_fake.fireCallC("QMUmengUpdateConfigSuccess");
    deliver();
    EXPECT_TRUE(journal.empty()) << "deferred, not run inside the dispatcher";
    frames(2);
    EXPECT_EQ(journal, std::vector<std::string>{"config"});

    // The completion was registered only once, so a second success shows that it is kept after
    // running.
    m_fake.fireCallC("QMUmengUpdateConfigSuccess");
    frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"config", "config"}));

    // The shared object must let go of the target before the test drops its own reference.
    QMUmeng::shared()->updateConfigParams(nullptr, nullptr);
    target->release();
}

TEST_F(UmengTest, ConfigSuccessWithoutCompletionRunsNothing)
{
    std::vector<std::string> journal;
    auto* target = new Target(&journal);
    QMUmeng::shared()->updateConfigParams(target, callfuncO_selector(Target::onConfig));
    // The later call replaces the earlier completion with none, so the success callback finds
    // nothing to run.
    QMUmeng::shared()->updateConfigParams(nullptr, nullptr);
    m_fake.fireCallC("QMUmengUpdateConfigSuccess");
    frames(3);
    EXPECT_TRUE(journal.empty());
    target->release();
}

TEST_F(UmengTest, ParametersAndChannelAreReadByName)
{
    m_fake.answerInvoke("QMUmengGetConfigParam", [](const std::string& name) {
        // Only one name gets a value, so the empty second answer proves that the requested name
        // reaches the Java side.
        return name == "switcher_3_2" ? std::string("on") : std::string();
    });
    m_fake.answerInvoke("QMUmengGetChannel", "store");
    EXPECT_STREQ(QMUmeng::shared()->getConfigParam("switcher_3_2"), "on");
    EXPECT_STREQ(QMUmeng::shared()->getConfigParam("qmad_3_2"), "");
    EXPECT_STREQ(QMUmeng::shared()->getChannel(), "store");
}

TEST_F(UmengTest, VersionKeyKeepsThirtyOneCharactersAndDecidesReview)
{
    QMUmeng* umeng = QMUmeng::shared();
    EXPECT_FALSE(umeng->isInReview());

    // Of 40 characters 31 are kept.
    umeng->setVersionKey(std::string(40, 'k').c_str());
    EXPECT_EQ(std::string(umeng->getVersionKey()), std::string(31, 'k'));

    umeng->setVersionKey("review_version");
    EXPECT_TRUE(umeng->isInReview()) << "not updated yet";

    umeng->setIsUpdated(true);
    m_fake.answerInvoke("GetSystemInfo", "3.2.0");
    struct Case {
        const char* online;
        bool review;
    };
    // Once updated, the online value is compared with the app's version, 3.2.0 here. Equal text
    // gives true; a different version or an empty answer gives false.
    for (const Case& c : {Case{"3.2.0", true}, Case{"3.1.0", false}, Case{"", false}}) {
        m_fake.answerInvoke("QMUmengGetConfigParam", c.online);
        EXPECT_EQ(umeng->isInReview(), c.review) << c.online;
    }
}
