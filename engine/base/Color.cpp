/*
 * Prints colours as bracketed channel lists, so Color3B::ORANGE reads "(255, 127, 0)". The byte
 * channels are cast to int because streams treat uint8_t as a character.
 */
#include "engine/base/Color.h"

#include <ostream>

namespace engine {

// Channels as numbers, not characters.
std::ostream& operator<<(std::ostream& stream, const Color3B& color)
{
    return stream << "(" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ")";
}

std::ostream& operator<<(std::ostream& stream, const Color4B& color)
{
    return stream << "(" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ", " << int(color.a) << ")";
}

std::ostream& operator<<(std::ostream& stream, const Color4F& color)
{
    // Floats already print as numbers and need no cast.
    return stream << "(" << color.r << ", " << color.g << ", " << color.b << ", " << color.a << ")";
}

} // namespace engine
