#pragma once

#include "engine/scene/Scene.h"

#include <functional>

class CoverLayer;
class MainLayer;

// The hub scene: it holds either the cover or the main screen. Every move
// between them builds a new MainScene; scenes are replaced, never stacked.
class MainScene : public engine::Scene {
public:
    // Makes the main screen and adds it to the scene as a child; null fails
    // the scene. The main screen's module installs it once at start, so this
    // scene needs nothing of the main screen but its name.
    using MainLayerFactory = std::function<MainLayer*(engine::Scene* scene)>;
    static void setMainLayerFactory(MainLayerFactory factory);
    static bool hasMainLayerFactory();

    // Null when initialisation fails.
    [[nodiscard]] static MainScene* createWithCoverLayer();
    [[nodiscard]] static MainScene* createWithMainLayer();

    [[nodiscard]] virtual bool initWithCoverLayer();
    [[nodiscard]] virtual bool initWithMainLayer();

    // Null while the scene holds the cover.
    MainLayer* getMainLayer() const { return m_mainLayer; }
    // Null while the scene holds the main screen.
    CoverLayer* getCoverLayer() const { return m_coverLayer; }

private:
    CoverLayer* m_coverLayer = nullptr; // children
    MainLayer* m_mainLayer = nullptr;
};
