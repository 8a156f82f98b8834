/*
 * Ties touches, shared resources and builder files to the life of one layer. Names passed to use
 * and useAnimation are recorded, and the destructor gives them back; useForever records nothing.
 * Touch claims go through the shared dispatcher's handlers, so claimTouch can take a touch from
 * other widgets, but the layer gains it only if it has a handler there itself. The read methods
 * share one helper that checks the kind of the root.
 */
#include "ui/QMLayer.h"

#include "framework/QMFunctions.h"
#include "framework/QMResource.h"

#include "engine/actions/AnimationCache.h"
#include "engine/builder/NodeGraphReader.h"
#include "engine/builder/NodeLoaderLibrary.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchHandler.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

QMLayer* QMLayer::create() { return createAutoreleased<QMLayer>(); }

QMLayer::QMLayer() { m_touchPriority = -128; }

QMLayer::~QMLayer()
{
    // The list keeps duplicates, so a file taken twice through use is also given back twice.
    for (const std::string& file : m_usedResources)
        QMResource::shared()->unuseResource(file);
    for (const std::string& name : m_usedAnimations)
        AnimationCache::getInstance()->removeAnimation(name);
    // This comes last so that textures held only by the frames and animations released above can
    // go in the same pass.
    TextureCache::getInstance()->removeUnusedTextures();
}

bool QMLayer::init()
{
    if (!LayerColor::init())
        return false;
    m_debugDrawNode = DrawNode::create();
    // The order of 10 draws the debug outline over children added with a lower one.
    addChild(m_debugDrawNode, 10);
    return true;
}

void QMLayer::setOwnedObject(Ref* object) { m_ownedObject = object; }

void QMLayer::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

// Declines the touch by default. A subclass that wants the later touch calls overrides this and
// returns true.
bool QMLayer::touchBegan(Touch*) { return false; }
void QMLayer::touchMoved(Touch*) {}
void QMLayer::touchEnded(Touch*) {}
void QMLayer::touchCancelled(Touch*) {}

bool QMLayer::isTouchInside(Touch* touch) const
{
    if (!touch)
        return false;
    Point world = touch->getLocation();
    // This rectangle is in world coordinates, so it is tested before the conversion below.
    if (!(m_touchRect == Rect::ZERO) && !m_touchRect.containsPoint(world))
        return false;
    // The content rectangle is in the layer's own units. With a layer 100 wide drawn at scale 2, a
    // touch 150 world units right of its left edge converts to 75 and counts as inside.
    Point local = convertToNodeSpace(world);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

void QMLayer::claimTouch(Touch* touch)
{
    if (!touch)
        return;
    // The cancel callbacks below can drop the last outside reference to the touch or to this
    // layer, so both are held until the loop ends.
    RefPtr<Touch> keepTouch(touch);
    RefPtr<QMLayer> keepSelf(this);
    TargetedTouchDelegate* self = this;
    for (TouchHandler* handler : Director::getInstance()->getTouchDispatcher()->getTargetedHandlers()) {
        TargetedTouchDelegate* delegate = handler->getTargetedDelegate();
        if (delegate == self) {
            // Claiming again is skipped when the layer already has the touch, so repeated calls do
            // no harm.
            if (!handler->claims(touch))
                handler->claimTouch(touch);
        } else if (delegate && handler->claims(touch)) {
            // Its cancel may remove the widget: keep it until we are done.
            RefPtr<Ref> keepOther(dynamic_cast<Ref*>(delegate));
            // The claim is dropped before the callback runs. If the callback leads to another
            // claimTouch, this handler no longer counts as a holder and is not cancelled twice.
            handler->unclaimTouch(touch);
            delegate->touchCancelled(touch);
        }
    }
}

void QMLayer::unclaimTouch(Touch* touch)
{
    // A layer without a handler in the dispatcher has nothing to give up, and the call does
    // nothing.
    if (TouchHandler* handler = Director::getInstance()->getTouchDispatcher()->findHandler(
            static_cast<TargetedTouchDelegate*>(this)))
        handler->unclaimTouch(touch);
}

void QMLayer::use(const std::string& fileName)
{
    m_usedResources.push_back(fileName);
    QMResource::shared()->useResource(fileName);
}

void QMLayer::useForever(const std::string& fileName) { QMResource::shared()->useResource(fileName); }

void QMLayer::useAnimation(const char* frameNameFormat, int first, int last, float delayPerFrame,
                           const char* animationName, bool pingPong, bool reverse)
{
    QMMakeCachedAnimation(frameNameFormat, first, last, delayPerFrame, animationName, pingPong, reverse);
    // Without a name there is nothing to remove from the cache later, so only named animations are
    // recorded.
    if (animationName)
        m_usedAnimations.emplace_back(animationName);
}

void QMLayer::setDebugDraw()
{
    // The node exists only after init has succeeded.
    if (!m_debugDrawNode)
        return;
    // The outline uses the content size at the time of the call and does not follow later
    // resizing.
    float w = m_contentSize.width;
    float h = m_contentSize.height;
    Point corners[4] = {Point(0, 0), Point(w, 0), Point(w, h), Point(0, h)};
    m_debugDrawNode->drawPolygon(corners, 4, Color4F(0, 0, 1, 0.5f), 1, Color4F(1, 0, 1, 1));
}

namespace {

// A reader on the shared library with the layer as owner; the reader goes
// when the call returns, the autoreleased root stays for the caller.
template <class Kind>
Kind* readUIFile(QMLayer* owner, const std::string& fileName, const Size* parentSize)
{
    RefPtr<NodeGraphReader> reader(NodeGraphReader::create(NodeLoaderLibrary::getInstance(), owner, owner, owner));
    if (!reader)
        return nullptr;
    Node* root = parentSize ? reader->readNodeGraphFromFile(fileName, owner, *parentSize)
                            : reader->readNodeGraphFromFile(fileName, owner);
    // A root of another kind gives null here, just as a failed read does.
    return dynamic_cast<Kind*>(root);
}

} // namespace

Layer* QMLayer::readLayerFromUIFile(const std::string& fileName, const Size& parentSize)
{
    return readUIFile<Layer>(this, fileName, &parentSize);
}

Layer* QMLayer::readLayerFromUIFile(const std::string& fileName) { return readUIFile<Layer>(this, fileName, nullptr); }

Sprite* QMLayer::readSpriteFromUIFile(const std::string& fileName)
{
    return readUIFile<Sprite>(this, fileName, nullptr);
}

SEL_MenuHandler QMLayer::onResolveMenuItemSelector(Ref*, const char*) { return nullptr; }

Control::Handler QMLayer::onResolveControlSelector(Ref*, const char*) { return nullptr; }

bool QMLayer::onAssignMember(Ref*, const char*, Node*) { return true; }

void QMLayer::onNodeLoaded(Node*, NodeLoader*) {}
