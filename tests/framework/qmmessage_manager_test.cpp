/*
 * Checks the message bus, where a handler is a target plus a member function registered under an
 * id. Several tests register, unregister or post again from inside a running handler, by way of
 * Listener's hook, and then compare the shared log with the expected calls. Together they fix the
 * rule that a handler added during a dispatch waits until the outermost post has ended, while a
 * removed one is skipped at once. The last test covers messages held back until a flush.
 */
#include "framework/QMMessageManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A handler target whose two member functions log and then run a hook.
class Listener : public engine::Ref {
public:
    Listener(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void onMessage(QMMessage* message)
    {
        // Logged before the hook runs, so calls made from the hook appear after this entry.
        m_log.push_back(m_name + ":" + std::to_string(message->getId()));
        m_lastData = message->getData();
        if (m_hook)
            m_hook(message);
    }
    // Logs only and leaves the hook and m_lastData alone; it serves to tell two functions of one
    // target apart.
    void onOther(QMMessage* message) { m_log.push_back(m_name + ".other:" + std::to_string(message->getId())); }

    std::function<void(QMMessage*)> m_hook;
    void* m_lastData = nullptr;

private:
    std::string m_name;
    // Shared by the listeners of a test, which makes the order between them visible.
    std::vector<std::string>& m_log;
};

const SEL_QMMessage kOnMessage = qmmessage_selector(Listener::onMessage);
const SEL_QMMessage kOnOther = qmmessage_selector(Listener::onOther);

class MessageBus : public ::testing::Test {
protected:
    MessageBus() : a("a", log), b("b", log), c("c", log) { EXPECT_TRUE(bus.init()); }

