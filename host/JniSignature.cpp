/*
 * Parsing walks a string view from the front: readType consumes one type code at a time, and parse
 * collects them up to the closing parenthesis, then reads one return type. For
 * "(ILjava/lang/String;)[B" this gives the parameters Int and String and the return type Bytes.
 */
#include "host/JniSignature.h"

namespace host {

namespace {

constexpr std::string_view kString = "Ljava/lang/String;";

// Reads one field type at the front of `rest` and consumes it.
std::optional<Value::Type> readType(std::string_view& rest, bool allowVoid)
{
    if (rest.empty())
        return std::nullopt;
    char code = rest.front();
    Value::Type type;
    // Most codes are one character; the String and byte array cases raise this.
    std::size_t length = 1;
    switch (code) {
    // Void is accepted as a return type alone, so "(V)V" does not parse.
    case 'V':
        if (!allowVoid)
            return std::nullopt;
        type = Value::Type::Void;
        break;
    case 'Z': type = Value::Type::Bool; break;
    // Byte, char and short share Int with int, so the narrower width is lost.
    case 'B':
    case 'C':
    case 'S':
    case 'I': type = Value::Type::Int; break;
    case 'J': type = Value::Type::Long; break;
    case 'F': type = Value::Type::Float; break;
    case 'D': type = Value::Type::Double; break;
    case 'L':
        if (!rest.starts_with(kString))
            return std::nullopt;
        type = Value::Type::String;
        length = kString.size();
        break;
    case '[':
        if (!rest.starts_with("[B"))
            return std::nullopt;
        type = Value::Type::Bytes;
        length = 2;
        break;
    default:
        return std::nullopt;
    }
    // Reached on success alone; a refused type leaves `rest` as it was.
    rest.remove_prefix(length);
    return type;
}

} // namespace

std::optional<JniSignature> JniSignature::parse(std::string_view descriptor)
{
    if (!descriptor.starts_with('('))
        return std::nullopt;
    descriptor.remove_prefix(1);
    JniSignature signature;
    while (!descriptor.empty() && descriptor.front() != ')') {
        auto type = readType(descriptor, false);
        if (!type)
            return std::nullopt;
        signature.m_parameters.push_back(*type);
    }
    // The loop also ends when the text runs out, as in "(I", which lacks its closing parenthesis.
    if (descriptor.empty())
        return std::nullopt;
    descriptor.remove_prefix(1);
    auto result = readType(descriptor, true);
    // Text after the return type, as in "()VI", makes the whole descriptor invalid.
    if (!result || !descriptor.empty())
        return std::nullopt;
    signature.m_returnType = *result;
    return signature;
}

} // namespace host
