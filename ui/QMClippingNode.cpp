#include "ui/QMClippingNode.h"


#include "framework/QMFunctions.h"

#include "engine/scene/ScaledWorldRect.h"
#include "engine/render/GL.h"
#include "engine/render/GLView.h"
#include "engine/render/MatrixStack.h"

using namespace engine;

QMClippingNode* QMClippingNode::clippingNodeWithSize(const Size& size)
{
    auto* node = new QMClippingNode();
    if (!node->initWithSize(size)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool QMClippingNode::initWithSize(const Size& size)
{
    if (!QMLayer::init())
        return false;
    // The position honours the anchor, and the clipping rectangle starts at
    // the node's origin: with the layer's centre anchor a view placed at
    // (0, 0) would cover the window from its middle down and to the left.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0, 0));
    setContentSize(size);
    return true;
}

Rect QMClippingNode::worldRectForSize(const Size& size) const
{
    return engine::scaledWorldRect(this, size);
}

void QMClippingNode::resetClippingRect()
{
    // The same rectangle the scroll view hit-tests with, so what shows is
    // what takes touches even inside a scaled parent.
    Rect rect = worldRectForSize(m_contentSize);
    float factor = QMIsRetina() ? 2.0f : 1.0f;
    m_clippingRect = Rect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                          rect.size.height * factor);
}

void QMClippingNode::setScale(float scale)
{
    QMLayer::setScale(scale);
    resetClippingRect();
}

void QMClippingNode::setScaleX(float scale)
{
    QMLayer::setScaleX(scale);
    resetClippingRect();
}

void QMClippingNode::setScaleY(float scale)
{
    QMLayer::setScaleY(scale);
    resetClippingRect();
}

void QMClippingNode::setPosition(const Point& position)
{
    QMLayer::setPosition(position);
    resetClippingRect();
}

void QMClippingNode::setAnchorPoint(const Point& anchor)
{
    QMLayer::setAnchorPoint(anchor);
    resetClippingRect();
}

void QMClippingNode::setContentSize(const Size& size)
{
    QMLayer::setContentSize(size);
    resetClippingRect();
}

void QMClippingNode::onEnter()
{
    QMLayer::onEnter();
    resetClippingRect();
}

void QMClippingNode::visit()
{
    if (!m_visible)
        return;
    resetClippingRect();
    GLView* view = GLView::getCurrent();
    MatrixStack& stack = MatrixStack::getInstance();
    stack.push(MatrixStack::Mode::ModelView);
    if (view) {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(m_clippingRect.origin.x, m_clippingRect.origin.y, m_clippingRect.size.width,
                                 m_clippingRect.size.height);
    }
    QMLayer::visit();
    if (view)
        glDisable(GL_SCISSOR_TEST);
    stack.pop(MatrixStack::Mode::ModelView);
}
