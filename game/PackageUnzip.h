#pragma once

#include <functional>
#include <string>

// Unpacks a resource package (zip) under root in archive order; progress
// gets the fraction of entries done. Every entry name is checked first: a
// package with a name that would land outside root (absolute, "..",
// backslash, NUL, too long) writes nothing and gives false.
bool unzipPackage(const std::string& zipPath, const std::string& root, const std::function<void(float)>& progress);
