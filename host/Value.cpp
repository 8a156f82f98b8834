#include "host/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>

namespace host {

namespace {

// Cuts towards zero and clamps at the ends, since casting a double outside the range of Int is
// undefined. For 64 bits the upper limit rounds up to 2^63 as a double, so the comparison must be
// >=: it catches 2^63 itself, which does not fit.
template <class Int>
Int saturate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// Like atoll: leading blanks, an optional sign, then digits; anything else
// ends the number, and no digits at all is 0.
std::int64_t parseInteger(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint64_t magnitude = 0;
    const char* begin = text.data() + at;
    // from_chars takes no sign for an unsigned type, so text such as "+-5" stops here with no
    // digits and gives 0. On overflow it still moves end past the digits and leaves magnitude
    // alone, which is why the error is tested separately below.
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), magnitude);
    if (end == begin)
        return 0;
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one further: 9223372036854775808 is allowed after a minus and
    // clamps to 9223372036854775807 without one.
    if (error == std::errc::result_out_of_range || magnitude > limit + (negative ? 1 : 0))
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    // Negating while still unsigned avoids signed overflow for the lowest value: 0 - 2^63 is 2^63
    // again, and the cast turns it into the minimum.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// Text without a number gives 0. Unlike parseInteger this keeps fractions and exponents, so "2.5"
// is 2.5 here and 2 there.
double parseDouble(const std::string& text)
{
    // strtod needs a terminated string; std::string is one.
    return std::strtod(text.c_str(), nullptr);
}

// Setting bit 0x20 folds ASCII capitals to small letters ('T' 0x54 becomes 't' 0x74), so "TRUE"
// matches. Other text counts by its leading integer: "2" is true, while "0.5" and "yes" are false.
bool textIsTrue(const std::string& text)
{
    if (text.size() == 4) {
        const char* word = "true";
        bool same = true;
        for (std::size_t i = 0; i < 4; ++i)
            same = same && (text[i] | 0x20) == word[i];
        if (same)
            return true;
    }
    return parseInteger(text) != 0;
}

// Without a format to_chars writes the fewest digits that read back as the same value of that
// type. The template keeps float apart from double for this: 0.1f gives "0.1", but widened first
// it would show the digits of its rounding error. Whole values get no decimal point, so 1.0 is
// "1".
template <class Number>
std::string shortestText(Number value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

} // namespace

// A null pointer with a length gives that many zero bytes, as the vector starts zeroed.
Value Value::fromBytes(const void* data, std::size_t length)
{
    Bytes bytes(length);
    if (length > 0 && data)
        std::memcpy(bytes.data(), data, length);
    return Value(std::move(bytes));
}

// The literal's type picks the constructor and with it the alternative: 0 becomes Int, a 64-bit
// zero Long, 0.0f Float and 0.0 Double. A number outside the enum ends as Void.
Value Value::defaultFor(Type type)
{
    switch (type) {
    case Type::Void: return Value();
    case Type::Bool: return Value(false);
    case Type::Int: return Value(0);
    case Type::Long: return Value(std::int64_t{0});
    case Type::Float: return Value(0.0f);
    case Type::Double: return Value(0.0);
    case Type::String: return Value(std::string());
    case Type::Bytes: return Value(Bytes());
    }
    return Value();
}

const char* Value::typeName(Type type)
{
    switch (type) {
    case Type::Void: return "void";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Long: return "long";
    case Type::Float: return "float";
    case Type::Double: return "double";
    case Type::String: return "string";
    case Type::Bytes: return "bytes";
    }
    return "?";
}

bool Value::isNumber() const
{
    switch (type()) {
    case Type::Bool:
    case Type::Int:
    case Type::Long:
    case Type::Float:
    case Type::Double:
        return true;
    default:
        return false;
    }
}

// NaN is true, as it compares unequal to 0. Byte arrays are false whatever they hold.
bool Value::toBool() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_data);
    case Type::Int: return std::get<int>(m_data) != 0;
    case Type::Long: return std::get<std::int64_t>(m_data) != 0;
    case Type::Float: return std::get<float>(m_data) != 0.0f;
    case Type::Double: return std::get<double>(m_data) != 0.0;
    case Type::String: return textIsTrue(std::get<std::string>(m_data));
    default: return false;
    }
}

