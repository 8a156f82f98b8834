/*
 * Wraps a node in a window-sized popup that opens and closes by animation. Initialisation takes
 * the node over and adds it above a mask; entering the scene starts showIn unless that is turned
 * off, and a tap on the mask leads to showOut, which removes the popup. The mask's touches are
 * turned on at the end of the opening and off at the start of the closing. Tags on the two
 * sequences mark an animation in progress.
 */
#include "ui/PopupWindow.h"

#include "ui/CallLambda.h"
#include "ui/QMTouchableSpriteSimple.h"

#include "framework/QMFunctions.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

#include <algorithm>

using namespace engine;

PopupWindow* PopupWindow::create(Node* contentNode)
{
    auto* popup = new PopupWindow();
    if (!popup->initWithContentNode(contentNode)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool PopupWindow::initWithContentNode(Node* contentNode)
{
    if (!Node::init() || !contentNode)
        return false;
    Size win = QMWinSize();
    setContentSize(win);
    setAnchorPoint(Point(0, 0));
    ignoreAnchorPointForPosition(true);

    m_mask = QMTouchableSpriteSimple::touchableLayerWithSize(win, 0, this, qmtouch_selector(PopupWindow::onMaskTouch));
    if (!m_mask)
        return false;
    m_mask->ignoreAnchorPointForPosition(true);
    m_mask->setSwallowsTouches(true);
    // Off until the opening ends, so a tap cannot close a popup that is still growing.
    m_mask->setTouchEnabled(false);
    addChild(m_mask);

    m_contentNode = contentNode;
    // Kept because showIn starts from scale 0 and needs the node's own scale to grow back to: a
    // node at 0.8 springs to 0.8, not 1.
    m_contentScale = contentNode->getScale();
    // Its old parent may hold the only reference: keep it across the move.
    RefPtr<Node> keep(contentNode);
    if (contentNode->getParent())
        contentNode->removeFromParentAndCleanup(true);
    contentNode->setAnchorPoint(Point(0.5f, 0.5f));
    contentNode->setPosition(Point(win.width / 2, win.height / 2));
    addChild(contentNode);
    return true;
}

std::uint8_t PopupWindow::maskOpacityByte() const
{
    // 191.25 becomes 191; clamping first keeps values such as 300 within what a byte can hold.
    return static_cast<std::uint8_t>(std::clamp(m_maskOpacity, 0.0f, 255.0f));
}

void PopupWindow::onEnter()
{
    Node::onEnter();
    // Runs on each entry, so a popup put back into a scene opens again.
    if (m_autoShowIn)
        showIn([] {});
}

void PopupWindow::showIn(std::function<void()> completion)
{
    if (getActionByTag(kShowInTag))
        return;
    m_mask->setOpacity(0);
    m_mask->runAction(FadeTo::create(kDuration, maskOpacityByte()));
    m_contentNode->setScale(0);
    m_contentNode->runAction(EaseBackOut::create(ScaleTo::create(kDuration, m_contentScale)));

    QMTouchableSpriteSimple* mask = m_mask;
    Action* sequence = Sequence::create(DelayTime::create(kDuration), CallLambda::create([mask, completion] {
                                            mask->setTouchEnabled(true);
                                            if (completion)
                                                completion();
                                        }));
    sequence->setTag(kShowInTag);
    runAction(sequence);
}

void PopupWindow::showOut(std::function<void()> completion)
{
    if (getActionByTag(kShowOutTag))
        return;
    // Further taps must not reach a popup on its way out.
    m_mask->setTouchEnabled(false);
    m_mask->setOpacity(maskOpacityByte());
    m_mask->runAction(FadeTo::create(kDuration, 0));
    m_contentNode->setScale(m_contentScale);
    m_contentNode->runAction(EaseBackIn::create(ScaleTo::create(kDuration, 0)));

    // Removal waits for the fade and the shrink, which last just as long as the delay.
    Action* sequence = Sequence::create(DelayTime::create(kDuration), RemoveSelf::create(true),
                                        CallLambda::create([completion] {
                                            if (completion)
                                                completion();
                                        }));
    sequence->setTag(kShowOutTag);
    runAction(sequence);
}

void PopupWindow::onMaskTouch(Ref*)
{
    if (m_enableMaskTouch)
        showOut([] {});
}
