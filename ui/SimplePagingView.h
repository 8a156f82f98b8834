/*
 * Adds pages and page dots to the plain scroll view. The page list fixes the left to right order,
 * and the dot list is derived from it during layout.
 */
#pragma once

#include "ui/SimpleScrollView.h"

#include <vector>

namespace engine {
class Sprite;
class SpriteFrame;
}

// A horizontal scroll view of pages side by side with a row of page dots.
class SimplePagingView : public SimpleScrollView {
public:
    static constexpr int kDotsZOrder = 100;
    // Serves both as the gap between dots and as the height of the row above the view's bottom
    // edge.
    static constexpr float kDotSpacing = 15;

    static SimplePagingView* pagingViewWithSize(const engine::Size& viewSize, engine::SpriteFrame* activeDotFrame,
                                                engine::SpriteFrame* inactiveDotFrame);
    ~SimplePagingView() override;
    using SimpleScrollView::initWithSize;
    [[nodiscard]] virtual bool initWithSize(const engine::Size& viewSize, engine::SpriteFrame* activeDotFrame,
                              engine::SpriteFrame* inactiveDotFrame);

    void addPage(engine::Node* node);
    void updatePagePosition();
    void updateDotsDisplay() {}
    void runPaging() {}

    std::size_t getPageCount() const { return m_pages.size(); }
    engine::Node* getDotsNode() const { return m_dotsNode; }
    const std::vector<engine::Sprite*>& getDots() const { return m_dots; }
    int getCurrentPage() const { return m_currentPage; }

private:
    std::vector<engine::RefPtr<engine::Node>> m_pages;
    // Null until initWithSize() has run; the view keeps it alive as its child.
    engine::Node* m_dotsNode = nullptr;
    std::vector<engine::Sprite*> m_dots; // children of the dots node
    // Held by reference because each layout sets the dot frames again. Either frame may be null.
    engine::RefPtr<engine::SpriteFrame> m_activeDotFrame;
    engine::RefPtr<engine::SpriteFrame> m_inactiveDotFrame;
    int m_currentPage = 0;
};
