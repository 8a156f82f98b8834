/*
 * Spins a column of nodes downwards and stops with a chosen one in the middle. Nodes are added
 * first; rollToTag then finds the target and sets speed, deceleration and the turns to go. From
 * there update moves the column, wraps nodes to the top and stops once the turns are used up and
 * the target reaches the middle. Both the natural and the immediate stop on a target report
 * through finish.
 */
#include "ui/QMRollingLayer.h"

#include <algorithm>

using namespace engine;

QMRollingLayer* QMRollingLayer::rollingLayerWithSize(const Size& size, float itemHeight, float gap)
{
    auto* layer = new QMRollingLayer();
    if (!layer->initWithSize(size, itemHeight, gap)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QMRollingLayer::initWithSize(const Size& size, float itemHeight, float gap)
{
    if (!QMClippingNode::initWithSize(size))
        return false;
    m_itemHeight = itemHeight;
    m_gap = gap;
    m_viewHeight = size.height;
    return true;
}

void QMRollingLayer::setCallback(Ref* target, SEL_QMRollingStop selector)
{
    m_target = target;
    m_selector = selector;
}

void QMRollingLayer::addRollingNode(Node* node)
{
    if (!node)
        return;
    node->setAnchorPoint(Point(0.5f, 0.5f));
    // Node 0 sits in the middle and the others above it: with items 100 high and a gap of 20, node
    // 2 is 240 higher.
    node->setPosition(Point(m_contentSize.width / 2,
                            middle() + static_cast<float>(m_nodes.size()) * (m_itemHeight + m_gap)));
    addChild(node);
    m_nodes.push_back(node);
}

void QMRollingLayer::rollToTag(int tag, int spins)
{
    m_targetIndex = -1;
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i]->getTag() == tag)
            m_targetIndex = static_cast<int>(i);
    // Without a target the reel would never stop.
    if (m_targetIndex < 0)
        return;
    float count = static_cast<float>(m_nodes.size());
    // Points per update, not per second: six nodes start at 25.
    m_speed = count * 25 / 6;
    // Speed lost per second: six nodes at a pitch of 120 with 2 spins give 2.16.
    m_deceleration = count * (m_itemHeight + m_gap) * 3 * static_cast<float>(spins) / 2000;
    m_wrapsLeft = spins;
    m_elapsed = 0;
    m_rolling = true;
    unscheduleUpdate();
    scheduleUpdate();
}

void QMRollingLayer::finish()
{
    // The roll is closed before the callback, so the callback may start a new one.
    m_rolling = false;
    unscheduleUpdate();
    if (m_target && m_selector)
        (m_target->*m_selector)();
}

void QMRollingLayer::update(float dt)
{
    if (!m_rolling || m_targetIndex < 0)
        return;
    m_elapsed += dt;
    float step = m_itemHeight + m_gap;
    float wrapLength = static_cast<float>(m_nodes.size()) * step;
    Node* target = m_nodes[static_cast<std::size_t>(m_targetIndex)];
    float before = target->getPositionY() - middle();
    for (Node* node : m_nodes)
        node->setPositionY(node->getPositionY() - m_speed);
    // Tests whether this step carried the target onto or past the middle. With the target 10 above
    // and speed 15 it lands 5 below, and the correction lifts the whole column by 5.
    if (m_wrapsLeft == 0 && before >= 0 && m_speed >= before) {
        float correction = middle() - target->getPositionY();
        for (Node* node : m_nodes)
            node->setPositionY(node->getPositionY() + correction);
        finish();
        return;
    }
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        Node* node = m_nodes[i];
        if (node->getPositionY() < -m_itemHeight / 2) {
            node->setPositionY(node->getPositionY() + wrapLength);
            // Counting the last node alone makes one count equal one full turn.
            if (i + 1 == m_nodes.size() && m_wrapsLeft > 0)
                --m_wrapsLeft;
        }
    }
    // The minimum speed keeps the column moving until the target arrives.
    m_speed = std::max(kMinSpeed, m_speed - dt * m_deceleration);
}

void QMRollingLayer::immediateStop()
{
    if (m_targetIndex < 0) {
        m_rolling = false;
        unscheduleUpdate();
        return;
    }
    // Lays the column out around the target, so earlier nodes end below the middle. The target
    // index outlives a stop, so calling this on a resting reel runs the callback again.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i]->setPositionY(middle() + static_cast<float>(static_cast<int>(i) - m_targetIndex) * (m_itemHeight + m_gap));
    finish();
}
