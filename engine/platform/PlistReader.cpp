/*
 * Parses XML property list text into engine objects and reads typed values and geometry back out.
 * A Parser moves one byte position through the text: parseDocument handles the prolog and the
 * plist wrapper, parseValue picks a reader by element name, and parseDict and parseArray call back
 * into it for nested values. Failure travels up as null or false while the first message is kept,
 * and parse logs it at the end. Scalars stay text, so numbers, booleans and coordinates are
 * converted only when a caller asks for them.
 */
#include "engine/platform/PlistReader.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// A small recursive-descent reader of the plist subset of XML: elements,
// text, entities, comments, the prolog and DOCTYPE. Attributes are skipped.
class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    // Returns null with error() set on failure. Reading stops after the closing plist tag, or
    // after a bare root value, so whatever follows is not examined.
    Ref* parseDocument()
    {
        skipMisc();
        Tag tag;
        if (!readTag(tag) || tag.closing)
            return fail("no root element");
        if (tag.name == "plist") {
            if (tag.selfClosing)
                return fail("empty plist");
            skipMisc();
            Tag inner;
            if (!readTag(inner) || inner.closing)
                return fail("empty plist");
            Ref* value = parseValue(inner);
            if (!value)
                return nullptr;
            skipMisc();
            Tag end;
            if (!readTag(end) || !end.closing || end.name != "plist")
                return fail("unterminated plist");
            return value;
        }
        // A bare value as root is accepted too.
        return parseValue(tag);
    }

    const std::string& error() const { return m_error; }

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    // Returns null as a Ref* so that the parse methods can record an error and leave in one
    // statement.
    Ref* fail(const std::string& why)
    {
        // The first failure lies closest to the cause. Callers may fail again on the way up, as
        // parseDict does with its "bad key" message after expectClose, and must not overwrite it.
        if (m_error.empty())
            m_error = why + " near byte " + std::to_string(m_pos);
        return nullptr;
    }

    // compare() clips the length at the end of the text, so a short remainder simply compares
    // unequal. m_pos must not pass the size, or compare() throws.
    bool startsWith(const char* s) const { return m_text.compare(m_pos, std::char_traits<char>::length(s), s) == 0; }

    void skipSpace()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n'
                                         || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    // Whitespace, comments, processing instructions and declarations.
    void skipMisc()
    {
        // The comment opener is tested before the general declaration opener, which is a prefix of
        // it. An unterminated construct moves m_pos to the end of the text, so the next readTag
        // fails.
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                std::size_t end = m_text.find("-->", m_pos + 4);
                m_pos = end == std::string::npos ? m_text.size() : end + 3;
            } else if (startsWith("<?")) {
                std::size_t end = m_text.find("?>", m_pos + 2);
                m_pos = end == std::string::npos ? m_text.size() : end + 2;
            } else if (startsWith("<!")) {
                // DOCTYPE, possibly with an internal subset in brackets.
                int depth = 0;
                // The '>' of a declaration inside the brackets is met at depth 1 and passed over;
                // the one after the closing ']' is met at depth 0 and ends the loop.
                while (m_pos < m_text.size()) {
                    char c = m_text[m_pos++];
                    if (c == '[')
                        ++depth;
                    else if (c == ']')
                        --depth;
                    else if (c == '>' && depth <= 0)
                        break;
                }
            } else {
                return;
            }
        }
    }

    // Reads one opening, closing or self-closing tag and leaves m_pos just past its '>'. False
    // means that no '<' stands here, the text ended inside the tag, or the name is empty. m_pos
    // may have moved by then, so callers give up instead of trying another reading.
    bool readTag(Tag& tag)
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != '<')
            return false;
        ++m_pos;
        tag = Tag{};
        if (m_pos < m_text.size() && m_text[m_pos] == '/') {
            tag.closing = true;
            ++m_pos;
        }
        std::size_t start = m_pos;
        // Stopping at '/' keeps the slash of a self-closing tag out of the name, so "true/" yields
        // "true".
        while (m_pos < m_text.size() && m_text[m_pos] != '>' && m_text[m_pos] != '/' && m_text[m_pos] != ' '
               && m_text[m_pos] != '\t' && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
            ++m_pos;
        tag.name = m_text.substr(start, m_pos - start);
        // Attributes: skip to the end, minding quotes.
        char quote = 0;
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                // The slash counts only directly before the '>'. One inside a quoted attribute
                // value or earlier in the tag is skipped like any other character.
                tag.selfClosing = m_pos > 0 && m_text[m_pos - 1] == '/';
                ++m_pos;
                return !tag.name.empty();
            }
            ++m_pos;
        }
        return false;
    }

    // Character data up to the next '<', entities decoded.
    bool readText(std::string& out)
    {
        out.clear();
        for (;;) {
            // CDATA sections and comments also begin with '<', so both are tested before the check
            // below that ends the text. CDATA content is copied as it is, without entity decoding.
            if (startsWith("<![CDATA[")) {
                std::size_t end = m_text.find("]]>", m_pos + 9);
                if (end == std::string::npos)
                    return false;
                // 9 is the length of the CDATA opener: with the opener at byte 10 and the
                // terminator at byte 22, the 3 bytes from 19 on are copied.
                out.append(m_text, m_pos + 9, end - m_pos - 9);
                m_pos = end + 3;
                continue;
            }
            if (startsWith("<!--")) {
                std::size_t end = m_text.find("-->", m_pos + 4);
                if (end == std::string::npos)
                    return false;
                m_pos = end + 3;
                continue;
            }
            // Running out of text is a failure, because a closing tag still has to follow.
            if (m_pos >= m_text.size())
                return false;
            char c = m_text[m_pos];
            // The '<' is left unread for expectClose, so a child element inside a scalar is
            // reported there as a missing closing tag.
            if (c == '<')
                return true;
            if (c == '&') {
                std::size_t end = m_text.find(';', m_pos);
                if (end == std::string::npos)
                    return false;
                std::string entity = m_text.substr(m_pos + 1, end - m_pos - 1);
                m_pos = end + 1;
                if (!appendEntity(entity, out))
                    return false;
                continue;
            }
            out += c;
            ++m_pos;
        }
    }

    // Writes one code point as one to four bytes, six bits in each continuation byte. 0xE9 takes
    // the second branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9. The
    // caller limits code to 0x10FFFF, which fits four bytes.
    static void appendUtf8(unsigned long code, std::string& out)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    static bool appendEntity(const std::string& entity, std::string& out)
    {
        if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "amp") out += '&';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            bool hex = entity[1] == 'x' || entity[1] == 'X';
            const char* digits = entity.c_str() + (hex ? 2 : 1);
            char* end = nullptr;
            unsigned long code = std::strtoul(digits, &end, hex ? 16 : 10);
            // Refuses a reference without digits, with trailing characters, or beyond the last
            // Unicode code point. An overflowing number is refused too, since strtoul then returns
            // ULONG_MAX.
            if (!end || *end || end == digits || code > 0x10FFFF)
                return false;
            appendUtf8(code, out);
        } else {
            return false;
        }
        return true;
    }

    // Records the error itself, so a caller only has to return null or false.
    bool expectClose(const std::string& name)
    {
        Tag tag;
        if (!readTag(tag) || !tag.closing || tag.name != name) {
            fail("expected </" + name + ">");
            return false;
        }
        return true;
    }

    Ref* parseValue(const Tag& tag)
    {
        // Bounds the recursion, and with it the stack used by hostile or broken nesting: the root
        // value is level 1 and level 257 is refused. The count is not taken back on that path,
        // which does no harm because the null ends the whole parse.
        if (++m_depth > kMaxDepth)
            return fail("nested too deeply");
        Ref* value = parseValueInner(tag);
        --m_depth;
        return value;
    }

    Ref* parseValueInner(const Tag& tag)
    {
        if (tag.closing)
            return fail("unexpected </" + tag.name + ">");
        if (tag.name == "true" || tag.name == "false") {
            // The long form with a separate closing tag is accepted too, with nothing but
            // whitespace between the tags.
            if (!tag.selfClosing) {
                skipSpace();
                if (!expectClose(tag.name))
                    return nullptr;
            }
            return String::create(tag.name);
        }
        if (tag.name == "dict")
            return parseDict(tag);
        if (tag.name == "array")
            return parseArray(tag);
        if (tag.name == "string" || tag.name == "integer" || tag.name == "real" || tag.name == "date"
            || tag.name == "data") {
            if (tag.selfClosing)
                return String::create("");
            std::string text;
            if (!readText(text))
                return fail("unterminated <" + tag.name + ">");
            if (!expectClose(tag.name))
                return nullptr;
            // Whitespace is significant in a string but only layout around the other scalars. Line
            // breaks within data text remain, since only the ends are trimmed.
            if (tag.name != "string")
                text = trim(text);
            return String::create(text);
        }
        return fail("unknown element <" + tag.name + ">");
    }

    static std::string trim(const std::string& s)
    {
        std::size_t a = s.find_first_not_of(" \t\r\n");
        if (a == std::string::npos)
            return {};
        std::size_t b = s.find_last_not_of(" \t\r\n");
        return s.substr(a, b - a + 1);
    }

    // Alternates keys and values until the closing tag. That tag is accepted only where a key may
    // start; a key with no value hands the closing tag to parseValue, which reports it as
    // unexpected.
    Ref* parseDict(const Tag& tag)
    {
        Dictionary* dict = Dictionary::create();
        if (tag.selfClosing)
            return dict;
        for (;;) {
            skipMisc();
            Tag key;
            if (!readTag(key))
                return fail("unterminated <dict>");
            if (key.closing) {
                if (key.name != "dict")
                    return fail("unexpected </" + key.name + ">");
                return dict;
            }
            if (key.name != "key")
                return fail("expected <key>");
            std::string name;
            // A self-closing key stands for the empty name.
            if (!key.selfClosing) {
                if (!readText(name) || !expectClose("key"))
                    return fail("bad <key>");
            }
            skipMisc();
            Tag valueTag;
            if (!readTag(valueTag))
                return fail("missing value of key " + name);
            Ref* value = parseValue(valueTag);
            // One bad value abandons the whole dictionary, so callers get no partial result. The
            // error is already recorded.
            if (!value)
                return nullptr;
            dict->setObject(value, name);
        }
    }

    Ref* parseArray(const Tag& tag)
    {
        Array* array = Array::create();
        if (tag.selfClosing)
            return array;
        for (;;) {
            skipMisc();
            Tag item;
            if (!readTag(item))
                return fail("unterminated <array>");
            if (item.closing) {
                if (item.name != "array")
                    return fail("unexpected </" + item.name + ">");
                return array;
            }
            // An opening tag of any kind goes to parseValue, so an array may mix scalars,
            // dictionaries and further arrays.
            Ref* value = parseValue(item);
            if (!value)
                return nullptr;
            array->addObject(value);
        }
    }

    static constexpr int kMaxDepth = 256;
    // A reference, not a copy: the text must outlive the parser, as it does in PlistReader::parse.
    const std::string& m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
    std::string m_error;
};

