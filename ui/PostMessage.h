#pragma once

#include "engine/actions/ActionInstant.h"

#include <cstdint>

// Posts a message-bus message (id and a data pointer it does not own) when
// reached.
class PostMessage : public engine::ActionInstant {
public:
    [[nodiscard]] static PostMessage* create(std::int32_t id, void* data);
    [[nodiscard]] bool initWithMessage(std::int32_t id, void* data);

    void update(float t) override;
    PostMessage* copy() const override;
    PostMessage* reverse() const override;

private:
    std::int32_t m_id = 0;
    void* m_data = nullptr;
};
