#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace host {

// One value crossing the bridge to the app's Java side: what a JNI call can
// pass or return for the signatures the game uses.
class Value {
public:
    enum class Type { Void, Bool, Int, Long, Float, Double, String, Bytes };
    using Bytes = std::vector<std::uint8_t>;

    Value() = default;
    Value(bool value) : m_data(value) {}
    // Java's byte/short/char/int arrive as Int, wider integers as Long.
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    Value(T value) : m_data(widen(value)) {}
    Value(float value) : m_data(value) {}
    Value(double value) : m_data(value) {}
    Value(const char* text) : m_data(std::string(text ? text : "")) {}
    Value(std::string text) : m_data(std::move(text)) {}
    Value(std::string_view text) : m_data(std::string(text)) {}
    Value(Bytes bytes) : m_data(std::move(bytes)) {}

    static Value fromBytes(const void* data, std::size_t length);
    // What a call gets when the Java side has nothing to say: false, 0, ""
    // or an empty array of the type.
    static Value defaultFor(Type type);
    static const char* typeName(Type type);

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool is(Type type) const { return this->type() == type; }
    bool isVoid() const { return is(Type::Void); }
    bool isNumber() const;

    // Conversions follow Java's casts between numbers (wrap from long to int,
    // saturate from floating point, NaN is 0); text is read as a decimal
    // number like atoi but clamped, and "true" (any case) or a non-zero
    // number is true.
    bool toBool() const;
    int toInt() const;
    std::int64_t toLong() const;
    float toFloat() const;
    double toDouble() const;
    std::string toString() const;
    Bytes toBytes() const;
    // The raw bytes of a byte array or text without copying; empty otherwise.
    std::span<const std::uint8_t> byteSpan() const;

    Value as(Type type) const;
    // Whether a value may be passed where the other type is expected:
    // numbers and booleans mix, text and byte arrays only as themselves.
    bool convertibleTo(Type type) const;

    // Short readable form for logs and test messages.
    std::string describe() const;

    bool operator==(const Value& other) const = default;

private:
    template <class T>
    static auto widen(T value)
    {
        if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
            return static_cast<int>(value);
        else
            return static_cast<std::int64_t>(value);
    }

    // Alternatives in the order of Type.
    std::variant<std::monostate, bool, int, std::int64_t, float, double, std::string, Bytes> m_data;
};

std::ostream& operator<<(std::ostream& stream, const Value& value);

} // namespace host
