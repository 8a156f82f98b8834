#pragma once

#include <cstdint>
#include <vector>

namespace host {

// RGBA pixels (first row at the top) as a PNG file's bytes, alpha dropped;
// empty when the encoder is missing.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height);

} // namespace host
