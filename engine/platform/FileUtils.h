#pragma once

#include <string>
#include <vector>

namespace engine {

// Files of the app: the writable directory, resource search paths and
// whole-file reads. Relative names are looked up through the search paths,
// with the app's own resource root as the last fallback.
class FileUtils {
public:
    static FileUtils* getInstance();

    // The data root: $TUMBLEQUIZ_HOME, else $XDG_DATA_HOME/tumblequiz, else
    // ~/.local/share/tumblequiz.
    static std::string dataRoot();

    // "<data root>/files/", created on demand, always ending with '/'.
    std::string getWritablePath();
    // The phone's external storage ("/sdcard") mapped under the data root.
    std::string getExternalStoragePath();
    void setWritablePath(const std::string& path);

    // Where the app's own resources live (the folder that holds "res/").
    const std::string& getResourceRoot() const { return m_resourceRoot; }
    void setResourceRoot(const std::string& path);

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The full path of the first existing match, or the name itself when
    // nothing matches. Absolute names are returned as they are.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& path) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // The whole file (through the search paths); false when it cannot be read.
    bool getFileData(const std::string& filename, std::vector<unsigned char>& out) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Written to a sibling and renamed into place.
    bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) const;
    [[nodiscard]] bool createDirectories(const std::string& path) const;

    // Forgets writable path and search paths (tests).
    void reset();

private:
    FileUtils();

    std::string m_writablePath;
    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
};

} // namespace engine
