/*
 * Builds a scene around either the cover or the main screen. The cover is created and added here,
 * while the main screen comes from an installed factory that adds the layer itself, so the factory
 * must be set before createWithMainLayer runs. A failed init deletes the scene and gives null.
 */
#include "screens/main/MainScene.h"

#include "screens/front/CoverLayer.h"

#include "engine/platform/Log.h"

#include <utility>

using namespace engine;

namespace {
MainScene::MainLayerFactory& mainLayerFactory()
{
    // A static inside the function is built on first use, so a factory can be installed even while
    // other globals are still being initialised.
    static MainScene::MainLayerFactory factory;
    return factory;
}
} // namespace

void MainScene::setMainLayerFactory(MainLayerFactory factory) { mainLayerFactory() = std::move(factory); }

bool MainScene::hasMainLayerFactory() { return static_cast<bool>(mainLayerFactory()); }

MainScene* MainScene::createWithCoverLayer()
{
    auto* scene = new MainScene();
    if (scene->initWithCoverLayer()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

MainScene* MainScene::createWithMainLayer()
{
    auto* scene = new MainScene();
    if (scene->initWithMainLayer()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool MainScene::initWithCoverLayer()
{
    if (!Scene::init())
        return false;
    m_coverLayer = CoverLayer::create();
    if (!m_coverLayer)
        return false;
    addChild(m_coverLayer);
    return true;
}

bool MainScene::initWithMainLayer()
{
    if (!Scene::init())
        return false;
    if (!mainLayerFactory()) {
        log("MainScene: no main screen is installed");
        return false;
    }
    m_mainLayer = mainLayerFactory()(this);
    return m_mainLayer != nullptr;
}
