/*
 * Registers for the enter-foreground message at init, sets the default colour on the held node
 * whenever that message arrives, and unregisters on destruction.
 */
#include "ui/ResetColorOnEnterForegroundContainer.h"

#include "framework/QMMessageManager.h"

using namespace engine;

ResetColorOnEnterForegroundContainer* ResetColorOnEnterForegroundContainer::create()
{
    return createAutoreleased<ResetColorOnEnterForegroundContainer>();
}

ResetColorOnEnterForegroundContainer::~ResetColorOnEnterForegroundContainer()
{
    if (m_registered)
        QMMessageManager::shared()->unregisterObserver(
            QMMessageEnterForeground, this, qmmessage_selector(ResetColorOnEnterForegroundContainer::resetColor));
}

bool ResetColorOnEnterForegroundContainer::init()
{
    if (!Node::init())
        return false;
    m_node.reset();
    m_defaultColor = Color3B::BLACK;
    // A second init() resets the node and the colour but must not register again, as the
    // destructor unregisters only once.
    if (!m_registered) {
        QMMessageManager::shared()->registerObserver(
            QMMessageEnterForeground, this, qmmessage_selector(ResetColorOnEnterForegroundContainer::resetColor));
        m_registered = true;
    }
    return true;
}

void ResetColorOnEnterForegroundContainer::addRGBANode(Node* node)
{
    // Null is ignored and leaves the current node in place.
    if (!node)
        return;
    addChild(node);
    m_node = node;
}

void ResetColorOnEnterForegroundContainer::resetColor(QMMessage*)
{
    if (m_node)
        m_node->setColor(m_defaultColor);
}
