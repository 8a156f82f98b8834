/*
 * Appends records to a file that is opened and closed again for each one, under a mutex that keeps
 * lines from different threads apart.
 */
#include "host/Outbox.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>

namespace host {

Outbox::Outbox(std::string path) : m_path(std::move(path)) {}

void Outbox::setPath(std::string path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = std::move(path);
}

void Outbox::write(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty path turns writing off.
    if (m_path.empty())
        return;
    Json::Value line(Json::objectValue);
    line["kind"] = kind;
    // A repeated key keeps its last value, and a field named "kind" replaces the one set above.
    for (const auto& [key, value] : fields)
        line[key] = value;
    Json::StreamWriterBuilder builder;
    // No indentation keeps the object on one line; line breaks inside values are escaped by JSON.
    builder["indentation"] = "";
    // Directory errors land in ec instead of throwing; a bare file name has no parent to create.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ec);
    std::ofstream out(m_path, std::ios::app);
    out << Json::writeString(builder, line) << '\n';
}

} // namespace host
