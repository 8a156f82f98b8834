/*
 * Wraps stdio and POSIX file calls in functions that report failure by return value. Both readFile
 * overloads share readInto, which measures the file before reading it. writeFile asks
 * replaceThroughTemporary which route to take: open the path directly, or fill a sibling file that
 * takes over the path after a successful close. No state is kept between calls.
 */
#include "utils/FileFunctions.h"

#include "utils/Nftw.h"

#include "engine/platform/AtomicFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace utils {

namespace {

// Reads into any byte container that can be resized.
template <class Container>
bool readInto(const std::string& path, const std::string& mode, Container& out)
{
    std::FILE* file = std::fopen(path.c_str(), mode.c_str());
    if (!file) {
        std::fprintf(stderr, "Get data from file(%s) failed!\n", path.c_str());
        return false;
    }
    // Opening a directory for reading can succeed, so its type is checked on the open stream
    // before its size is asked for.
    struct stat status;
    long size = -1;
    if (::fstat(fileno(file), &status) == 0 && !S_ISDIR(status.st_mode)
        && std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // size is still -1 if any step above failed, so one test covers them all.
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        std::fprintf(stderr, "Get data from file(%s) failed!\n", path.c_str());
        return false;
    }
    // Failures above return before this, leaving out as the caller passed it. An empty file gives
    // an empty container and true.
    out.resize(static_cast<std::size_t>(size));
    if (size > 0)
        std::fread(out.data(), 1, out.size(), file);
    std::fclose(file);
    return true;
}

// Only regular files are replaced through a temporary; devices, pipes and
// the like are written where they are.
bool replaceThroughTemporary(const std::string& path, const std::string& mode)
{
    // Other modes, such as "a" or "r+", build on the present content, which a fresh sibling would
    // not have.
    if (mode.empty() || mode[0] != 'w')
        return false;
    struct stat status;
    // A missing path counts as a new file. Any other stat error falls back to opening the path
    // directly.
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

int removeEntry(const char* path, const struct stat*, int, NftwInfo*)
{
    // Takes files and empty directories alike, so a directory's contents must have been visited
    // before it.
    int result = std::remove(path);
    if (result != 0)
        std::perror(path);
    return result;
}

} // namespace

bool readFile(const std::string& path, const std::string& mode, std::string& out)
{
    return readInto(path, mode, out);
}

bool readFile(const std::string& path, const std::string& mode, std::vector<unsigned char>& out)
{
    return readInto(path, mode, out);
}

bool writeFile(const std::string& path, const std::string& mode, const void* bytes, std::size_t length)
{
    const bool viaTemporary = replaceThroughTemporary(path, mode);
    std::string temporary;
    std::FILE* file = nullptr;
    if (viaTemporary) {
        const int fd = engine::openTemporarySibling(path, temporary);
        // Without a stream nothing else owns the descriptor, so both it and the new file are
        // cleaned up here.
        if (fd >= 0 && !(file = ::fdopen(fd, mode.c_str()))) {
            ::close(fd);
            std::remove(temporary.c_str());
        }
    } else {
        file = std::fopen(path.c_str(), mode.c_str());
    }
    if (!file) {
        std::fprintf(stderr, "Write data to file(%s) failed!\n", path.c_str());
        return false;
    }
    // Each later step stands left of "&& ok", so it runs even after a failure; the stream is thus
    // closed on every path. A zero length succeeds even with null bytes.
    bool ok = length == 0 || (bytes && std::fwrite(bytes, 1, length, file) == length);
    ok = std::fflush(file) == 0 && ok;
    // fflush has handed the bytes to the system; fsync pushes them to storage before the rename
    // makes them visible under path.
    if (viaTemporary)
        ok = ::fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    // After a failed write the sibling is deleted and the old file at path stays untouched.
    if (viaTemporary) {
        if (ok)
            ok = engine::replaceWithTemporary(temporary, path);
        else
            std::remove(temporary.c_str());
    }
    if (!ok)
        std::fprintf(stderr, "Write data to file(%s) failed!\n", path.c_str());
    return ok;
}

bool writeFile(const std::string& path, const std::string& mode, const std::string& data)
{
    return writeFile(path, mode, data.data(), data.size());
}

bool fileExistsAtPath(const std::string& path)
{
    // Tests existence, not whether the file can be read or written.
    if (::access(path.c_str(), F_OK) == 0)
        return true;
    std::fprintf(stderr, "access file(%s) failed.\n", path.c_str());
    return false;
}

std::int64_t getFileSize(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return -1;
    return static_cast<std::int64_t>(status.st_size);
}

bool removeFile(const std::string& path)
{
    if (std::remove(path.c_str()) == 0)
        return true;
    std::fprintf(stderr, "can not remove file %s.\n", path.c_str());
    return false;
}

bool renameFile(const std::string& from, const std::string& to)
{
    // An existing file at the target is replaced; a move to another file system fails.
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    std::fprintf(stderr, "can not rename file %s.\n", from.c_str());
    return false;
}

bool createDirectory(const std::string& path)
{
    // chmod after mkdir rather than clearing the process-wide umask, which
    // would race with files created on other threads.
    if (::mkdir(path.c_str(), 0777) == 0) {
        (void)::chmod(path.c_str(), 0777);
        return true;
    }
    // An existing directory counts as success and keeps its mode, but a file of that name does
    // not.
    if (errno != EEXIST)
        return false;
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool deleteDirectory(const std::string& path)
{
    if (::rmdir(path.c_str()) == 0)
        return true;
    std::fprintf(stderr, "rmdir(%s) failed.\n", path.c_str());
    return false;
}

std::vector<std::string> getFilesAtPath(const std::string& path)
{
    std::vector<std::string> names;
    DIR* directory = ::opendir(path.c_str());
    // The caller gets the same empty list as for an empty directory.
    if (!directory) {
        std::fprintf(stderr, "opendir(%s) failed.\n", path.c_str());
        return names;
    }
    while (struct dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    return names;
}

int rmrf(const std::string& path)
{
    return nftw(path.c_str(), removeEntry, 64, kNftwDepth | kNftwPhys);
}

void checkPath(std::string& path)
{
    // "a" becomes "a/", while "" stays empty so that it does not turn into the root.
    if (!path.empty() && path.back() != '/')
        path += '/';
}

std::string getCurrentWorkingDirectory()
{
    char buffer[1024];
    // The buffer includes the closing NUL, so a path over 1023 bytes fails and gives "".
    if (!::getcwd(buffer, sizeof buffer)) {
        std::perror("getcwd() error");
        return "";
    }
    return buffer;
}

} // namespace utils
