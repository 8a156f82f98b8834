#pragma once

#include "engine/base/Geometry.h"
#include "engine/text/TextAlignment.h"

#include <string>

namespace engine {

// What decides the layout of a text: the font, its size in points and the
// box it is set in. A zero dimension means "as wide / as high as the text";
// a non-zero width wraps lines at it.
struct FontDefinition {
    std::string fontName;
    float fontSize = 12;
    Size dimensions;
    TextHAlignment hAlignment = TextHAlignment::Center;
    TextVAlignment vAlignment = TextVAlignment::Top;

    bool operator==(const FontDefinition&) const = default;
};

} // namespace engine
