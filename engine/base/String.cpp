/*
 * Makes autoreleased strings from text, printf arguments or raw bytes, and reads numbers back with
 * the C conversions, which stop at the first character that does not fit and give 0 when none
 * does.
 */
#include "engine/base/String.h"

#include "engine/base/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

String* String::create(const std::string& text)
{
    auto* s = new String(text);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatString(format, args);
    va_end(args);
    return create(text);
}

String* String::createWithData(const unsigned char* data, std::size_t length)
{
    // The explicit length keeps embedded zero bytes and means the data needs no terminator.
    return create(std::string(reinterpret_cast<const char*>(data), length));
}

int String::intValue() const { return std::atoi(m_text.c_str()); }
unsigned String::uintValue() const { return static_cast<unsigned>(std::strtoul(m_text.c_str(), nullptr, 10)); }
float String::floatValue() const { return static_cast<float>(std::atof(m_text.c_str())); }
double String::doubleValue() const { return std::atof(m_text.c_str()); }

bool String::boolValue() const
{
    if (m_text.empty())
        return false;
    // Everything else is true, including "False", "no" and "0.0".
    return m_text != "0" && m_text != "false";
}

// Null and objects of another type compare unequal, since the cast gives null for both.
bool String::isEqual(const Ref* other) const
{
    auto* s = dynamic_cast<const String*>(other);
    return s && s->m_text == m_text;
}

} // namespace engine
