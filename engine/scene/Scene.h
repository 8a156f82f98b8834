#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director draws: window-sized, its anchor (the centre)
// ignored for position.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    [[nodiscard]] bool init() override;
};

} // namespace engine
