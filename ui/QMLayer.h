#pragma once

#include "engine/base/Geometry.h"
#include "engine/builder/BuilderMemberVariableAssigner.h"
#include "engine/builder/BuilderSelectorResolver.h"
#include "engine/builder/NodeLoaderListener.h"
#include "engine/scene/LayerColor.h"

#include <string>
#include <vector>

namespace engine {
class DrawNode;
class Layer;
class Sprite;
class Touch;
}

// Base of the game's own layers and of the UI kit's widgets: a colour layer
// that takes one-at-a-time touches at priority -128 (not swallowing unless
// asked) and releases the sprite-frame files and animations it took. It is
// also the owner of the UI-builder files it reads: it resolves their
// selectors, takes their members and hears when they are loaded.
class QMLayer : public engine::LayerColor,
                public engine::BuilderSelectorResolver,
                public engine::BuilderMemberVariableAssigner,
                public engine::NodeLoaderListener {
public:
    [[nodiscard]] static QMLayer* create();

    QMLayer();
    ~QMLayer() override;
    [[nodiscard]] bool init() override;

    // Takes effect at the next registration with the touch dispatch.
    void setSwallowsTouches(bool swallows) { m_swallowsTouches = swallows; }
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // World rectangle that a touch must also hit; the zero rectangle means none.
    void setTouchRect(const engine::Rect& rect) { m_touchRect = rect; }
    const engine::Rect& getTouchRect() const { return m_touchRect; }
    // Kept alive as long as the layer.
    void setOwnedObject(engine::Ref* object);
    engine::Ref* getOwnedObject() const { return m_ownedObject; }

    void registerWithTouchDispatcher() override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // In the content rectangle (and the touch rectangle when one is set);
    // scale and rotation act through the conversion.
    bool isTouchInside(engine::Touch* touch) const;
    // Takes the touch over from every other targeted handler that had it,
    // cancelling it for them.
    void claimTouch(engine::Touch* touch);
    void unclaimTouch(engine::Touch* touch);

    // Sprite-frame files kept loaded while the layer lives.
    void use(const std::string& fileName);
    // Never released by any layer.
    void useForever(const std::string& fileName);
    void useAnimation(const char* frameNameFormat, int first, int last, float delayPerFrame, const char* animationName,
                      bool pingPong = false, bool reverse = false);
    const std::vector<std::string>& getUsedResources() const { return m_usedResources; }
    const std::vector<std::string>& getUsedAnimations() const { return m_usedAnimations; }

    // A UI-builder file read with this layer as owner: the root when it is
    // of the asked kind, else null. The first takes percentages of the
    // parent size, the second of the design resolution.
    engine::Layer* readLayerFromUIFile(const std::string& fileName, const engine::Size& parentSize);
    engine::Layer* readLayerFromUIFile(const std::string& fileName);
    engine::Sprite* readSpriteFromUIFile(const std::string& fileName);

    // As owner: no selector resolves, every member is taken (and nothing
    // kept), loading needs nothing more. Subclasses answer for their own.
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* selectorName) override;
    engine::Control::Handler onResolveControlSelector(engine::Ref* target, const char* selectorName) override;
    bool onAssignMember(engine::Ref* target, const char* memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void setDebugDraw();
    engine::DrawNode* getDebugDrawNode() const { return m_debugDrawNode; }

protected:
    bool m_swallowsTouches = false;
    engine::Rect m_touchRect;
    engine::RefPtr<engine::Ref> m_ownedObject;
    std::vector<std::string> m_usedResources;
    std::vector<std::string> m_usedAnimations;
    engine::DrawNode* m_debugDrawNode = nullptr;
};
