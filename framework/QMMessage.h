#pragma once

#include "engine/base/Ref.h"

#include <cstdint>

// One delivery of the message bus: the id and the poster's data pointer
// (neither owned nor copied). Lives only during the handler's call.
class QMMessage : public engine::Ref {
public:
    QMMessage(std::int32_t id, void* data) : m_id(id), m_data(data) {}

    std::int32_t getId() const { return m_id; }
    void* getData() const { return m_data; }
    // For ids whose data pointer carries a number (upload progress).
    std::intptr_t getDataAsInteger() const { return reinterpret_cast<std::intptr_t>(m_data); }

private:
    std::int32_t m_id;
    void* m_data;
};

using SEL_QMMessage = void (engine::Ref::*)(QMMessage*);
#define qmmessage_selector(_SELECTOR) static_cast<SEL_QMMessage>(&_SELECTOR)
