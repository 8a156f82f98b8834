/*
 * Passes the back key on to QMAd as a quit request and runs a yes/no box that scales in and out.
 * There is no separate open or closed flag: the box's tagged actions are the state, and showIn and
 * showOut both return while either runs. The menu takes touches only after the box has fully grown
 * and loses them before it shrinks. Yes ends the director, No shrinks the box away.
 */
#include "screens/front/ExitLayer.h"

#include "video/VideoManager.h"

#include "ui/CallLambda.h"
#include "ui/QMTouchableSpriteSimple.h"

#include "framework/QMAd.h"
#include "framework/QMFunctions.h"

#include "engine/actions/Eases.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"

#include <utility>

using namespace engine;

ExitLayer* ExitLayer::create() { return createAutoreleased<ExitLayer>(); }

bool ExitLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();

    m_touchArea = QMTouchableSpriteSimple::touchableLayerWithSize(win, 1, nullptr, nullptr);
    if (!m_touchArea)
        return false;
    m_touchArea->ignoreAnchorPointForPosition(true);
    m_touchArea->setSwallowsTouches(true);
    // Starts off, because this area spans the window and swallows touches; left on, it would block
    // the screen below while the dialog is hidden.
    m_touchArea->setTouchEnabled(false);
    addChild(m_touchArea);

    m_box = Sprite::create("res/image/tp_exit_bg.png");
    if (m_box) {
        m_box->setPosition(QMMiddlePos(m_touchArea));
        addChild(m_box);
        auto* yes = MenuItemImage::create("res/image/tp_exit_yes_normal.png", "res/image/tp_exit_yes_selected.png",
                                          this, menu_selector(ExitLayer::onYesButtonTouch));
        auto* no = MenuItemImage::create("res/image/tp_exit_no_normal.png", "res/image/tp_exit_no_selected.png", this,
                                         menu_selector(ExitLayer::onNoButtonTouch));
        // Both buttons or none: if one picture fails to load, an empty menu is made, so the lines
        // below still have a menu to work on.
        m_menu = (yes && no) ? Menu::create(yes, no) : Menu::create();
        m_menu->alignItemsHorizontallyWithPadding(50);
        m_menu->setTouchEnabled(false);
        // The menu is the box's child, so it scales with it, and the position is in the box's own
        // coordinates, 100 below its middle.
        m_menu->setPosition(QMMiddlePos(m_box) + Point(0, -100));
        m_box->addChild(m_menu);
    }

    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    setVisible(false);
    setKeypadEnabled(true);
    return true;
}

void ExitLayer::keyBackClicked() { QMAd::shared()->onGameExit(); }

bool ExitLayer::isAnimating() const
{
    // A finished action leaves its node, so a tag is found only while that animation still runs.
    return m_box && (m_box->getActionByTag(kShowInTag) || m_box->getActionByTag(kShowOutTag));
}

void ExitLayer::showIn()
{
    if (!m_box || isAnimating())
        return;
    setVisible(true);
    m_box->setScale(0);
    Action* show = Sequence::create(EaseBackOut::create(ScaleTo::create(0.3f, 1)), CallLambda::create([this] {
                                        if (m_menu)
                                            m_menu->setTouchEnabled(true);
                                        m_touchArea->setTouchEnabled(true);
                                    }));
    // The tag sits on the whole sequence, so isAnimating covers the closing callback as well as
    // the scaling.
    show->setTag(kShowInTag);
    m_box->runAction(show);
    setTouchEnabled(true);
}

void ExitLayer::showOut()
{
    if (!m_box || isAnimating())
        return;
    if (m_menu)
        m_menu->setTouchEnabled(false);
    Action* hide = Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 0)), CallLambda::create([this] {
                                        m_touchArea->setTouchEnabled(false);
                                        // Hidden only after the shrink, which could not be seen
                                        // otherwise.
                                        setVisible(false);
                                    }));
    hide->setTag(kShowOutTag);
    m_box->runAction(hide);
    setTouchEnabled(false);
}

void ExitLayer::onYesButtonTouch(Ref*)
{
    if (m_menu)
        m_menu->setTouchEnabled(false);
    Director::getInstance()->end();
}

void ExitLayer::onNoButtonTouch(Ref*)
{
    if (m_menu)
        m_menu->setTouchEnabled(false);
    showOut();
}

void ExitLayer::onUploadingAlertDown(bool cancelled)
{
    if (cancelled)
        return;
    VideoManager::shared()->stopUpload();
    // A delay of 0 opens the dialog on a later scheduler pass, not inside the alert's callback.
    scheduleOnce(schedule_selector(ExitLayer::showInLater), 0);
}

void ExitLayer::showInLater(float) { showIn(); }
