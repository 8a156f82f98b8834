#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class Array;
class Camera;
class GLProgram;
class Scheduler;
class Touch;

// Member function of a Ref called by timers: (target->*selector)(dt).
using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(SELECTOR) static_cast<::engine::SEL_SCHEDULE>(&SELECTOR)

// A node's camera: a pure rotation at rest (eye on the z axis), applied after
// the node's own transform, about its anchor, and inherited by its children.
class Camera {
public:
    static constexpr float kDefaultZEye = 1.1920929e-07f; // FLT_EPSILON

    void restore();
    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }

    void setEyeXYZ(float x, float y, float z);
    void setCenterXYZ(float x, float y, float z);
    void setUpXYZ(float x, float y, float z);
    void getEyeXYZ(float* x, float* y, float* z) const;
    void getCenterXYZ(float* x, float* y, float* z) const;
    void getUpXYZ(float* x, float* y, float* z) const;
    static float getZEye() { return kDefaultZEye; }

    // The look-at matrix of eye, centre and up.
    Mat4 getViewMatrix() const;

private:
    Vec3 m_eye{0, 0, kDefaultZEye};
    Vec3 m_center{0, 0, 0};
    Vec3 m_up{0, 1, 0};
    bool m_dirty = false;
};

// A node of the scene graph. Children are kept in z-order, then order of
// arrival; negative z draws before the parent. Position places the anchor
// point (the bottom-left corner when the anchor is ignored for position);
// scale and rotation (degrees, clockwise) are about the anchor.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    [[nodiscard]] static Node* create();
    Node();
    ~Node() override;
    [[nodiscard]] virtual bool init();

    // --- children ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    Array* getChildren() const { return m_children; }
    unsigned getChildrenCount() const;
    Node* getParent() const { return m_parent; }
    virtual void setParent(Node* parent) { m_parent = parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child);
    virtual void removeChild(Node* child, bool cleanup);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Counts as a new arrival among children of the same z.
    virtual void reorderChild(Node* child, int zOrder);
    // Children in drawing order (z, then arrival).
    virtual void sortAllChildren();

    int getTag() const { return m_tag; }
    virtual void setTag(int tag) { m_tag = tag; }
    int getZOrder() const { return m_zOrder; }
    virtual void setZOrder(int zOrder);
    unsigned getOrderOfArrival() const { return m_orderOfArrival; }
    void setOrderOfArrival(unsigned order) { m_orderOfArrival = order; }
    float getVertexZ() const { return m_vertexZ; }
    virtual void setVertexZ(float z) { m_vertexZ = z; }

    // --- geometry ---
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    void getPosition(float* x, float* y) const { *x = m_position.x; *y = m_position.y; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }

    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotationX; }
    virtual void setRotationX(float degrees);
    float getRotationX() const { return m_rotationX; }
    virtual void setRotationY(float degrees);
    float getRotationY() const { return m_rotationY; }

    virtual void setScale(float scale);
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float scale);
    float getScaleX() const { return m_scaleX; }
    virtual void setScaleY(float scale);
    float getScaleY() const { return m_scaleY; }
    virtual void setSkewX(float degrees);
    float getSkewX() const { return m_skewX; }
    virtual void setSkewY(float degrees);
    float getSkewY() const { return m_skewY; }

    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    // --- colour and opacity (opt-in cascade) ---
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_realColor; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_realOpacity; }
    std::uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColorEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacityEnabled; }
    // Premultiplied textures show colour changes through opacity too.
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // --- transforms (the camera is not part of them) ---
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // Relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;

    Camera* getCamera();
    bool hasCamera() const { return m_camera != nullptr; }

    // --- user data ---
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    Ref* getUserObject() const { return m_userObject; }
    void setUserObject(Ref* object);

    // --- life cycle ---
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();

    // --- drawing ---
    // Walks the tree: children of negative z, this node's draw(), the rest.
    virtual void visit();
    // The node's own drawing; the plain node draws nothing.
    virtual void draw() {}
    // Marks the node as hiding, with what it and its children draw, every
    // pixel of its content box under opaque pixels; whoever sets it vouches
    // for that and that nothing clips the node. While such a box is visible,
    // untilted and covers the window, the frame does not draw what it hides.
    void setOpaqueCover(bool cover);
    bool isOpaqueCover() const { return m_opaqueCover; }
    // Visits a frame's root as the director does: without what the last
    // visible opaque cover over the window hides (drawn into a render
    // texture meanwhile, nodes draw in full).
    static void visitFrame(Node* root);
    // Applies this node's transform (and camera) to the current model-view.
    virtual void transform();
    // Model-view matrix of this node during visit (set by transform()).
    const Mat4& getModelViewTransform() const { return m_modelView; }
    // The program the node draws with (retained); null uses the node's default.
    virtual void setShaderProgram(GLProgram* program);
    GLProgram* getShaderProgram() const { return m_shaderProgram; }

    // --- actions ---
    ActionManager* getActionManager() const;
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // --- timers ---
    Scheduler* getScheduler() const;
    bool isScheduled(SEL_SCHEDULE selector) const;
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();
    // Called every frame after scheduleUpdate().
    virtual void update(float) {}

protected:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool doCleanup);
    void markTransformDirty();
    // The frame's search for the cover to honour, in drawing order.
    Node* findWindowCover(const Size& window);
    bool boxCoversWindow(const Size& window) const;
    void hideWhatIsUnder();

    float m_rotationX = 0, m_rotationY = 0;
    float m_scaleX = 1, m_scaleY = 1;
    float m_skewX = 0, m_skewY = 0;
    float m_vertexZ = 0;
    Point m_position;
    Point m_anchorPoint;
    Point m_anchorPointInPoints;
    Size m_contentSize;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_visible = true;
    bool m_running = false;
    bool m_reorderChildDirty = false;
    int m_zOrder = 0;
    int m_tag = kInvalidTag;
    unsigned m_orderOfArrival = 0;

    Node* m_parent = nullptr;
    RefPtr<Array> m_children;
    Camera* m_camera = nullptr;
    void* m_userData = nullptr;
    RefPtr<Ref> m_userObject;
    RefPtr<GLProgram> m_shaderProgram;

    Color3B m_realColor = Color3B::WHITE;
    Color3B m_displayedColor = Color3B::WHITE;
    std::uint8_t m_realOpacity = 255;
    std::uint8_t m_displayedOpacity = 255;
    bool m_cascadeColorEnabled = false;
    bool m_cascadeOpacityEnabled = false;

    // Set for the frames in which a cover hides this node with its children,
    // or only its own drawing.
    bool m_opaqueCover = false;
    std::uint64_t m_hiddenInFrame = 0;
    std::uint64_t m_drawHiddenInFrame = 0;
    static std::uint64_t s_coverFrame;
    static std::uint64_t s_lastCoverFrame;
    static unsigned s_coverCount;

    Mat4 m_modelView;
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;
};

} // namespace engine
