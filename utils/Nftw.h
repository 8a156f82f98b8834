#pragma once

#include <functional>

struct stat;

namespace utils {

// Walk flags (combine with |).
enum NftwFlag {
    kNftwPhys = 1,  // do not follow symbolic links
    kNftwMount = 2, // stay on the starting file system
    kNftwDepth = 4, // a directory after its contents
    kNftwChdir = 8, // change into each directory before its entries
};

// Kind of entry handed to the walk's function.
enum NftwType {
    kNftwF = 0,   // file
    kNftwD = 1,   // directory (before its contents)
    kNftwDNR = 2, // directory that cannot be read
    kNftwDP = 3,  // directory after its contents
    kNftwNS = 4,  // status could not be read
    kNftwSL = 5,  // symbolic link
    kNftwSLN = 6, // symbolic link to nothing
};

struct NftwInfo {
    int base;  // offset of the entry's name in the path
    int level; // depth below the starting path (0 for it)
};

using NftwFunction = std::function<int(const char* path, const struct stat* status, int type, NftwInfo* info)>;

// File-tree walk on the system's fts functions. Returns 0 when the whole tree
// was walked, the function's first non-zero result, or -1 with errno set
// (EINVAL for an open-directory count outside 1..256, ELOOP for a cycle).
int nftw(const char* path, const NftwFunction& function, int openDirectories, int flags);

} // namespace utils
