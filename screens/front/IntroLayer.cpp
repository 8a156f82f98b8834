/*
 * Plays the story under a skip label and then replaces the scene with the cover. The skip label
 * does not change scenes itself: it tells the story layer, whose report through
 * onFinishToMainScene makes the switch. init also stops the background music, reports the launch
 * and stores the launched flag.
 */
#include "screens/front/IntroLayer.h"

#include "screens/main/MainScene.h"
#include "screens/front/StoryLayer.h"

#include "game/Analyse.h"
#include "game/Player.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemLabel.h"

using namespace engine;

Scene* IntroLayer::scene()
{
    Scene* scene = Scene::create();
    IntroLayer* layer = IntroLayer::create();
    if (!scene || !layer)
        return nullptr;
    scene->addChild(layer);
    return scene;
}

IntroLayer* IntroLayer::create() { return createAutoreleased<IntroLayer>(); }

bool IntroLayer::init()
{
    if (!Layer::init())
        return false;
    AudioEngine::getInstance()->stopBackgroundMusic();

    m_storyLayer = StoryLayer::create();
    if (m_storyLayer) {
        // Set before onEnter starts the story, so that its end has a listener.
        m_storyLayer->setDelegate(this);
        addChild(m_storyLayer);
    }

    Size win = Director::getInstance()->getWinSize();
    LabelTTF* label = LabelTTF::create("跳过", "黑体", 40);
    auto* skip = MenuItemLabel::create(label, this, menu_selector(IntroLayer::onSkip));
    Menu* menu = Menu::create(skip);
    Size item = skip->getContentSize();
    // Leaves 20 between the label and the right edge: an 80 wide label in a 1136 wide window is
    // centred at x 1076.
    menu->setPosition(Point(win.width - item.width / 2 - 20, item.height + 10));
    addChild(menu, 10);

    Analyse::shared()->launchGame();
    // The flag is read before it is saved; the other way round, firstLaunch would never be
    // reported.
    if (isFirstLaunching()) {
        Analyse::shared()->firstLaunch();
        saveFirstLaunching();
    }
    if (Player::shared()->isFirstTimeLaunch())
        Analyse::shared()->newbieLaunchGame();
    return true;
}

void IntroLayer::onEnter()
{
    Layer::onEnter();
    if (m_storyLayer)
        m_storyLayer->startStory();
}

// A key that was never stored reads as false, which counts as the first launch.
bool IntroLayer::isFirstLaunching() { return !UserDefault::getInstance()->getBoolForKey(kHasLaunchedKey, false); }

void IntroLayer::saveFirstLaunching()
{
    UserDefault::getInstance()->setBoolForKey(kHasLaunchedKey, true);
    // Written out at once, so the flag is kept even if the game is killed during the story.
    UserDefault::getInstance()->flush();
}

void IntroLayer::onSkip(Ref*)
{
    if (m_storyLayer)
        m_storyLayer->onSkip(this);
}

void IntroLayer::onFinishToMainScene() { transToMainScene(); }

void IntroLayer::transToMainScene()
{
    MainScene* cover = MainScene::createWithCoverLayer();
    // Without a cover the running scene is left in place, as there is nothing to replace it with.
    if (!cover) {
        log("IntroLayer: the cover could not be made");
        return;
    }
    Director::getInstance()->replaceScene(cover);
}
