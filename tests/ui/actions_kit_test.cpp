/*
 * Checks the small actions of the UI kit: calls, messages, sounds, resizing, shaking and counting
 * labels. Some run on a node in a scene over real frames; others are stepped by drive() through
 * exact progress values, which makes each intermediate result predictable. FakeLabel records the
 * texts it is given, and the fixture's audio object records the effects played, so the tests
 * compare logs and not pictures or sound.
 */
#include "ui_support.h"

#include "ui/CallLambda.h"
#include "ui/PostMessage.h"
#include "ui/QMLabelCountFrom.h"
#include "ui/QMLabelCountFromTo.h"
#include "ui/QMLabelCountFromToWithSoundEffect.h"
#include "ui/QMLabelCountTo.h"
#include "ui/QMPlayEffect.h"
#include "ui/QMSizeTo.h"
#include "ui/Shake.h"

#include "framework/QMMessageManager.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/text/LabelProtocol.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::EndsWith;

namespace {

// Anything with the label text interface counts as a label.
class FakeLabel : public Node, public LabelProtocol {
public:
    // Sets the text directly and not through setString(), so the starting text never appears in
    // the recorded list.
    static FakeLabel* create(const std::string& text)
    {
        auto* label = createAutoreleased<FakeLabel>();
        label->m_text = text;
        return label;
    }
    void setString(const std::string& text) override
    {
        m_text = text;
        texts.push_back(text);
    }
    const std::string& getString() const override { return m_text; }