// Numbers of "{a,b}" or "{{a,b},{c,d}}" in order; braces and spaces ignored.
std::vector<float> numbersIn(const std::string& text)
{
    // Only the order of the numbers matters, not the nesting: "{{1,2},{3,4}}" gives 1, 2, 3, 4,
    // and so does "1,2,3,4".
    std::vector<float> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        const char* start = text.c_str() + i;
        char* end = nullptr;
        float value = std::strtof(start, &end);
        // Nothing numeric starts here. The empty result discards numbers already read, so the
        // callers' size checks fail and they return zero.
        if (end == start)
            return {};
        numbers.push_back(value);
        i += static_cast<std::size_t>(end - start);
    }
    return numbers;
}

} // namespace

Ref* PlistReader::parse(const std::string& xml)
{
    Parser parser(xml);
    Ref* root = parser.parseDocument();
    if (!root)
        log("plist: %s", parser.error().c_str());
    return root;
}

// The cast also gives null for a well-formed root of another type, and in that case nothing is
// logged.
Dictionary* PlistReader::dictionaryWithString(const std::string& xml) { return dynamic_cast<Dictionary*>(parse(xml)); }

Dictionary* PlistReader::dictionaryWithContentsOfFile(const std::string& file)
{
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(file, bytes)) {
        log("plist: cannot read %s", file.c_str());
        return nullptr;
    }
    // Built from the byte range, so the length comes from the file data and not from a terminating
    // zero.
    return dictionaryWithString(std::string(bytes.begin(), bytes.end()));
}