    QMMessageManager bus;
    // Declared before the listeners, so it exists when they take a reference to it and outlives
    // them.
    std::vector<std::string> log;
    Listener a, b, c;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(MessageBus, HandlersRunInRegistrationOrderPerId)
{
    bus.postMessage(1024, nullptr); // nobody listens
    bus.registerObserver(1024, &b, kOnMessage);
    bus.registerObserver(1025, &c, kOnMessage);
    bus.registerObserver(1024, &a, kOnMessage);
    bus.registerObserver(1024, &a, kOnOther);
    bus.postMessage(1024, nullptr);
    // b registered before a and so runs first; one target with two functions is called twice, and
    // c, under 1025, isn't called.
    EXPECT_EQ(log, (Log{"b:1024", "a:1024", "a.other:1024"}));
}

TEST_F(MessageBus, DataPointerIsHandedOverAsIs)
{
    bus.registerObserver(QMMessageUploadProgress, &a, kOnMessage);
    // The number travels as the pointer value itself, so this pointer must not be dereferenced.
    std::intptr_t percent = 37;
    QMMessage* seen = nullptr;
    a.m_hook = [&](QMMessage* message) {
        seen = message;
        EXPECT_EQ(message->getDataAsInteger(), 37);
    };
    bus.postMessage(QMMessageUploadProgress, reinterpret_cast<void*>(percent));
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(a.m_lastData), 37);
    EXPECT_NE(seen, nullptr);
}

TEST_F(MessageBus, UnregisterRemovesTheFirstMatchingHandlerOnly)
{
    bus.registerObserver(1, &a, kOnMessage);
    bus.registerObserver(1, &a, kOnOther);
    bus.unregisterObserver(1, &a, kOnMessage);
    bus.unregisterObserver(1, &b, kOnMessage); // never registered
    bus.unregisterObserver(2, &a, kOnOther);   // other id
    bus.postMessage(1, nullptr);
    // Only the first of the three calls matches id, target and function together; the other two
    // change nothing.
    EXPECT_EQ(log, (Log{"a.other:1"}));
}

TEST_F(MessageBus, HandlerRegisteredDuringDispatchJoinsAfterIt)
{
    bus.registerObserver(7, &a, kOnMessage);
    a.m_hook = [&](QMMessage*) {
        a.m_hook = nullptr;
        bus.registerObserver(7, &b, kOnMessage);
        bus.postMessage(7, nullptr); // nested: b is not there yet
    };
    bus.postMessage(7, nullptr);
    // One a:7 comes from the outer post and one from the nested post; b, added in between, is left
    // out of both.
    EXPECT_EQ(log, (Log{"a:7", "a:7"}));

    log.clear();
    bus.postMessage(7, nullptr);
    EXPECT_EQ(log, (Log{"a:7", "b:7"}));
}

TEST_F(MessageBus, RegistrationInsideNestedPostWaitsForTheOutermost)
{
    bus.registerObserver(1, &a, kOnMessage);
    bus.registerObserver(2, &b, kOnMessage);
    b.m_hook = [&](QMMessage*) { bus.registerObserver(1, &c, kOnMessage); };
    a.m_hook = [&](QMMessage*) {
        a.m_hook = nullptr;
        bus.postMessage(2, nullptr);  // registers c for id 1 ...
        bus.postMessage(1, nullptr);  // ... which this nested post must not see
    };
    bus.postMessage(1, nullptr);
    // a's hook posts 2, where b logs and registers c. The nested post of 1 then reaches a again
    // but not c, as the outer post of 1 is still running.
    EXPECT_EQ(log, (Log{"a:1", "b:2", "a:1"}));

    log.clear();
    b.m_hook = nullptr;
    bus.postMessage(1, nullptr);
    EXPECT_EQ(log, (Log{"a:1", "c:1"}));
}

TEST_F(MessageBus, HandlerThatUnregistersItselfIsNotCalledByNestedPost)
{
    bus.registerObserver(3, &a, kOnMessage);
    bus.registerObserver(3, &b, kOnMessage);
    a.m_hook = [&](QMMessage*) {
        // Must come before the nested post, which would otherwise call this same hook again
        // without end.
        bus.unregisterObserver(3, &a, kOnMessage);
        bus.postMessage(3, nullptr);
    };
    bus.postMessage(3, nullptr);
    // The first b:3 belongs to the nested post, the second to the outer one as it carries on past
    // a.
    EXPECT_EQ(log, (Log{"a:3", "b:3", "b:3"}));

    log.clear();
    bus.postMessage(3, nullptr);
    EXPECT_EQ(log, (Log{"b:3"}));
}

TEST_F(MessageBus, RemovalOfAHandlerNotYetRunSkipsIt)
{
    bus.registerObserver(4, &a, kOnMessage);
    bus.registerObserver(4, &b, kOnMessage);
    bus.registerObserver(4, &c, kOnMessage);
    a.m_hook = [&](QMMessage*) { bus.unregisterObserver(4, &b, kOnMessage); };
    bus.postMessage(4, nullptr);
    // b's turn was still to come in this dispatch; it is passed over and c behind it still runs.
    EXPECT_EQ(log, (Log{"a:4", "c:4"}));

    // Removed for good, and re-registering afterwards works normally.
    log.clear();
    a.m_hook = nullptr;
    bus.registerObserver(4, &b, kOnMessage);
    bus.postMessage(4, nullptr);
    // b now runs after c: registering again puts it at the end, not back in its old place.
    EXPECT_EQ(log, (Log{"a:4", "c:4", "b:4"}));
}

TEST_F(MessageBus, TargetMayGoAwayAfterUnregisteringDuringDispatch)
{
    auto* doomed = new Listener("doomed", log);
    bus.registerObserver(9, &a, kOnMessage);
    bus.registerObserver(9, doomed, kOnMessage);
    a.m_hook = [&](QMMessage*) {
        // Has to precede the release, since the dispatch under way still has this target ahead of
        // it.
        bus.unregisterObserver(9, doomed, kOnMessage);
        doomed->release();
    };
    bus.postMessage(9, nullptr);
    // Running the hook again would release the same listener a second time.
    a.m_hook = nullptr;
    bus.postMessage(9, nullptr);
    EXPECT_EQ(log, (Log{"a:9", "a:9"}));
}

TEST_F(MessageBus, DelayedMessagesWaitForTheFlush)
{
    bus.registerObserver(5, &a, kOnMessage);
    bus.registerObserver(6, &b, kOnMessage);
    a.m_hook = [&](QMMessage*) { bus.postDelayMessage(6, nullptr); };
    bus.postDelayMessage(5, nullptr);
    EXPECT_TRUE(log.empty());

    bus.flushDelayedMessage();
    EXPECT_EQ(log, (Log{"a:5", "b:6"})); // delayed during the flush, posted in it

    log.clear();
    bus.flushDelayedMessage();
    EXPECT_TRUE(log.empty());
}
