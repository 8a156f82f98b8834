#pragma once

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

// Writes fail beyond a few bytes while one is alive: a full disk that root,
// who passes every permission check, runs into too.
namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// Leftover temporaries of a file: siblings named "<file name>.tmp...".
inline int temporariesOf(const std::string& file)
{
    const std::filesystem::path target(file);
    const std::string prefix = target.filename().string() + ".tmp";
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec))
        count += entry.path().filename().string().rfind(prefix, 0) == 0;
    return count;
}

} // namespace testsupport