Array* PlistReader::arrayWithContentsOfFile(const std::string& file)
{
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(file, bytes)) {
        log("plist: cannot read %s", file.c_str());
        return nullptr;
    }
    return dynamic_cast<Array*>(parse(std::string(bytes.begin(), bytes.end())));
}

std::string PlistReader::stringValue(const Dictionary* dict, const std::string& key, const std::string& fallback)
{
    // A null dict is allowed and reads like a missing key, so lookups can be chained without
    // checking each level.
    auto* s = dict ? dict->at<String>(key) : nullptr;
    return s ? s->str() : fallback;
}

float PlistReader::floatValue(const Dictionary* dict, const std::string& key, float fallback)
{
    auto* s = dict ? dict->at<String>(key) : nullptr;
    return s ? s->floatValue() : fallback;
}

int PlistReader::intValue(const Dictionary* dict, const std::string& key, int fallback)
{
    auto* s = dict ? dict->at<String>(key) : nullptr;
    if (!s)
        return fallback;
    // "160.0" is a valid count in generated files; a value no int can hold
    // (or not a number at all) is as good as a missing key.
    const double value = s->doubleValue();
    // The bounds lie one outside the int range and are exclusive because the cast truncates toward
    // zero: 2147483647.5 still gives 2147483647, while 2147483648 takes the fallback. The test is
    // negated as a whole so that NaN, which fails every comparison, takes the fallback too.
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0))
        return fallback;
    return static_cast<int>(value);
}

bool PlistReader::boolValue(const Dictionary* dict, const std::string& key, bool fallback)
{
    auto* s = dict ? dict->at<String>(key) : nullptr;
    return s ? s->boolValue() : fallback;
}

Point PlistReader::pointFromString(const std::string& text)
{
    std::vector<float> n = numbersIn(text);
    // Exactly two numbers are required: "{3,4}" gives (3, 4), while "{3}" and "{3,4,5}" give zero.
    return n.size() == 2 ? Point(n[0], n[1]) : Point::ZERO;
}

Size PlistReader::sizeFromString(const std::string& text)
{
    std::vector<float> n = numbersIn(text);
    return n.size() == 2 ? Size(n[0], n[1]) : Size::ZERO;
}

Rect PlistReader::rectFromString(const std::string& text)
{
    std::vector<float> n = numbersIn(text);
    return n.size() == 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect::ZERO;
}

} // namespace engine
