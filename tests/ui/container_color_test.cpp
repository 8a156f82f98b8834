/*
 * Checks a container that puts a default colour back on the node last given to it each time the
 * enter-foreground message is posted. The tests post that message themselves through the shared
 * message manager and then read the node's colour. The second test also follows the container's
 * lifetime, since its entry as an observer has to go when the container does.
 */
#include "ui_support.h"

#include "ui/ResetColorOnEnterForegroundContainer.h"

#include "framework/QMMessageManager.h"

using namespace engine;

namespace {

using ColorContainer = uitest::UiTest;

void foreground() { QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr); }

TEST_F(ColorContainer, DefaultColourComesBackOnlyOnTheForegroundMessage)
{
    RefPtr<ResetColorOnEnterForegroundContainer> container(ResetColorOnEnterForegroundContainer::create());
    foreground(); // no node yet: nothing to do

    Node* label = Node::create();
    label->setColor(Color3B(10, 20, 30));
    container->addRGBANode(label);
    EXPECT_EQ(label->getParent(), container.get());
    container->setDefaultColor(Color3B(200, 100, 50));
    EXPECT_EQ(label->getColor(), Color3B(10, 20, 30)) << "not applied at once";

    foreground();
    EXPECT_EQ(label->getColor(), Color3B(200, 100, 50));

    // A later node takes over; the first stays a child but is left alone.
    Node* other = Node::create();
    container->addRGBANode(other);
    // Neither node has the default colour now, so the next message shows which one it reaches.
    label->setColor(Color3B::WHITE);
    other->setColor(Color3B::WHITE);
    foreground();
    EXPECT_EQ(label->getColor(), Color3B::WHITE);
    EXPECT_EQ(label->getParent(), container.get());
    EXPECT_EQ(other->getColor(), Color3B(200, 100, 50));
}

TEST_F(ColorContainer, BlackUntilSetAndSilentOnceGone)
{
    RefPtr<ResetColorOnEnterForegroundContainer> container(ResetColorOnEnterForegroundContainer::create());
    Node* label = Node::create();
    container->addRGBANode(label);
    foreground();
    EXPECT_EQ(label->getColor(), Color3B::BLACK);

    // Kept only as an address to look up; it must not be dereferenced after the reset below.
    const engine::Ref* gone = container.get();
    EXPECT_TRUE(QMMessageManager::shared()->isObserving(QMMessageEnterForeground, gone));
    // A frame lets the autorelease pool drop its reference, so that the reset below gives up the
    // last one.
    frames(1);
    container.reset();
    EXPECT_FALSE(QMMessageManager::shared()->isObserving(QMMessageEnterForeground, gone))
        << "a destroyed container must not be reached by the next foreground message";
    foreground();
}

} // namespace
