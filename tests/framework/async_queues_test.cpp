/*
 * Drives QMAsync and MTNotificationQueue frame by frame and checks what reaches the main loop, in
 * which order and on which frame. Tests queue work, sometimes from a second thread that is joined
 * before any frame is drawn, and frame() then lets the director deliver it on the test's own
 * thread. Workers, nodes and listeners write what they receive into journals. The queues, the
 * director and the notification center are shared objects, so the fixture puts them in a known
 * state around each test.
 */
#include "framework/MTNotificationQueue.h"
#include "framework/QMAsync.h"

#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

class AsyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dropping any earlier queue makes the test's first sharedNotificationQueue() call start
        // empty. That call is also expected to have scheduled postNotifications by itself.
        MTNotificationQueue::destroyNotificationQueue();
        engine::Director::getInstance()->reset();
        // This hangs QMAsync into the frame loop: frame() reaches its queued tasks and its
        // children through the notification node.
        engine::Director::getInstance()->setNotificationNode(QMAsync::shared());
    }
    void TearDown() override
    {
        // Observers capture a raw Listener pointer, and listeners are locals of the test body that
        // are already destroyed here. They must be cleared before anything can post again.
        engine::NotificationCenter::getInstance()->clear();
        MTNotificationQueue::destroyNotificationQueue();
        engine::Director::getInstance()->reset();
    }
    void frame(float dt = 1.0f / 60) { engine::Director::getInstance()->drawFrame(dt); }
};

struct Worker : engine::Ref {
    explicit Worker(Journal* journal) : m_journal(journal) {}
    // The argument is read when the task runs, not when it is queued, so the int behind it must
    // live until that frame.
    void run(void* argument) { m_journal->push_back("task " + std::to_string(*static_cast<int*>(argument))); }
    void runAndQueue(void* argument)
    {
        run(argument);
        QMAsync::shared()->RunInMainLoopOnce(this, qmasync_selector(Worker::run), argument);
    }
    Journal* m_journal;
};

struct VisitedNode : engine::Node {
    explicit VisitedNode(Journal* journal) : m_journal(journal) {}
    void visit() override { m_journal->push_back("visit"); }
    Journal* m_journal;
};

TEST_F(AsyncTest, OneTaskPerFrameInQueueOrderThenTheChildren)
{
    Journal journal;
    Worker worker(&journal);
    engine::RefPtr<VisitedNode> child(new VisitedNode(&journal));
    // new starts the count at one and the RefPtr adds its own, so this release leaves the RefPtr
    // as the test's single owner.
    child->release();
    EXPECT_TRUE(child->init());
    QMAsync::shared()->RunInMainLoopEveryFrame(child.get());
    QMAsync::shared()->RunInMainLoopEveryFrame(child.get()); // hung once only

    int numbers[3] = {0, 1, 2};
    std::thread producer([&] {
        for (int& n : numbers)
            QMAsync::shared()->RunInMainLoopOnce(&worker, qmasync_selector(Worker::run), &n);
    });
    producer.join();

    // Three tasks over four frames: each of the first three frames runs one task and then visits
    // the child, and the fourth finds the queue empty and only visits.
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(journal, (Journal{"task 0", "visit", "task 1", "visit", "task 2", "visit", "visit"}));
    // QMAsync outlives the test, while the child points at the local journal. Left attached, it
    // could be visited later and write into a dead vector.
    child->removeFromParent();
}

TEST_F(AsyncTest, TaskQueuedByARunningTaskRunsOnTheNextFrame)
{
    Journal journal;
    Worker worker(&journal);
    int first = 1;
    int second = 2;
    QMAsync::shared()->RunInMainLoopOnce(&worker, qmasync_selector(Worker::runAndQueue), &first);
    QMAsync::shared()->RunInMainLoopOnce(&worker, qmasync_selector(Worker::run), &second);
    // Running the first task appends another behind the one already waiting, so the queue goes
    // from {1, 2} to {2, 1} and the next two frames log "task 2" and "task 1".
    frame();
    EXPECT_EQ(journal, (Journal{"task 1"}));
    frame();
    frame();
    EXPECT_EQ(journal, (Journal{"task 1", "task 2", "task 1"}));
}

// Counts its live instances; copies are new instances.
struct Token : engine::Ref {
    static int alive;
    explicit Token(std::string value) : text(std::move(value)) { ++alive; }
    ~Token() override { --alive; }
    // The new instance comes back with one reference that belongs to the caller.
    engine::Ref* copy() const override { return new Token(text); }
    std::string text;
};
int Token::alive = 0;

// Keeps the raw object pointers without retaining them, so they may be compared later but not
// followed. Token texts are therefore copied during the callback, while the object is alive.
struct Listener : engine::Ref {
    std::vector<std::pair<std::string, engine::Ref*>> heard;
    std::vector<std::string> texts;
    bool queueAnother = false;
    void hear(const std::string& name, engine::Ref* object)
    {
        heard.emplace_back(name, object);
        if (auto* token = dynamic_cast<Token*>(object))
            texts.push_back(token->text);
        if (queueAnother && name == "first") {
            // Cleared before queueing, so a later "first" does not queue again.
            queueAnother = false;
            MTNotificationQueue::sharedNotificationQueue()->addToNotificationQueue("again", nullptr);
        }
    }
    void listen(const std::string& name)
    {
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this, name](engine::Ref* object) { hear(name, object); }, name);
    }
};

TEST_F(AsyncTest, NotificationsPostAtTheIntervalWithACopyThatIsReleased)
{
    MTNotificationQueue* queue = MTNotificationQueue::sharedNotificationQueue();
    EXPECT_TRUE(engine::Director::getInstance()->getScheduler()->isScheduled(
        schedule_selector(MTNotificationQueue::postNotifications), queue));
    Listener listener;
    listener.listen("first");
    listener.listen("second");
    engine::RefPtr<Token> original(new Token("face"));
    original->release();

    std::thread producer([&] {
        queue->addToNotificationQueue("first", original.get());
        queue->addToNotificationQueue("second", nullptr);
    });
    producer.join();
    // The copy is made while queueing, on the producer thread, so original and copy both exist
    // before any frame.
    EXPECT_EQ(Token::alive, 2);

    frame(1.0f / 120); // half the interval: nothing yet
    EXPECT_TRUE(listener.heard.empty());
    frame(1.0f / 120);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0].first, "first");
    EXPECT_NE(listener.heard[0].second, original.get());
    EXPECT_EQ(listener.texts, std::vector<std::string>{"face"});
    EXPECT_EQ(listener.heard[1].first, "second");
    EXPECT_EQ(listener.heard[1].second, nullptr);
    // The posted copy has been destroyed by now and the original remains.
    EXPECT_EQ(Token::alive, 1);
}

TEST_F(AsyncTest, ObserverQueueingDuringThePostWaitsForTheNextTick)
{
    MTNotificationQueue* queue = MTNotificationQueue::sharedNotificationQueue();
    Listener listener;
    listener.listen("first");
    listener.listen("again");
    listener.queueAnother = true;

    // A caller holding the lock may still queue (the lock is recursive).
    queue->lockBegin();
    queue->addToNotificationQueue("first", nullptr);
    queue->lockEnd();

    // The observer queues "again" while this tick is posting. It must not join the batch being
    // posted, so one entry is heard now and the second on the next frame.
    frame();
    ASSERT_EQ(listener.heard.size(), 1u);
    frame();
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1].first, "again");
}

} // namespace
