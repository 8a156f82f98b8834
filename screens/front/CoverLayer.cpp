/*
 * Joins the backdrop, the menu and the exit layer into one screen and leads from it to the main
 * screen. The backdrop and the menu are shown and hidden together, but only the menu reports
 * completion. Its start event runs the exit animation first, and the completion of that animation
 * replaces the scene.
 */
#include "screens/front/CoverLayer.h"

#include "screens/front/ExitLayer.h"
#include "screens/front/MainBackgroundLayer.h"
#include "screens/main/MainScene.h"

#include "ui/CallLambda.h"
#include "framework/QMSound.h"

#include "game/Analyse.h"
#include "game/Analysis.h"

#include "framework/QMMessageManager.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/platform/Log.h"

using namespace engine;

CoverLayer* CoverLayer::create() { return createAutoreleased<CoverLayer>(); }

bool CoverLayer::init()
{
    if (!Layer::init())
        return false;
    m_background = MainBackgroundLayer::create();
    m_menu = CoverMenuLayer::create();
    m_exitLayer = ExitLayer::create();
    // The three children are used later without null tests, so init fails if one of them is
    // missing.
    if (!m_background || !m_menu || !m_exitLayer)
        return false;
    addChild(m_background, 0);
    m_menu->addEventListener([this](Ref* sender, CoverMenuLayer::EventType event) { onCoverMenuEvent(sender, event); });
    addChild(m_menu, 0);
    addChild(m_exitLayer, kExitLayerZ);
    return true;
}

void CoverLayer::onEnter()
{
    Layer::onEnter();
    runAction(Sequence::create(DelayTime::create(1.0f),
                               CallLambda::create([] { QMSound::shared()->playMusic(CoverMenuLayer::kTitleMusic); })));
    showIn(nullptr);
    // The message manager is given a plain pointer to this layer; onExit takes it back with the
    // same three arguments, so no message is sent to a cover that has left.
    QMMessageManager::shared()->registerObserver(QMMessageEnterForeground, this,
                                                 qmmessage_selector(CoverLayer::onEnterForeground));
}

void CoverLayer::onExit()
{
    QMMessageManager::shared()->unregisterObserver(QMMessageEnterForeground, this,
                                                   qmmessage_selector(CoverLayer::onEnterForeground));
    Layer::onExit();
}

void CoverLayer::showIn(std::function<void()> completion)
{
    m_background->showIn(nullptr);
    // The caller's completion goes to the menu alone, so it runs once and does not wait for the
    // backdrop.
    m_menu->showIn(std::move(completion));
}

void CoverLayer::showOut(std::function<void()> completion)
{
    m_background->showOut(nullptr);
    m_menu->showOut(std::move(completion));
}

void CoverLayer::onCoverMenuEvent(Ref*, CoverMenuLayer::EventType event)
{
    if (event != CoverMenuLayer::StartGame)
        return;
    Analyse::shared()->clickStartGame();
    Analysis::cover_enter_game();
    // The main scene is built only when the menu has faded out, so the work of creating it does
    // not disturb the animation.
    showOut([this] {
        if (MainScene* scene = MainScene::createWithMainLayer()) {
            Director::getInstance()->replaceScene(scene);
            return;
        }
        // Never leave the player on an empty cover.
        log("CoverLayer: the main screen could not be made");
        // showIn also turns the play button's touches back on, which the press had turned off.
        m_menu->showIn(nullptr);
    });
}

void CoverLayer::onEnterForeground(QMMessage*) { QMSound::shared()->playMusic(CoverMenuLayer::kTitleMusic); }
