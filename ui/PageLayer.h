#pragma once

#include "engine/actions/CallFuncND.h"
#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <vector>

namespace engine {
class Menu;
}

class PageLayerDelegate;

enum ScrollPageViewDirection {
    ScrollPageViewDirectionHorizontal = 0,
    ScrollPageViewDirectionVertical = 1,
    ScrollPageViewDirectionBoth = 2,
};

// A carousel of page items in a container that the finger drags: the item
// at the screen's centre is drawn large, the others shrink and darken with
// their distance, and a release snaps the container to the nearest page.
class PageLayer : public engine::Layer {
public:
    // Item children the carousel reads: a holder with a darkening layer
    // inside, and a badge shown only on the centred item.
    static constexpr int kMaskHolderTag = 111;
    static constexpr int kMaskTag = 112;
    static constexpr int kBadgeTag = 115;
    // A finger has to travel this far before it drags.
    static constexpr float kDragStartInches = 0.04375f;
    static constexpr float kGlideDecay = 0.4f;
    static constexpr float kGlideStopSpeed = 0.7f;
    static constexpr float kSnapSeconds = 0.15f;
    // Within this many points of a page the carousel counts as settled.
    static constexpr float kSettledDistance = 3;
    static constexpr float kCentreTolerance = 10;

    // A null container makes an empty layer (the owner sets one later).
    [[nodiscard]] static PageLayer* createWithArray(const engine::Size& viewSize, engine::Array* items,
                                      engine::Node* container = nullptr);
    [[nodiscard]] static PageLayer* createWithMenu(const engine::Size& viewSize, engine::Menu* menu,
                                     engine::Node* container = nullptr);

    PageLayer();
    ~PageLayer() override;
    [[nodiscard]] virtual bool initWithArray(const engine::Size& viewSize, engine::Array* items, engine::Node* container);
    [[nodiscard]] virtual bool initWithMenu(const engine::Size& viewSize, engine::Menu* menu, engine::Node* container);

    virtual void setDirection(ScrollPageViewDirection direction) { m_direction = direction; }
    ScrollPageViewDirection getDirection() const { return m_direction; }
    virtual float getPageWidth() const { return m_pageWidth; }
    virtual void setPageWidth(float width) { m_pageWidth = width; }
    virtual engine::Ref* getTargetObject() const { return m_targetObject; }
    virtual void setTargetObject(engine::Ref* target) { m_targetObject = target; }
    virtual engine::SEL_CallFuncND getCallFuncND() const { return m_callFuncND; }
    virtual void setCallFuncND(engine::SEL_CallFuncND selector) { m_callFuncND = selector; }
    virtual PageLayerDelegate* getPageLayerDelegate() const { return m_delegate; }
    virtual void setPageLayerDelegate(PageLayerDelegate* delegate) { m_delegate = delegate; }
    virtual bool getShowMask() const { return m_showMask; }
    virtual void setShowMask(bool show) { m_showMask = show; }
    virtual float getMidScale() const { return m_midScale; }
    virtual void setMidScale(float scale) { m_midScale = scale; }
    virtual float getLeastScale() const { return m_leastScale; }
    virtual void setLeastScale(float scale) { m_leastScale = scale; }
    virtual bool getIsPageView() const { return m_isPageView; }
    virtual void setIsPageView(bool pageView) { m_isPageView = pageView; }

    void setContainer(engine::Node* node);
    engine::Node* getContainer() const { return m_container; }
    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return m_viewSize; }
    engine::Array* getItems() const { return m_items.get(); }

    // The tag of the item standing at the screen's centre, or -1.
    int getCurVideoIndex() const;
    // Menu form: moves the items, wrapping the one that left the screen
    // round to the other end.
    void setArrayItemsOffset(const engine::Point& offset, bool animated);

    // Scales and darkens the items by their distance from the centre.
    void updateScale(float dt);

    // The view in world points: the ancestors' scales apply.
    engine::Rect getViewRect() const;
    engine::Point getMinContainerOffset() const;
    engine::Point getMaxContainerOffset() const;
    float getGlideSpeed() const { return m_speed; }
    bool isDragging() const { return m_dragging; }
    bool isTouching() const { return m_touching; }
    std::size_t getTrackedTouchCount() const { return m_touches.size(); }

    void registerWithTouchDispatcher() override;
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    [[nodiscard]] bool initCommon(const engine::Size& viewSize, engine::Node* container);
    void glide(float dt);
    // Brings the container into its limits, then onto a page.
    void relocateContainer(bool animated);
    void moveContainer(const engine::Point& position, bool animated);
    bool isTracked(engine::Touch* touch) const;
    void forgetTouch(engine::Touch* touch);
    // A lone finger left after a second one lifted starts afresh.
    void restartWith(engine::Touch* touch);

    engine::Node* m_container = nullptr; // a child
    // Held by the carousel: the owner may let go of its array.
    engine::RefPtr<engine::Array> m_items;
    engine::RefPtr<engine::Menu> m_menu;
    engine::Size m_viewSize;
    ScrollPageViewDirection m_direction = ScrollPageViewDirectionBoth;
    float m_pageWidth;
    bool m_showMask = true;
    float m_midScale = 3.1f;
    float m_leastScale = 1.5f;
    bool m_isPageView = false;
    PageLayerDelegate* m_delegate = nullptr;
    engine::Ref* m_targetObject = nullptr;
    engine::SEL_CallFuncND m_callFuncND = nullptr;

    // Claimed touches only (the dispatcher retains them while they last).
    std::vector<engine::Touch*> m_touches;
    bool m_touching = false;
    bool m_dragging = false;
    engine::Point m_touchStart;
    engine::Point m_touchLast;
    engine::Point m_touchEnd;
    float m_speed = 0;
};
