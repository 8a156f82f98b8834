/*
 * Lets an action sequence post on the shared message bus: the stored id and pointer go out from
 * update, and copies carry the same pair.
 */
#include "ui/PostMessage.h"

#include "framework/QMMessageManager.h"

#include "engine/actions/ActionCreate.h"

PostMessage* PostMessage::create(std::int32_t id, void* data)
{
    auto* action = new PostMessage();
    return engine::autoreleaseIfInit(action, action->initWithMessage(id, data));
}

bool PostMessage::initWithMessage(std::int32_t id, void* data)
{
    m_id = id;
    m_data = data;
    return true;
}

void PostMessage::update(float) { QMMessageManager::shared()->postMessage(m_id, m_data); }

PostMessage* PostMessage::copy() const
{
    auto* action = new PostMessage();
    return copyIfInit(action, action->initWithMessage(m_id, m_data));
}

// Posting has no opposite, so the reverse posts the same message.
PostMessage* PostMessage::reverse() const { return create(m_id, m_data); }
