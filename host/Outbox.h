#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace host {

// Where the desktop host leaves what a phone would have sent away (shares,
// analytics, opened pages, notifications): one JSON object per line.
class Outbox {
public:
    explicit Outbox(std::string path = {});

    void setPath(std::string path);
    const std::string& path() const { return m_path; }
    // {"kind": kind, key: value, ...}; values are written as JSON strings.
    void write(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& fields);

private:
    std::mutex m_mutex;
    std::string m_path;
};

} // namespace host
