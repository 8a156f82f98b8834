#pragma once

#include "ui/QMScrollLayer.h"

#include <string>
#include <vector>

class QMTouchableSpriteWithSwitch;

// Called with the page index moved to.
using SEL_QMPagingPage = void (engine::Ref::*)(int page);
#define qmpagingpage_selector(SELECTOR) static_cast<::SEL_QMPagingPage>(&SELECTOR)

// A horizontal scroll layer of pages as wide as the layer, with one
// indicator per page (tapping one moves to its page).
class QMPagingLayer : public QMScrollLayer {
public:
    static constexpr int kIndicatorZ = 1024;
    static constexpr float kPageMoveSeconds = 0.2f;

    // Without indicator frame names no indicators are drawn.
    static QMPagingLayer* pagingLayerWithSize(const engine::Size& size, int priority, const char* offFrameName,
                                              const char* onFrameName, float indicatorGap, float indicatorY);

    [[nodiscard]] virtual bool initWithSize(const engine::Size& size, int priority, const char* offFrameName,
                              const char* onFrameName, float indicatorGap, float indicatorY);
    virtual void touchCanceled(engine::Touch* touch, void* event);

    void pushPage(engine::Node* node);
    void moveToPage(int index);
    // Not retained.
    void setCallback(engine::Ref* target, SEL_QMPagingPage selector);

    int getCurrentPage() const { return m_currentPage; }
    int getPageCount() const { return m_pageCount; }
    const std::vector<QMTouchableSpriteWithSwitch*>& getIndicators() const { return m_indicators; }
    engine::Node* getIndicatorNode() const { return m_indicatorNode; }

    void _onSwipe(float speed) override;
    void _onScrollFinished() override;
    void onEnter() override;

private:
    using QMClippingNode::initWithSize;
    void drawIndicators();
    void onIndicatorTapped(engine::Ref* sender);
    bool hasIndicatorFrames() const { return !m_offFrameName.empty() && !m_onFrameName.empty(); }

    int m_currentPage = -1;
    int m_pageCount = 0;
    std::vector<QMTouchableSpriteWithSwitch*> m_indicators; // children of the indicator node
    std::string m_offFrameName;
    std::string m_onFrameName;
    float m_indicatorGap = 0;
    float m_indicatorY = 0;
    engine::Node* m_indicatorNode = nullptr; // a child
    engine::Ref* m_target = nullptr;
    SEL_QMPagingPage m_selector = nullptr;
};
