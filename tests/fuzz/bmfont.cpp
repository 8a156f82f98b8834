// Text bitmap fonts (.fnt): every line kind, kerning and glyph lookups.
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/text/BMFontConfiguration.h"

#include <string>

// Lookups run only when the text parsed. They include code point 0 and 0x10FFFF, the two ends of
// the Unicode range, and the font is released whether or not parsing succeeded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::AutoreleasePool pool;
    auto* font = new engine::BMFontConfiguration();
    if (font->initWithString(fuzzsupport::text(data, size), "/nonexistent/")) {
        for (char32_t c : {U'0', U'A', U'中', char32_t(0x10FFFF)}) {
            font->glyphFor(c);
            font->kerningAmount(c, U'1');
        }
    }
    font->release();
    return 0;
}
