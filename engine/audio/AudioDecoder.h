#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes any audio file FFmpeg reads into a 16-bit stereo 44.1 kHz WAV
// image in memory. SDL_mixer reads no AAC, so .m4a files go through here.
bool decodeAudioToWav(const std::string& path, std::vector<std::uint8_t>& wav);

} // namespace engine