// Text clamps but a Long wraps: "3000000000" gives 2147483647, the Long 3000000000 gives
// -1294967296. Void and byte arrays reach the default and become 0 through toLong.
int Value::toInt() const
{
    switch (type()) {
    case Type::Float: return saturate<int>(std::get<float>(m_data));
    case Type::Double: return saturate<int>(std::get<double>(m_data));
    case Type::String: {
        // Out-of-range text clamps, as strtol does.
        std::int64_t value = parseInteger(std::get<std::string>(m_data));
        return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    }
    default: return static_cast<int>(toLong()); // wraps, as Java's (int) does
    }
}

std::int64_t Value::toLong() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_data) ? 1 : 0;
    case Type::Int: return std::get<int>(m_data);
    case Type::Long: return std::get<std::int64_t>(m_data);
    case Type::Float: return saturate<std::int64_t>(std::get<float>(m_data));
    case Type::Double: return saturate<std::int64_t>(std::get<double>(m_data));
    case Type::String: return parseInteger(std::get<std::string>(m_data));
    default: return 0;
    }
}

float Value::toFloat() const
{
    return static_cast<float>(toDouble());
}

// A Long beyond 2^53 is rounded to the nearest double: 9007199254740993 becomes 9007199254740992.
double Value::toDouble() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Type::Int: return std::get<int>(m_data);
    case Type::Long: return static_cast<double>(std::get<std::int64_t>(m_data));
    case Type::Float: return std::get<float>(m_data);
    case Type::Double: return std::get<double>(m_data);
    case Type::String: return parseDouble(std::get<std::string>(m_data));
    default: return 0.0;
    }
}

std::string Value::toString() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_data) ? "true" : "false";
    case Type::Int: return std::to_string(std::get<int>(m_data));
    case Type::Long: return std::to_string(std::get<std::int64_t>(m_data));
    case Type::Float: return shortestText(std::get<float>(m_data));
    case Type::Double: return shortestText(std::get<double>(m_data));
    case Type::String: return std::get<std::string>(m_data);
    // The bytes are taken over as characters one to one, zeros included, with no change of
    // encoding.
    case Type::Bytes: {
        const Bytes& bytes = std::get<Bytes>(m_data);
        return std::string(bytes.begin(), bytes.end());
    }
    default: return std::string();
    }
}

Value::Bytes Value::toBytes() const
{
    auto span = byteSpan();
    return Bytes(span.begin(), span.end());
}

// The span points into this value, so it must not be used after the value is assigned to or
// destroyed. toBytes copies from it, which is why numbers give an empty array there.
std::span<const std::uint8_t> Value::byteSpan() const
{
    if (const Bytes* bytes = std::get_if<Bytes>(&m_data))
        return {bytes->data(), bytes->size()};
    if (const std::string* text = std::get_if<std::string>(&m_data))
        return {reinterpret_cast<const std::uint8_t*>(text->data()), text->size()};
    return {};
}

// Converts whether or not convertibleTo would agree: the text "abc" as Int is 0. A value already
// of the target type is copied as it is.
Value Value::as(Type target) const
{
    if (type() == target)
        return *this;
    switch (target) {
    case Type::Void: return Value();
    case Type::Bool: return Value(toBool());
    case Type::Int: return Value(toInt());
    case Type::Long: return Value(toLong());
    case Type::Float: return Value(toFloat());
    case Type::Double: return Value(toDouble());
    case Type::String: return Value(toString());
    case Type::Bytes: return Value(toBytes());
    }
    return Value();
}

bool Value::convertibleTo(Type target) const
{
    if (type() == target)
        return true;
    // Builds a default of the target type just to ask whether that type is numeric. Bool to Double
    // passes; Int to String and String to Int do not.
    return isNumber() && target != Type::Void && defaultFor(target).isNumber();
}

// The marks tell types apart in a log: Int 5 prints as 5, Long as 5L, Float as 5f and text in
// quotes. Byte arrays show only their length.
std::string Value::describe() const
{
    switch (type()) {
    case Type::Void: return "void";
    case Type::String: return "\"" + std::get<std::string>(m_data) + "\"";
    case Type::Bytes: return "bytes[" + std::to_string(std::get<Bytes>(m_data).size()) + "]";
    case Type::Long: return toString() + "L";
    case Type::Float: return toString() + "f";
    default: return toString();
    }
}

std::ostream& operator<<(std::ostream& stream, const Value& value)
{
    return stream << value.describe();
}

} // namespace host
