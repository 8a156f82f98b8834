#include "game/PackageUnzip.h"

#include "utils/FileFunctions.h"

#include "engine/platform/Log.h"

#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Entry names and copy blocks are both at most this long.
constexpr std::size_t kBlockSize = 512;

// An entry may only name a place under the target directory: no absolute
// path, no "..", no backslash, no NUL, nothing cut short by the name buffer.
bool isSafeEntryName(const char* name, std::size_t length)
{
    if (length == 0 || length >= kBlockSize)
        return false;
    if (std::memchr(name, '\0', length) || std::memchr(name, '\\', length))
        return false;
    if (name[0] == '/')
        return false;
    std::size_t start = 0;
    while (start <= length) {
        const char* slash = static_cast<const char*>(std::memchr(name + start, '/', length - start));
        std::size_t end = slash ? static_cast<std::size_t>(slash - name) : length;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return false;
        start = end + 1;
    }
    return true;
}

// Reads the current entry's name and size of name; false when unreadable.
bool currentEntryName(unzFile archive, char (&name)[kBlockSize], std::size_t& length)
{
    unz_file_info64 info;
    std::memset(name, 0, sizeof name);
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    length = static_cast<std::size_t>(info.size_filename);
    return true;
}

// Every name is checked before anything is written, so a hostile package
// leaves no file behind.
bool allEntriesSafe(unzFile archive)
{
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        char name[kBlockSize];
        std::size_t length = 0;
        if (!currentEntryName(archive, name, length))
            return false;
        if (!isSafeEntryName(name, length)) {
            engine::log("refused package entry: %.*s", static_cast<int>(std::min<std::size_t>(::strnlen(name, sizeof name), 80)), name);
            return false;
        }
        status = unzGoToNextFile(archive);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

// Copies the current entry to target through a sibling, so an entry that
// fails half-way never leaves a cut file that would win over the app's own.
bool writeCurrentEntry(unzFile archive, const std::string& target)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        unzCloseCurrentFile(archive);
        return false;
    }
    char buffer[kBlockSize];
    bool ok = true;
    for (;;) {
        int read = unzReadCurrentFile(archive, buffer, sizeof buffer);
        if (read < 0) {
            ok = false;
            break;
        }
        if (read == 0)
            break;
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(read), file) != static_cast<std::size_t>(read)) {
            ok = false;
            break;
        }
    }
    if (std::fclose(file) != 0)
        ok = false;
    // A damaged entry shows here as a CRC error.
    if (unzCloseCurrentFile(archive) != UNZ_OK)
        ok = false;
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

} // namespace

bool unzipPackage(const std::string& zipPath, const std::string& root, const std::function<void(float)>& progress)
{
    unzFile archive = unzOpen64(zipPath.c_str());
    if (!archive) {
        engine::log("can not open package %s", zipPath.c_str());
        return false;
    }
    unz_global_info64 global;
    bool ok = unzGetGlobalInfo64(archive, &global) == UNZ_OK && allEntriesSafe(archive)
              && (global.number_entry == 0 || unzGoToFirstFile(archive) == UNZ_OK);
    const ZPOS64_T count = ok ? global.number_entry : 0;
    for (ZPOS64_T i = 0; ok && i < count; ++i) {
        char name[kBlockSize];
        std::size_t length = 0;
        if (!currentEntryName(archive, name, length)) {
            ok = false;
            break;
        }
        const std::string target = root + std::string(name, length);
        if (name[length - 1] == '/')
            ok = utils::createDirectory(target);
        else
            ok = writeCurrentEntry(archive, target);
        if (!ok) {
            engine::log("can not unpack %s", target.c_str());
            break;
        }
        progress(static_cast<float>(static_cast<double>(i + 1) / static_cast<double>(count)));
        if (i + 1 < count && unzGoToNextFile(archive) != UNZ_OK)
            ok = false;
    }
    unzClose(archive);
    if (ok)
        progress(1.0f);
    return ok;
}

