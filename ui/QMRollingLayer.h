#pragma once

#include "ui/QMClippingNode.h"

#include <vector>

// Called when the reel has stopped.
using SEL_QMRollingStop = void (engine::Ref::*)();
#define qmrollingstop_selector(SELECTOR) static_cast<::SEL_QMRollingStop>(&SELECTOR)

// A slot-machine reel: a column of nodes spins downwards, wrapping round,
// slows down and stops with the chosen node in the middle.
class QMRollingLayer : public QMClippingNode {
public:
    static constexpr float kMinSpeed = 15;

    static QMRollingLayer* rollingLayerWithSize(const engine::Size& size, float itemHeight, float gap);

    [[nodiscard]] virtual bool initWithSize(const engine::Size& size, float itemHeight, float gap);

    void addRollingNode(engine::Node* node);
    // The last node with the tag stops in the middle after `spins` wraps;
    // nothing happens when no node has the tag.
    void rollToTag(int tag, int spins = 2);
    void immediateStop();
    // Not retained.
    void setCallback(engine::Ref* target, SEL_QMRollingStop selector);

    bool isRolling() const { return m_rolling; }
    float getSpeed() const { return m_speed; }
    int getTargetIndex() const { return m_targetIndex; }
    const std::vector<engine::Node*>& getRollingNodes() const { return m_nodes; }

    void update(float dt) override;

private:
    using QMClippingNode::initWithSize;
    float middle() const { return m_viewHeight / 2; }
    void finish();

    std::vector<engine::Node*> m_nodes; // children
    float m_itemHeight = 0;
    float m_gap = 0;
    float m_viewHeight = 0;
    float m_speed = 0;
    float m_deceleration = 0;
    int m_targetIndex = -1;
    int m_wrapsLeft = 0;
    float m_elapsed = 0;
    bool m_rolling = false;
    engine::Ref* m_target = nullptr;
    SEL_QMRollingStop m_selector = nullptr;
};
