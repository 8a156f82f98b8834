#pragma once

#include <string>

namespace engine {

// The steps of replacing a file whole: a new sibling that no other writer,
// thread or process, can be using; then a rename over the target that
// survives a power cut (the folder is synced after it).

// Creates and opens the sibling for writing; the descriptor, or -1.
int openTemporarySibling(const std::string& path, std::string& temporary);
// Renames temporary over path and syncs path's folder; on failure the
// temporary is removed and path is untouched.
bool replaceWithTemporary(const std::string& temporary, const std::string& path);

} // namespace engine
