/*
 * Counts frames on an interim screen and then hands control to a stored callback. Creation builds
 * the background and the label; the end of the entry transition resets the file-wide counter,
 * starts the per-frame updates and purges the caches. Each update then either picks the next text
 * or stops the updates and runs the callback.
 */
#include "screens/popups/LoadingScene.h"

#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

#include <array>
#include <string>

using namespace engine;

namespace {
int g_counter = -1;

const std::array<std::string, 4>& loadingTexts()
{
    static const std::array<std::string, 4> texts = {"正在载入", "正在载入.", "正在载入..", "正在载入..."};
    return texts;
}
} // namespace

LoadingScene* LoadingScene::create(std::function<void()> completion)
{
    auto* scene = new LoadingScene();
    if (!scene->initWithCompletion(std::move(completion))) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

int LoadingScene::sharedCounter() { return g_counter; }

bool LoadingScene::initWithCompletion(std::function<void()> completion)
{
    if (!Scene::init())
        return false;
    m_completion = std::move(completion);
    Size win = Director::getInstance()->getWinSize();
    Point centre(win.width / 2, win.height / 2);
    m_background = Sprite::create("res/image/ms_bg.png");
    if (m_background) {
        m_background->setPosition(centre);
        addChild(m_background);
    }
    // Left alignment in a fixed 300 by 100 box keeps the words still while dots are added.
    m_label = LabelTTF::create(loadingTexts()[0], "Marker Felt", 40, Size(300, 100), TextHAlignment::Left);
    if (!m_label)
        return false;
    m_label->setPosition(centre);
    m_label->setScale(2);
    addChild(m_label);
    return true;
}

void LoadingScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    // A loading scene that was left before its completion leaves the shared
    // counter mid-way; every scene counts from the start.
    g_counter = -1;
    scheduleUpdate();
    Director::getInstance()->purgeCachedData();
}

void LoadingScene::update(float)
{
    ++g_counter;
    if (g_counter >= kFramesBeforeCompletion) {
        g_counter = -1;
        unscheduleUpdate();
        if (m_completion) {
            // The completion usually replaces this scene: keep it alive until it returns.
            RefPtr<LoadingScene> keep(this);
            auto completion = m_completion;
            completion();
        }
        return;
    }
    // Each text lasts five frames: counts 0 to 4 give index 0, 15 to 19 give index 3. The check
    // above returns at 20, which would give index 4, past the end of the array.
    m_label->setString(loadingTexts()[static_cast<std::size_t>(g_counter / 5)]);
}
