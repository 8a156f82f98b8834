#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

// Decodes any audio file FFmpeg reads into a 16-bit stereo 44.1 kHz WAV
// image in memory. SDL_mixer reads no AAC, so .m4a files go through here.
bool decodeAudioToWav(const std::string& path, std::vector<std::uint8_t>& wav);
// The same WAV written to out from its start, frame by frame, so a long piece
// of music is never whole in memory; out is left at its start.
bool decodeAudioToWavFile(const std::string& path, std::FILE* out);

} // namespace engine
