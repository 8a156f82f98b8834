/*
 * Resolves names to paths and reads or replaces whole files. Folder strings pass through withSlash
 * when they are stored, so the lookups can join paths by plain concatenation. Reads go through
 * fullPathForFilename, whereas writeFileAtomically and createDirectories take the path as given.
 * The writable path is worked out on first use and then kept until it is set again or reset.
 */
#include "engine/platform/FileUtils.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string withSlash(std::string path)
{
    // An empty path stays empty and does not become "/", the file system root. As a search path it
    // therefore means the resource root itself, and as the writable path it brings back the
    // default.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string defaultResourceRoot()
{
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TQ_RESOURCE_ROOT"); env && *env)
        return withSlash(env);
    std::error_code ec;
    // The link names the running executable, so the search does not depend on the working
    // directory. For /build/bin/app it tries /build/bin, then /build, and stops before the root.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // The app and the tests sit inside the build tree, which holds the
        // generated resources at its top.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (fs::exists(dir / "res" / "static", ec) || fs::exists(dir / "CMakeCache.txt", ec))
                return withSlash(dir.string());
    }
    return "./";
}
} // namespace

FileUtils* FileUtils::getInstance()
{
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() : m_resourceRoot(defaultResourceRoot()) {}

std::string FileUtils::dataRoot()
{
    if (const char* home = std::getenv("TUMBLEQUIZ_HOME"); home && *home)
        return withSlash(home);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return withSlash(std::string(xdg) + "/tumblequiz");
    const char* home = std::getenv("HOME");
    return withSlash(std::string(home ? home : ".") + "/.local/share/tumblequiz");
}

std::string FileUtils::getWritablePath()
{
    if (m_writablePath.empty())
        m_writablePath = dataRoot() + "files/";
    // A failure is only logged; the caller still gets the path and finds out when it opens a file
    // there.
    if (!createDirectories(m_writablePath))
        log("FileUtils: cannot create %s", m_writablePath.c_str());
    return m_writablePath;
}

std::string FileUtils::getExternalStoragePath()
{
    // Built from the data root on each call, so setWritablePath has no effect on it.
    std::string path = dataRoot() + "sdcard/";
    if (!createDirectories(path))
        log("FileUtils: cannot create %s", path.c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& path) { m_writablePath = withSlash(path); }

void FileUtils::setResourceRoot(const std::string& path) { m_resourceRoot = withSlash(path); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    m_searchPaths.clear();
    for (const auto& path : paths)
        m_searchPaths.push_back(withSlash(path));
}

void FileUtils::addSearchPath(const std::string& path) { m_searchPaths.push_back(withSlash(path)); }

bool FileUtils::isFileExist(const std::string& path) const
{
    struct stat st {};
    // Only regular files count, so a folder with the wanted name does not end the search.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty() || isAbsolutePath(filename))
        return filename;
    for (const auto& dir : m_searchPaths) {
        // With the root "/app/" and the search path "res/", "a.png" is tried as "/app/res/a.png".
        // Earlier search paths win.
        std::string base = isAbsolutePath(dir) ? dir : m_resourceRoot + dir;
        if (isFileExist(base + filename))
            return base + filename;
    }
    if (isFileExist(m_resourceRoot + filename))
        return m_resourceRoot + filename;
    return filename;
}

bool FileUtils::getFileData(const std::string& filename, std::vector<unsigned char>& out) const
{
    out.clear();
    std::string path = fullPathForFilename(filename);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. After an
    // error, out may hold the part read so far.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    std::vector<unsigned char> data;
    // An unreadable file and an empty one both give an empty string; callers that must tell them
    // apart need getFileData.
    if (!getFileData(filename, data))
        return {};
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, std::size_t size) const
{
    std::string temp;
    const int fd = openTemporarySibling(path, temp);
    if (fd < 0)
        return false;
    bool ok = true;
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; ok && done < size;) {
        // write may take fewer bytes than asked, so the loop continues from done. An interrupted
        // call is repeated; any other result of 0 or less ends it as a failure.
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete content. The calls stand before "&& ok" so that they run, and the descriptor is
    // closed, even after a failed write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    return replaceWithTemporary(temp, path);
}

bool FileUtils::createDirectories(const std::string& path) const
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that exists already, so success is judged by
    // whether the folder is there now.
    return fs::is_directory(path, ec);
}

void FileUtils::reset()
{
    // The resource root is kept.
    m_writablePath.clear();
    m_searchPaths.clear();
}

} // namespace engine
