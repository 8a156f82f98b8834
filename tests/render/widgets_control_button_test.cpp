/*
 * Presses, drags and releases an injected finger on a ControlButton and compares what it reports
 * and shows with what is expected. makeButton hooks up a handler that writes each event's name
 * into the test's journal, so a whole gesture is checked as one ordered list. The button goes into
 * the scene and a frame is drawn before the first touch; the touch helpers draw a frame of their
 * own, so expectations can follow them directly.
 */
#include "widgets_support.h"

#include "engine/widgets/ControlButton.h"

using namespace engine;
using widgettest::Journal;

namespace {

const char* eventName(Control::EventType event)
{
    // There is no default case, so a compiler that checks enum switches can point out an event
    // without a name.
    switch (event) {
    case Control::TouchDown: return "down";
    case Control::DragInside: return "drag inside";
    case Control::DragOutside: return "drag outside";
    case Control::DragEnter: return "drag enter";
    case Control::DragExit: return "drag exit";
    case Control::TouchUpInside: return "up inside";
    case Control::TouchUpOutside: return "up outside";
    case Control::TouchCancel: return "cancel";
    case Control::ValueChanged: return "value changed";
    }
    return "?";
}

// Nine low bits set, as many as eventName has cases; keep the two in step.
constexpr unsigned kAllEvents = 0x1ff;

// Target for the selector style of callback. The two vectors grow together, one entry a call.
class Listener : public Ref {
public:
    void onClick(Ref* sender, Control::EventType event)
    {
        senders.push_back(sender);
        events.push_back(eventName(event));
    }
    std::vector<Ref*> senders;
    Journal events;
};

class ControlButtonTest : public widgettest::WidgetTest {
protected:
    // A 100 x 60 button centred at (300, 300).
    ControlButton* makeButton(Journal& journal)
    {
        ControlButton* button = ControlButton::create(solid(Color3B::WHITE, 100, 60));
        button->setPreferredSize(Size(100, 60));
        button->setPosition(300, 300);
        // The handler keeps a reference to the journal, so the journal must outlive every touch
        // sent to the button.
        button->addHandlerForControlEvents([&journal](Ref*, Control::EventType e) { journal.push_back(eventName(e)); },
                                           kAllEvents);
        return button;
    }
};

TEST_F(ControlButtonTest, ReportsTheTouchAsItMovesInAndOut)
{
    Journal journal;
    ControlButton* button = makeButton(journal);
    scene()->addChild(button);
    frame();
    ASSERT_EQ(button->getContentSize(), Size(100, 60));

    press(300, 300);
    EXPECT_TRUE(button->isHighlighted());
    move(310, 305);
    // The button spans 250..350 by 270..330. The move that crosses its border reports only the
    // exit; "drag outside" comes with the next move out there.
    move(600, 500);
    EXPECT_FALSE(button->isHighlighted());
    move(610, 500);
    release(610, 500);
    EXPECT_EQ(journal, (Journal{"down", "drag inside", "drag exit", "drag outside", "up outside"}));

    journal.clear();
    press(300, 300);
    move(600, 500);
    // Coming back in reports "drag enter" in place of "drag inside", and the release then counts
    // as inside.
    move(310, 300);
    release(310, 300);
    EXPECT_EQ(journal, (Journal{"down", "drag exit", "drag enter", "up inside"}));
    EXPECT_EQ(button->getState(), Control::StateNormal);
}

TEST_F(ControlButtonTest, CallsTargetsWithTheButtonAsSender)
{
    Journal journal;
    ControlButton* button = makeButton(journal);
    RefPtr<Listener> listener(new Listener());
    // Gives up the reference from new, leaving the RefPtr's own.
    listener->release();
    button->addTargetWithActionForControlEvents(listener.get(), control_selector(Listener::onClick),
                                                Control::TouchUpInside);
    scene()->addChild(button);
    frame();

    tap(300, 300);
    EXPECT_EQ(listener->events, (Journal{"up inside"}));
    ASSERT_EQ(listener->senders.size(), 1u);
    EXPECT_EQ(listener->senders[0], button);

    button->removeTargetWithActionForControlEvents(listener.get(), control_selector(Listener::onClick),
                                                   Control::TouchUpInside);
    // The count staying at 1 shows that the removed target is no longer called.
    tap(300, 300);
    EXPECT_EQ(listener->events.size(), 1u);
}

TEST_F(ControlButtonTest, ZoomsWhilePressedAndReturnsToItsOwnScale)
{
    Journal journal;
    ControlButton* button = makeButton(journal);
    scene()->addChild(button);
    frame();

    press(300, 300);
    // Six frames are 0.1 s, by which time the zoom must have arrived.
    frames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    release(300, 300);
    frames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    button->setScale(0.5f);
    press(300, 300);
    frames(6);
    // 0.5 x 1.1 = 0.55: the zoom multiplies the button's own scale, and the release goes back to
    // 0.5, not to 1.
    EXPECT_FLOAT_EQ(button->getScale(), 0.55f);
    release(300, 300);
    frames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);

    button->setZoomOnTouchDown(false);
    press(300, 300);
    frames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
    release(300, 300);
}

TEST_F(ControlButtonTest, RefusesTouchesWhenHiddenOrDisabled)
{
    Journal journal;
    ControlButton* button = makeButton(journal);
    Node* parent = Node::create();
    parent->addChild(button);
    scene()->addChild(parent);
    frame();

    // One obstacle at a time, each lifted before the next, so every tap is refused for a single
    // reason. The last tap, with none left, proves that the point does hit the button.
    parent->setVisible(false);
    tap(300, 300);
    parent->setVisible(true);
    button->setVisible(false);
    tap(300, 300);
    button->setVisible(true);
    button->setEnabled(false);
    tap(300, 300);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(button->getState(), Control::StateDisabled);

    button->setEnabled(true);
    tap(300, 300);
    EXPECT_EQ(journal, (Journal{"down", "up inside"}));
}

TEST_F(ControlButtonTest, ShowsTheBackgroundOfItsState)
{
    Journal journal;
    ControlButton* button = makeButton(journal);
    Scale9Sprite* normal = button->getBackgroundSprite();
    Scale9Sprite* highlighted = solid(Color3B::RED, 10, 10);
    button->setBackgroundSpriteForState(highlighted, Control::StateHighlighted);
    EXPECT_EQ(highlighted->getContentSize(), Size(100, 60)) << "takes the preferred size";
    scene()->addChild(button);
    frame();

    press(300, 300);
    EXPECT_EQ(button->getBackgroundSprite(), highlighted);
    EXPECT_TRUE(highlighted->isVisible());
    EXPECT_FALSE(normal->isVisible());
    release(300, 300);
    EXPECT_EQ(button->getBackgroundSprite(), normal);
    EXPECT_FALSE(highlighted->isVisible());

    // Without a preferred size the button fits its background to the title.
    button->setPreferredSize(Size::ZERO);
    // makeButton sets no title, so only the margins on both sides remain.
    EXPECT_EQ(button->getContentSize(), Size(2 * ControlButton::kDefaultMarginH, 2 * ControlButton::kDefaultMarginV));
}

} // namespace
