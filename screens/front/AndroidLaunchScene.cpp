/*
 * Runs the launch as a chain of timers and actions. The end of the entry transition starts a
 * one-shot timer, the timer starts the cross-fade, and the action after the second hold asks for
 * the next scene. A stored flag picks that scene, and the chain goes on even if either picture is
 * missing.
 */
#include "screens/front/AndroidLaunchScene.h"

#include "screens/front/IntroLayer.h"
#include "screens/main/MainScene.h"

#include "ui/CallLambda.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

using namespace engine;

namespace {
constexpr const char* kChannelSplash = "res/image/andriod_launch_korvu.png";
constexpr const char* kSecondSplash = "res/image/andriod_launch_image.png";
// Counted from the end of the entry transition, the next scene is requested after about 1 + 0.5 +
// 1 = 2.5 s; the last fade then takes another 0.5 s.
constexpr float kFirstHold = 1.0f;
constexpr float kCrossFade = 0.5f;
constexpr float kSecondHold = 1.0f;
constexpr float kHandOverFade = 0.5f;
} // namespace

AndroidLaunchScene* AndroidLaunchScene::create() { return createAutoreleased<AndroidLaunchScene>(); }

bool AndroidLaunchScene::init()
{
    if (!Scene::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    m_channelSplash = Sprite::create(kChannelSplash);
    if (m_channelSplash) {
        m_channelSplash->setPosition(Point(win.width / 2, win.height / 2));
        addChild(m_channelSplash, 0);
    }
    return true;
}

void AndroidLaunchScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    scheduleOnce(schedule_selector(AndroidLaunchScene::showSecondSplash), kFirstHold);
}

void AndroidLaunchScene::showSecondSplash(float)
{
    if (m_channelSplash)
        m_channelSplash->runAction(FadeTo::create(kCrossFade, 0));

    // Made before the picture is loaded because both paths below end with it, each after 1.5 s.
    auto* handOver = CallLambda::create([this] { transToMainScene(); });
    m_secondSplash = Sprite::create(kSecondSplash);
    if (!m_secondSplash) {
        // A missing picture must not keep the player on the splash.
        runAction(Sequence::create(DelayTime::create(kCrossFade + kSecondHold), handOver));
        return;
    }
    Size win = Director::getInstance()->getWinSize();
    m_secondSplash->setPosition(Point(win.width / 2, win.height / 2));
    m_secondSplash->setOpacity(0);
    // Order -1 puts it under the first splash at 0, which fades away above it while this one fades
    // in.
    addChild(m_secondSplash, -1);
    m_secondSplash->runAction(
        Sequence::create(FadeTo::create(kCrossFade, 255), DelayTime::create(kSecondHold), handOver));
}

void AndroidLaunchScene::transToMainScene()
{
    // A zero delay moves the scene change into a scheduler callback, so the scene is not replaced
    // from inside an action still running on it or its child.
    scheduleOnce(schedule_selector(AndroidLaunchScene::transToScene), 0);
}

void AndroidLaunchScene::transToScene(float)
{
    // The default of false sends a player with no stored flag to the intro; this scene only reads
    // the flag.
    bool launched = UserDefault::getInstance()->getBoolForKey("hasLaunched", false);
    Scene* next = launched ? static_cast<Scene*>(MainScene::createWithCoverLayer()) : IntroLayer::scene();
    if (!next) {
        log("AndroidLaunchScene: the next scene could not be made");
        return;
    }
    Director::getInstance()->replaceScene(TransitionFade::create(kHandOverFade, next));
}
