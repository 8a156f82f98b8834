#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target shares: a private data root made once per process
// (its writable directory empty at the start of each input), a fake Java side
// that names a device and an app version, and the game's data-file key.
namespace fuzzsupport {

// "<root>/files/", emptied; the process's first call sets everything up.
std::string freshWritable();
const std::string& root();

std::string text(const std::uint8_t* data, std::size_t size);
void writeBytes(const std::string& path, const std::string& bytes);
// The settings' "dataFileKeyText".
std::string dataFileKeyText();

} // namespace fuzzsupport
