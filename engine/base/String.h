/*
 * Boxes a std::string. The create functions return autoreleased objects, while the constructor and
 * copy() leave the new reference with the caller. Numbers are parsed from the text on each call
 * and not cached.
 */
#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace engine {

// Reference-counted text; framework functions hand out autoreleased ones so
// their c_str() stays valid until the frame ends.
class String : public Ref {
public:
    [[nodiscard]] static String* create(const std::string& text);
    // The format is argument 1 because a static member has no hidden this; the attribute lets the
    // compiler check the arguments.
    [[nodiscard]] static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    [[nodiscard]] static String* createWithData(const unsigned char* data, std::size_t length);

    // Points into m_text, so a later setString() can invalidate it.
    const char* getCString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::size_t length() const { return m_text.size(); }
    void setString(const std::string& text) { m_text = text; }

    int intValue() const;
    unsigned uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    bool boolValue() const;

    int compare(const char* text) const { return m_text.compare(text); }
    bool isEqual(const Ref* other) const;

    Ref* copy() const override { return new String(m_text); }

    explicit String(std::string text = {}) : m_text(std::move(text)) {}

private:
    std::string m_text;
};

} // namespace engine
