/*
 * Walks a file tree by turning the caller's flags into fts options and each fts entry into one of
 * the NftwType values for the callback. One loop reads an entry, classifies it and calls the
 * function, until the tree ends, an error occurs or the function returns non-zero. Errors travel
 * as result -1 plus errno, which is kept across the closing of the walk.
 */
#include "utils/Nftw.h"

#include <fts.h>
#include <sys/stat.h>

#include <cerrno>

namespace utils {

int nftw(const char* path, const NftwFunction& function, int openDirectories, int flags)
{
    if (openDirectories < 1 || openDirectories > 256 || !path || !function) {
        errno = EINVAL;
        return -1;
    }
    // A starting path that is itself a symbolic link is followed even with kNftwPhys.
    int ftsFlags = FTS_COMFOLLOW;
    if (!(flags & kNftwChdir))
        ftsFlags |= FTS_NOCHDIR;
    if (flags & kNftwMount)
        ftsFlags |= FTS_XDEV;
    ftsFlags |= (flags & kNftwPhys) ? FTS_PHYSICAL : FTS_LOGICAL;
    const bool postOrder = (flags & kNftwDepth) != 0;

    char* paths[2] = {const_cast<char*>(path), nullptr};
    FTS* walk = ::fts_open(paths, ftsFlags, nullptr);
    if (!walk)
        return -1;

    int result = 0;
    for (;;) {
        // fts_read returns null both at the end and on failure; only errno tells them apart, so it
        // must be cleared before each read.
        errno = 0;
        FTSENT* entry = ::fts_read(walk);
        if (!entry) {
            if (errno != 0)
                result = -1;
            break;
        }
        int type = kNftwF;
        switch (entry->fts_info) {
        // fts reports a directory before and after its contents. One of the two visits is skipped
        // with continue, which goes on to the next fts_read.
        case FTS_D:
            if (postOrder)
                continue;
            type = kNftwD;
            break;
        case FTS_DP:
            if (!postOrder)
                continue;
            type = kNftwDP;
            break;
        case FTS_DNR:
            type = kNftwDNR;
            break;
        // This break leaves only the switch; the test of result below ends the walk before the
        // function is called.
        case FTS_DC:
            errno = ELOOP;
            result = -1;
            break;
        case FTS_F:
        case FTS_DEFAULT:
            type = kNftwF;
            break;
        case FTS_NS:
        case FTS_NSOK:
            type = kNftwNS;
            break;
        case FTS_SL:
            type = kNftwSL;
            break;
        case FTS_SLNONE:
            type = kNftwSLN;
            break;
        default: // FTS_ERR and anything unknown
            errno = entry->fts_errno ? entry->fts_errno : EIO;
            result = -1;
            break;
        }
        if (result != 0)
            break;
        // For "d/sub/f.txt" the path length is 11 and the name length 5, so base is 6, where
        // "f.txt" begins.
        NftwInfo info{static_cast<int>(entry->fts_pathlen - entry->fts_namelen), entry->fts_level};
        result = function(entry->fts_path, entry->fts_statp, type, &info);
        if (result != 0)
            break;
    }
    // fts_close may change errno, which the caller needs when result is -1.
    int savedErrno = errno;
    ::fts_close(walk);
    errno = savedErrno;
    return result;
}

} // namespace utils
