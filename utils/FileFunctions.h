#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Plain-path file helpers over the system calls. Failures are returned and
// also printed to standard error, never shown to the player.
namespace utils {

// The whole file, sized from its end position. False (with a line on stderr)
// when it cannot be opened or is not a file.
bool readFile(const std::string& path, const std::string& mode, std::string& out);
bool readFile(const std::string& path, const std::string& mode, std::vector<unsigned char>& out);

// True only when every byte was written and the file was closed. A "w" mode
// write to a regular (or new) file goes to a new sibling of its own that is
// renamed over the path, so a failed save never leaves a half-written file
// and two writers of one file never share a temporary.
bool writeFile(const std::string& path, const std::string& mode, const void* bytes, std::size_t length);
bool writeFile(const std::string& path, const std::string& mode, const std::string& data);

bool fileExistsAtPath(const std::string& path);
// -1 when the status cannot be read.
std::int64_t getFileSize(const std::string& path);
// A file or an empty directory.
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);
// Mode 0777 whatever the process's mask; true when it exists afterwards.
[[nodiscard]] bool createDirectory(const std::string& path);
// An empty directory.
bool deleteDirectory(const std::string& path);
// Entry names in the order the system lists them, without "." and "..".
std::vector<std::string> getFilesAtPath(const std::string& path);
// Removes the whole tree, contents before their directory; nftw's result.
int rmrf(const std::string& path);
// Appends "/" to a non-empty path that lacks it.
void checkPath(std::string& path);
std::string getCurrentWorkingDirectory();

} // namespace utils
