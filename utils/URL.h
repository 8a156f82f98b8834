#pragma once

#include <string>
#include <utility>

namespace utils {

// The text of a URL, kept as given.
class URL {
public:
    URL() = default;
    explicit URL(std::string text) : m_text(std::move(text)) {}

    const std::string& string() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    bool empty() const { return m_text.empty(); }

private:
    std::string m_text;
};

} // namespace utils
