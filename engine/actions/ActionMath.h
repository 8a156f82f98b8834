#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// An opacity or colour channel from a float: clamped (eases overshoot), then
// truncated.
inline std::uint8_t toByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace engine
