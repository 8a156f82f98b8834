/*
 * Defines small value types for colours, with byte or float channels, and for blend factor pairs.
 * Colours widen through constructors, from Color3B by adding an alpha and from Color4B by scaling
 * bytes to 0..1.
 */
#pragma once

#include <cstdint>
#include <iosfwd>

namespace engine {

// Without arguments this is white; the four-channel types default to opaque white.
struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(const Color3B&) const = default;

    // Only declared here, since the type is incomplete inside its own body; the definitions follow
    // the struct and are inline so that many files can include them.
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY, MAGENTA;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::ORANGE{255, 127, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};
inline constexpr Color3B Color3B::MAGENTA{255, 0, 255};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr Color4B(Color3B c, std::uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    constexpr bool operator==(const Color4B&) const = default;
};

// Nominally 0..1, but nothing clamps the channels.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // Dividing by 255 maps 255 to exactly 1 and 127 to about 0.498. It is explicit, so a byte
    // colour does not turn into a float one unnoticed.
    constexpr explicit Color4F(Color4B c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    // The alpha is already a float fraction and is not divided: pass 0.5, not 127.
    constexpr Color4F(Color3B c, float pa) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(pa) {}
    constexpr bool operator==(const Color4F&) const = default;
};

// GL blend factors, kept as plain numbers so this header needs no GL.
struct BlendFunc {
    unsigned src = 0x0302; // GL_SRC_ALPHA
    unsigned dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    constexpr bool operator==(const BlendFunc&) const = default;

    static const BlendFunc DISABLE, ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE;
};
// Source times 1 plus destination times 0: the new pixel simply replaces the old.
inline constexpr BlendFunc BlendFunc::DISABLE{1, 0};                      // ONE, ZERO
// For colours already multiplied by their alpha. White at alpha 0.25 is stored as 0.25, and over
// 0.5 gives 0.25 + 0.75 * 0.5 = 0.625.
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};     // ONE, ONE_MINUS_SRC_ALPHA
// The same pair as the defaults. The blend does the multiplying, so white stored as 1 with alpha
// 0.25 over 0.5 also gives 0.625.
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
// The destination is kept in full, so drawing can only brighten: the same white over 0.5 gives
// 0.25 + 0.5 = 0.75.
inline constexpr BlendFunc BlendFunc::ADDITIVE{0x0302, 1};                // SRC_ALPHA, ONE

// Readable values in logs and test failures.
std::ostream& operator<<(std::ostream& stream, const Color3B& color);
std::ostream& operator<<(std::ostream& stream, const Color4B& color);
std::ostream& operator<<(std::ostream& stream, const Color4F& color);

} // namespace engine
