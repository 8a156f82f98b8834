/*
 * Covers the two types the bridge is built on: Value, which holds one Java-style argument or
 * reply, and JniSignature, which turns a method descriptor into Value types. The Value cases go
 * from the type each constructor picks to conversions, text and truth, raw bytes, defaults and the
 * stricter test of whether an argument fits. The signature case lists what parses and what is
 * refused.
 */
#include "host/JniSignature.h"
#include "host/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using host::JniSignature;
using host::Value;
using Type = host::Value::Type;

TEST(Value, ConstructorsPickTheJavaType)
{
    EXPECT_EQ(Value().type(), Type::Void);
    EXPECT_EQ(Value(true).type(), Type::Bool);
    EXPECT_EQ(Value(7).type(), Type::Int);
    EXPECT_EQ(Value(std::uint8_t{7}).type(), Type::Int);
    EXPECT_EQ(Value(std::int64_t{7}).type(), Type::Long);
    EXPECT_EQ(Value(7u).type(), Type::Long); // may not fit a Java int
    EXPECT_EQ(Value(std::size_t{7}).type(), Type::Long);
    EXPECT_EQ(Value(1.5f).type(), Type::Float);
    EXPECT_EQ(Value(1.5).type(), Type::Double);
    EXPECT_EQ(Value("text").type(), Type::String);
    // A null C string becomes empty text instead of a void value.
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)), Value(""));
    EXPECT_EQ(Value(Value::Bytes{1, 2}).type(), Type::Bytes);
}

TEST(Value, NumberConversionsFollowJavaCasts)
{
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    // A long narrowed to int keeps its low 32 bits, so 0x100000005 gives 5. Floating values are
    // cut toward zero (-2.9 gives -2), clamped to the range when too large, and NaN gives 0. Text
    // skips leading spaces and stops at the first character that is not a digit, so "  42abc"
    // gives 42; with no digits it gives 0, and too many digits clamp.
    struct Case {
        Value value;
        int asInt;
        std::int64_t asLong;
    } cases[] = {
        {Value(std::int64_t{0x100000005}), 5, 0x100000005},
        {Value(1e20), kIntMax, std::numeric_limits<std::int64_t>::max()},
        {Value(-1e20f), kIntMin, std::numeric_limits<std::int64_t>::min()},
        {Value(std::nan("")), 0, 0},
        {Value(-2.9), -2, -2},
        {Value(true), 1, 1},
        {Value("  42abc"), 42, 42},
        {Value("-17"), -17, -17},
        {Value("abc"), 0, 0},
        {Value(""), 0, 0},
        {Value("99999999999999999999999"), kIntMax, std::numeric_limits<std::int64_t>::max()},
        {Value(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toInt(), c.asInt) << c.value;
        EXPECT_EQ(c.value.toLong(), c.asLong) << c.value;
    }
    EXPECT_DOUBLE_EQ(Value("2.5").toDouble(), 2.5);
    EXPECT_FLOAT_EQ(Value(3).toFloat(), 3.0f);
}

TEST(Value, TextAndTruth)
{
    // Numbers are true unless zero. For text, "1" and "TRUE" count as true but "yes" does not, and
    // bytes are false whatever they hold. The float 0.1f prints as 0.1, without the extra digits
    // it would show when widened to a double.
    struct Case {
        Value value;
        bool truth;
        const char* text;
    } cases[] = {
        {Value(true), true, "true"},
        {Value(false), false, "false"},
        {Value(0), false, "0"},
        {Value(-3), true, "-3"},
        {Value(std::int64_t{1} << 40), true, "1099511627776"},
        {Value(2.5), true, "2.5"},
        {Value(0.1f), true, "0.1"},
        {Value("TRUE"), true, "TRUE"},
        {Value("1"), true, "1"},
        {Value("0"), false, "0"},
        {Value("yes"), false, "yes"},
        {Value(), false, ""},
        {Value(Value::Bytes{'h', 'i'}), false, "hi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toBool(), c.truth) << c.value;
        EXPECT_EQ(c.value.toString(), c.text) << c.value;
    }
}

TEST(Value, BytesKeepEveryByte)
{
    // The zero in the middle is the point: code that treats the data as a C string would stop
    // after the first byte. The array has no terminator either, so its size must always be passed
    // along.
    const char raw[] = {'a', '\0', 'b'};
    Value bytes = Value::fromBytes(raw, sizeof raw);
    EXPECT_EQ(bytes.byteSpan().size(), 3u);
    EXPECT_EQ(bytes.toString(), std::string(raw, 3));
    EXPECT_EQ(Value(std::string(raw, 3)).as(Type::Bytes), bytes);
    // Asking a value of another type for its bytes gives an empty span, not the bytes of the
    // number.
    EXPECT_TRUE(Value(5).byteSpan().empty());
}

TEST(Value, DefaultsAndFit)
{
    EXPECT_EQ(Value::defaultFor(Type::Bool), Value(false));
    EXPECT_EQ(Value::defaultFor(Type::Long), Value(std::int64_t{0}));
    EXPECT_EQ(Value::defaultFor(Type::String), Value(""));
    EXPECT_EQ(Value::defaultFor(Type::Bytes), Value(Value::Bytes{}));
    EXPECT_TRUE(Value::defaultFor(Type::Void).isVoid());

    // Numbers and bools fit one another, but text and numbers do not mix. This is narrower than
    // the conversions: toInt() reads "42abc" as 42, and as() turns text into bytes, yet neither
    // pairing counts as a fit.
    EXPECT_TRUE(Value(1).convertibleTo(Type::Long));
    EXPECT_TRUE(Value(true).convertibleTo(Type::Double));
    EXPECT_FALSE(Value("1").convertibleTo(Type::Int));
    EXPECT_FALSE(Value(1).convertibleTo(Type::String));
    EXPECT_FALSE(Value("x").convertibleTo(Type::Bytes));
    EXPECT_FALSE(Value().convertibleTo(Type::String));
}

TEST(JniSignature, ParsesTheBridgeTypes)
{
    auto threeStrings = JniSignature::parse("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    // parse() returns an optional, so the case stops here on failure before dereferencing it.
    ASSERT_TRUE(threeStrings);
    EXPECT_EQ(threeStrings->parameters(), std::vector<Type>(3, Type::String));
    EXPECT_EQ(threeStrings->returnType(), Type::String);

    // Ten characters make nine parameters, because [B is a single byte array. B, C and S have no
    // type of their own in Value and all become Int.
    auto mixed = JniSignature::parse("(IZJFDBCS[B)[B");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->parameters(), (std::vector<Type>{Type::Int, Type::Bool, Type::Long, Type::Float, Type::Double,
                                                      Type::Int, Type::Int, Type::Int, Type::Bytes}));
    EXPECT_EQ(mixed->returnType(), Type::Bytes);

    auto none = JniSignature::parse("()V");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->parameters().empty());
    EXPECT_EQ(none->returnType(), Type::Void);

    // Among the refused: no parentheses, no return type, void as a parameter, an unclosed list,
    // text after the return type, a class other than String, an array of something other than
    // bytes, and a class name without its semicolon.
    for (const char* bad : {"", "V", "()", "(V)V", "(I", "()II", "(Landroid/content/Context;)V",
                            "([I)V", "(Ljava/lang/String)V", "*"})
        EXPECT_FALSE(JniSignature::parse(bad)) << bad;
}
