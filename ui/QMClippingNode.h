#pragma once

#include "ui/QMLayer.h"

// A layer that clips what it and its children draw to its own rectangle on
// screen, by scissor. Clipping nodes do not nest: an inner one replaces the
// outer rectangle and switches clipping off when it is done.
class QMClippingNode : public QMLayer {
public:
    static QMClippingNode* clippingNodeWithSize(const engine::Size& size);
    [[nodiscard]] virtual bool initWithSize(const engine::Size& size);

    // Recomputes the clipping rectangle from the node's place on screen.
    void resetClippingRect();
    const engine::Rect& getClippingRect() const { return m_clippingRect; }
    // The world rectangle a box of `size` at the node's origin covers: the
    // sizes are scaled by the product of the node's and its ancestors'
    // scales (a negative product flips the box back to positive size).
    engine::Rect worldRectForSize(const engine::Size& size) const;

    void setScale(float scale) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setPosition(const engine::Point& position) override;
    using QMLayer::setPosition;
    void setAnchorPoint(const engine::Point& anchor) override;
    void setContentSize(const engine::Size& size) override;
    void onEnter() override;
    void visit() override;

private:
    engine::Rect m_clippingRect;
};
