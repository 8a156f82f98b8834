#pragma once

#include "engine/widgets/Control.h"

#include <string>

namespace engine {
class ControlButton;
}

// A control button on a nine-patch picture, sized to the picture, calling
// the action (when given) on a touch lifted inside it. Null when the picture
// cannot be loaded.
[[nodiscard]] engine::ControlButton* createPictureButton(const std::string& picture, engine::Ref* target = nullptr,
                                           engine::Control::Handler action = nullptr);
// Its highlighted look: another picture, or the same one tinted grey.
void setHighlightedPicture(engine::ControlButton* button, const std::string& picture);
void setHighlightedTint(engine::ControlButton* button, const std::string& picture);