    std::vector<std::string> texts;

private:
    std::string m_text;
};

// Derives from Ref so that it can be registered on the message bus. It stores the data pointer as
// it came, without reading it.
class Observer : public Ref {
public:
    Observer() = default;
    void onMessage(QMMessage* message)
    {
        ids.push_back(message->getId());
        data.push_back(message->getData());
    }
    std::vector<int> ids;
    std::vector<void*> data;
};

class ActionsKit : public uitest::UiTest {
protected:
    // Drives an action by hand through the given progress values.
    template <class A>
    void drive(A* action, Node* target, std::initializer_list<float> steps)
    {
        // No node runs this action, so the local reference keeps it alive between start and stop.
        // The order matters: the action needs its target before the first update.
        RefPtr<A> keep(action);
        action->startWithTarget(target);
        for (float t : steps)
            action->update(t);
        action->stop();
    }
    // Counts the log entries that begin with "playEffect"; rfind with position 0 is a prefix test.
    // Unlike the effects() list, this log can be cleared in the middle of a test.
    std::size_t effectCalls() const
    {
        std::size_t n = 0;
        for (const auto& call : m_audio->calls())
            n += call.rfind("playEffect", 0) == 0;
        return n;
    }
};

TEST_F(ActionsKit, CallLambdaRunsOnceAndItsCopiesRunTheSameFunction)
{
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    // Kept in a reference because it is copied and reversed after the sequence has finished with
    // it.
    RefPtr<CallLambda> action(CallLambda::create([&calls] { ++calls; }));
    node->runAction(Sequence::create(DelayTime::create(0.02f), action.get()));
    frames(5);
    EXPECT_EQ(calls, 1);

    RefPtr<CallLambda> copy(action->copy());
    // copy() hands over a reference and RefPtr takes its own, so the extra one is dropped here.
    copy->release();
    copy->update(1);
    // The scene ran the function once, the copy once and the reversed action once, which makes 3.
    // Both later runs happen directly through update(), with no target.
    action->reverse()->update(1);
    EXPECT_EQ(calls, 3);

    // An empty function is harmless.
    node->runAction(Sequence::create(DelayTime::create(0.02f), CallLambda::create(nullptr)));
    frames(5);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsKit, PostMessageGoesThroughTheMessageBus)
{
    RefPtr<Observer> observer(new Observer());
    // RefPtr has taken its own reference, so this gives up the one from new and leaves RefPtr as
    // sole owner.
    observer->release();
    QMMessageManager::shared()->registerObserver(4242, observer.get(), qmmessage_selector(Observer::onMessage));
    int payload = 0;
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(PostMessage::create(4242, &payload));
    frames(2);
    // Unregistered before the checks, because a failing ASSERT leaves the test at once and the bus
    // would keep the registration.
    QMMessageManager::shared()->unregisterObserver(4242, observer.get(), qmmessage_selector(Observer::onMessage));
    ASSERT_THAT(observer->ids, ElementsAre(4242));
    EXPECT_EQ(observer->data[0], &payload);
}

TEST_F(ActionsKit, SoundActionsKeepTheirOwnCopyOfTheEffectName)
{
    char name[64];
    std::strcpy(name, "res/sound/Button.mp3");
    RefPtr<QMPlayEffect> play(QMPlayEffect::create(name));
    RefPtr<QMLabelCountFromToWithSoundEffect> count(
        QMLabelCountFromToWithSoundEffect::create(1, 0, 1, name));
    // The caller's text is gone before the actions are reached.
    std::strcpy(name, "freed");

    // Played without a target: this action needs only its stored name.
    play->update(1);
    ASSERT_EQ(m_audio->effects().size(), 1u);
    EXPECT_THAT(m_audio->effects().begin()->second.path, EndsWith("res/sound/Button.mp3"));
    EXPECT_FALSE(m_audio->effects().begin()->second.loop);

    FakeLabel* label = FakeLabel::create("0");
    // Counting from 0 to 1, progress 1 changes the label from "0" to "1", and that single change
    // plays the second effect.
    drive(count.get(), label, {1});
    ASSERT_EQ(m_audio->effects().size(), 2u);
    EXPECT_THAT(m_audio->effects().rbegin()->second.path, EndsWith("res/sound/Button.mp3"));
}

TEST_F(ActionsKit, SizeToMovesTheContentSizeLinearly)
{
    Node* node = Node::create();
    node->setContentSize(Size(100, 10));
    // Half way from 100 x 10 to 200 x 30 is 150 x 20.
    drive(QMSizeTo::create(1, Size(200, 30)), node, {0.5f});
    EXPECT_EQ(node->getContentSize(), Size(150, 20));
}

TEST_F(ActionsKit, ShakeStaysWithinTheGrowingAmplitudeAndReturnsWhenStoppedHalfWay)
{
    Scene* scene = runScene();
    Node* node = Node::create();
    node->setPosition(Point(40, 60));
    scene->addChild(node);

    RefPtr<Shake> probe(Shake::createWithStrength(1, 10, 4));
    probe->startWithTarget(node);
    // The limits scale with progress: at 0.5 they are 10 * 0.5 = 5 across and 4 * 0.5 = 2 up and
    // down. The same progress is repeated so that one small offset does not decide the result.
    for (int i = 0; i < 50; ++i) {
        probe->update(0.5f);
        EXPECT_LE(std::fabs(node->getPositionX() - 40), 5.0f);
        EXPECT_LE(std::fabs(node->getPositionY() - 60), 2.0f);
    }
    probe->stop();
    EXPECT_EQ(node->getPosition(), Point(40, 60));

    // The same promise when a node runs the action: stopping it early must put the node back
    // exactly.
    Action* shake = node->runAction(Shake::create(1, 8));
    frames(30);
    node->stopAction(shake);
    EXPECT_EQ(node->getPosition(), Point(40, 60));
}

TEST_F(ActionsKit, CountsRoundHalvesAwayFromZero)
{
    // The unrounded values are 2.5, -2.5, 1.47, 7.5 and 3. The negative case tells rounding away
    // from zero apart from rounding up, which would give -2.
    struct Case {
        float from, to, t;
        int value;
    } cases[] = {{0, 5, 0.5f, 3}, {0, -5, 0.5f, -3}, {0, 3, 0.49f, 1}, {10, 0, 0.25f, 8}, {0, 3, 1, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(QMLabelCountFromTo::valueAt(c.from, c.to, c.t), c.value) << c.from << "->" << c.to << " at " << c.t;
}

TEST_F(ActionsKit, CountWithSoundTicksOnEveryChangeOnly)
{
    FakeLabel* plain = FakeLabel::create("");
    // The raw values are 0, 0.6, 1.02, 1.5, 2.01 and 3. The plain count writes the label at every
    // step, even when the rounded number has not changed.
    drive(QMLabelCountFromTo::create(1, 0, 3), plain, {0, 0.2f, 0.34f, 0.5f, 0.67f, 1});
    EXPECT_THAT(plain->texts, ElementsAre("0", "1", "1", "2", "2", "3"));

    // Starts at "0", the first value of the count, so the first step changes nothing and makes no
    // sound.
    FakeLabel* ticking = FakeLabel::create("0");
    drive(QMLabelCountFromToWithSoundEffect::create(1, 0, 3, "res/sound/tick.mp3"), ticking,
          {0, 0.2f, 0.34f, 0.5f, 0.67f, 1});
    EXPECT_EQ(ticking->getString(), "3");
    EXPECT_EQ(effectCalls(), 3u) << "0 was shown already; 1, 2 and 3 are changes";

    // A label that showed something else ticks on the first step too.
    m_audio->clearCalls();
    FakeLabel* other = FakeLabel::create("abc");
    drive(QMLabelCountFromToWithSoundEffect::create(1, 0, 3, "res/sound/tick.mp3"), other, {0});
    EXPECT_EQ(effectCalls(), 1u);
}

TEST_F(ActionsKit, CountFromAndToReadTheLabelAtStart)
{
    // The given number is one end and the label's text the other: this counts from 4 up to the
    // label's 10. QMLabelCountTo below works the other way, from the label's 7 down to 2.
    FakeLabel* up = FakeLabel::create("10");
    drive(QMLabelCountFrom::create(1, 4), up, {0, 1});
    EXPECT_THAT(up->texts, ElementsAre("4", "10"));

    FakeLabel* down = FakeLabel::create("7");
    drive(QMLabelCountTo::create(1, 2), down, {0, 1});
    EXPECT_THAT(down->texts, ElementsAre("7", "2"));

    // Text that is not a number is read as 0.
    FakeLabel* word = FakeLabel::create("none");
    drive(QMLabelCountTo::create(1, 2), word, {0});
    EXPECT_THAT(word->texts, ElementsAre("0"));

    // Reversing swaps the two ends and keeps the duration of 2.
    RefPtr<QMLabelCountFromTo> back(QMLabelCountFromTo::create(2, 1, 9)->reverse());
    EXPECT_EQ(back->getFrom(), 9);
    EXPECT_EQ(back->getTo(), 1);
    EXPECT_FLOAT_EQ(back->getDuration(), 2);

    // Not a label: left alone.
    Node* node = Node::create();
    drive(QMLabelCountFromTo::create(1, 0, 3), node, {0.5f});
    drive(QMLabelCountFromToWithSoundEffect::create(1, 0, 3, "res/sound/tick.mp3"), node, {0.5f});
    EXPECT_EQ(effectCalls(), 0u);
}

} // namespace
