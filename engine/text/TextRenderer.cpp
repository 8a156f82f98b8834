/*
 * Turns a string into positioned lines and then into a coverage bitmap, with optional blurred or
 * fattened copies. The layout step picks the pixel size, wraps the text and records line widths
 * and font metrics; the render step reads those numbers back, so it needs the same font
 * definition. Both go through a helper that splits text into runs by font face, which keeps
 * measured and drawn widths in agreement. The functions hold no state of their own between calls;
 * fonts come from a shared cache.
 */
#include "engine/text/TextRenderer.h"

#include "engine/base/UniqueHandles.h"
#include "engine/platform/Log.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontLookup.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/Utf8.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int widthOf(TTF_Font* font, const std::string& text)
{
    if (text.empty())
        return 0;
    int w = 0, h = 0;
    // A string that cannot be measured counts as zero wide, the same as an empty one.
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

// A font's faces at one size, opened as characters ask for them.
class Faces {
public:
    struct Run {
        TTF_Font* font;
        std::string text;
    };
    struct Metrics {
        int ascent = 0;
        int height = 0;
        int lineSkip = 0;
    };

    // The chain is held by reference and must outlive this object. Its member is declared first
    // because the sizes of m_fonts and m_opened are read from it.
    Faces(const std::string& fontName, int pixelSize)
        : m_chain(FontLookup::getInstance()->chainForName(fontName)), m_pixelSize(pixelSize),
          m_fonts(m_chain.faces().size(), nullptr), m_opened(m_chain.faces().size(), false)
    {
    }

    TTF_Font* primary() { return face(0); }

    // Consecutive characters drawn by the same face.
    std::vector<Run> runs(const std::string& text)
    {
        // Text is split wherever the face changes. If the first face has "a" and "b" but a
        // fallback supplies the character between them, three runs come out. Joined in order, the
        // runs give back the text, except for characters left without a font.
        std::vector<Run> out;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t start = pos;
            // next() moves pos past the character, so the continue below cannot stall the loop.
            // The font is null here only when the primary face did not open either.
            TTF_Font* font = face(m_chain.faceFor(utf8::next(text, pos)));
            if (!font)
                continue;
            if (out.empty() || out.back().font != font)
                out.push_back({font, {}});
            out.back().text.append(text, start, pos - start);
        }
        return out;
    }

    int width(const std::string& text)
    {
        int w = 0;
        for (const Run& run : runs(text))
            w += widthOf(run.font, run.text);
        return w;
    }

    // The primary face's metrics, grown where another face the text uses
    // reaches higher or lower, so no glyph is cut.
    Metrics metrics(const std::string& text)
    {
        // The primary face must have opened; callers check primary() before they get here.
        TTF_Font* main = primary();
        Metrics m{TTF_FontAscent(main), TTF_FontHeight(main), TTF_FontLineSkip(main)};
        int above = m.ascent, below = m.height - m.ascent;
        for (const Run& run : runs(text)) {
            if (run.font == main)
                continue;
            above = std::max(above, TTF_FontAscent(run.font));
            below = std::max(below, TTF_FontHeight(run.font) - TTF_FontAscent(run.font));
        }
        // Line height and line distance grow by the same amount, which keeps the primary face's
        // own gap between lines. With ascent 20 and height 25, a second face of ascent 22 and
        // height 30 makes above 22 and below 8, so extra is 5 and the height becomes 30.
        int extra = above + below - m.height;
        return {above, m.height + extra, m.lineSkip + extra};
    }

private:
    TTF_Font* face(std::size_t index)
    {
        if (index >= m_fonts.size())
            return nullptr;
        // The flag is separate from the pointer so that a face that failed to open is not
        // requested again for every character.
        if (!m_opened[index]) {
            m_opened[index] = true;
            m_fonts[index] = FontCache::getInstance()->getFont(m_chain.faces()[index], m_pixelSize);
        }
        // A face that will not open leaves its characters to the named one.
        return m_fonts[index] ? m_fonts[index] : index ? face(0) : nullptr;
    }

    const FontLookup::Chain& m_chain;
    int m_pixelSize;
    std::vector<TTF_Font*> m_fonts;
    std::vector<bool> m_opened;
};

// One pass of a running-sum box filter along every row or every column.
void boxPass(std::vector<float>& data, int width, int height, int radius, bool horizontal)
{
    int length = horizontal ? width : height;
    int lines = horizontal ? height : width;
    std::vector<float> buffer(static_cast<std::size_t>(length));
    float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto index = [&](int i) {
            return static_cast<std::size_t>(horizontal ? l * width + i : i * width + l);
        };
        // Results overwrite data in place, while the sum still has to subtract original samples;
        // hence the copy.
        for (int i = 0; i < length; ++i)
            buffer[static_cast<std::size_t>(i)] = data[index(i)];
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length)
                sum += buffer[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            data[index(i)] = sum * norm;
            int out = i - radius, in = i + radius + 1;
            if (out >= 0)
                sum -= buffer[static_cast<std::size_t>(out)];
            if (in < length)
                sum += buffer[static_cast<std::size_t>(in)];
        }
    }
}

// Draws a run's coverage into the bitmap with its top-left corner at (left, top).
void blit(TTF_Font* font, const std::string& text, int left, int top, TextRenderer::Bitmap& out)
{
    // Drawn in opaque white because only the alpha channel is read; colour plays no part in the
    // bitmap.
    const SDLSurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    SDL_Surface* surface = rendered.get();
    if (!surface) {
        log("TextRenderer: cannot render a line: %s", TTF_GetError());
        return;
    }
    const SDL_PixelFormat* format = surface->format;
    if (format->BytesPerPixel == 4 && SDL_LockSurface(surface) == 0) {
        for (int y = 0; y < surface->h; ++y) {
            int ty = top + y;
            if (ty < 0 || ty >= out.height)
                continue;
            // Rows are stepped by pitch, which is in bytes and may be more than the width times
            // four.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(surface->pixels)
                                                              + static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                int tx = left + x;
                if (tx < 0 || tx >= out.width)
                    continue;
                auto a = static_cast<unsigned char>((row[x] & format->Amask) >> format->Ashift);
                unsigned char& dst = out.alpha[static_cast<std::size_t>(ty * out.width + tx)];
                // The larger coverage wins where runs or lines overlap, so nothing already drawn
                // is erased and the sum cannot overflow a byte.
                dst = std::max(dst, a);
            }
        }
        SDL_UnlockSurface(surface);
    }
}

} // namespace

int TextRenderer::pixelSizeFor(float fontSize, float scale)
{
    // At least 1, so a tiny size or scale does not ask for a font of size zero.
    return std::max(1, static_cast<int>(std::lround(fontSize * scale)));
}

int TextRenderer::measureWidth(const std::string& text, const std::string& fontName, int pixelSize)
{
    Faces faces(fontName, pixelSize);
    return faces.primary() ? faces.width(text) : 0;
}

int TextRenderer::lineSkip(const std::string& fontName, int pixelSize)
{
    TTF_Font* font = FontCache::getInstance()->getFont(fontName, pixelSize);
    return font ? TTF_FontLineSkip(font) : 0;
}

bool TextRenderer::layout(const std::string& text, const FontDefinition& definition, float scale, Layout& out)
{
    // Clears what an earlier call left, since lines and widths are appended below.
    out = Layout{};
    out.pixelSize = pixelSizeFor(definition.fontSize, scale);
    int boxWidth = static_cast<int>(std::lround(definition.dimensions.width * scale));
    int boxHeight = static_cast<int>(std::lround(definition.dimensions.height * scale));
    Faces faces(definition.fontName, out.pixelSize);
    if (!faces.primary()) {
        // Without a font the box still keeps its place.
        out.width = std::max(boxWidth, 0);
        out.height = std::max(boxHeight, 0);
        return false;
    }
    // Measured over the whole text, so every line gets the same height and baseline even if only
    // one of them uses a taller fallback face.
    const Faces::Metrics metrics = faces.metrics(text);
    out.lineSkip = metrics.lineSkip;
    out.fontHeight = metrics.height;
    out.ascent = metrics.ascent;

    if (!text.empty()) {
        std::size_t start = 0;
        while (true) {
            // Each "\n" ends a paragraph, so text ending in one gets a last empty line. A "\r"
            // before it is dropped, which makes Windows line ends work too.
            std::size_t end = text.find('\n', start);
            std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!paragraph.empty() && paragraph.back() == '\r')
                paragraph.pop_back();
            // A zero box width means no wrapping: each paragraph stays on one line.
            if (boxWidth > 0)
                LineBreaker::wrap(paragraph, boxWidth, [&faces](const std::string& t) { return faces.width(t); },
                                  out.lines);
            else
                out.lines.push_back(paragraph);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }

    int textWidth = 0;
    for (const std::string& line : out.lines) {
        // Kept parallel to lines; render() looks up the width by line index when it aligns.
        out.lineWidths.push_back(faces.width(line));
        textWidth = std::max(textWidth, out.lineWidths.back());
    }
    // The last line needs only its own height, not a full skip: three lines with height 20 and
    // skip 24 take 20 + 2 * 24 = 68.
    int textHeight = out.lines.empty() ? 0 : out.fontHeight + static_cast<int>(out.lines.size() - 1) * out.lineSkip;
    out.width = boxWidth > 0 ? boxWidth : textWidth;
    out.height = boxHeight > 0 ? boxHeight : textHeight;
    return true;
}

bool TextRenderer::render(const Layout& layout, const FontDefinition& definition, Bitmap& out)
{
    out = Bitmap{};
    // An empty box is a success with an empty bitmap, not a failure.
    if (layout.width <= 0 || layout.height <= 0)
        return true;
    Faces faces(definition.fontName, layout.pixelSize);
    if (!faces.primary())
        return false;
    out.width = layout.width;
    out.height = layout.height;
    out.alpha.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);

    int textHeight = layout.lines.empty()
                         ? 0
                         : layout.fontHeight + static_cast<int>(layout.lines.size() - 1) * layout.lineSkip;
    // Text taller than the box gives a negative top when centred or set at the bottom; blit() cuts
    // off the rows that fall outside.
    int top = 0;
    if (definition.vAlignment == TextVAlignment::Center)
        top = (layout.height - textHeight) / 2;
    else if (definition.vAlignment == TextVAlignment::Bottom)
        top = layout.height - textHeight;

    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        if (line.empty())
            continue;
        int left = 0;
        if (definition.hAlignment == TextHAlignment::Center)
            left = (layout.width - layout.lineWidths[i]) / 2;
        else if (definition.hAlignment == TextHAlignment::Right)
            left = layout.width - layout.lineWidths[i];
        int y0 = top + static_cast<int>(i) * layout.lineSkip;

        for (const Faces::Run& run : faces.runs(line)) {
            // Lowers each face by the difference in ascent so all runs share one baseline. With a
            // layout ascent of 22, a face of ascent 20 starts 2 pixels further down.
            blit(run.font, run.text, left, y0 + layout.ascent - TTF_FontAscent(run.font), out);
            // Advances by the width that layout() summed for the line, so the runs end where the
            // alignment expected.
            left += widthOf(run.font, run.text);
        }
    }
    return true;
}

TextRenderer::Bitmap TextRenderer::blurred(const Bitmap& source, int radius)
{
    radius = std::max(0, radius);
    Bitmap out;
    out.width = source.width + 2 * radius;
    out.height = source.height + 2 * radius;
    std::vector<float> data(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0.0f);
    // The source sits radius pixels in from each edge, which leaves room for the blur to spread.
    // Whoever draws the result must shift it by the same amount to line up with the source.
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            data[static_cast<std::size_t>((y + radius) * out.width + x + radius)] = source.at(x, y);
    if (radius > 0) {
        // Two box passes each way come close to a Gaussian of the blur radius.
        int box = std::max(1, radius / 2);
        for (int pass = 0; pass < 2; ++pass) {
            boxPass(data, out.width, out.height, box, true);
            boxPass(data, out.width, out.height, box, false);
        }
    }
    out.alpha.resize(data.size());
    // Values stay floating point through all passes and are rounded once here, so errors do not
    // build up.
    for (std::size_t i = 0; i < data.size(); ++i)
        out.alpha[i] = static_cast<unsigned char>(std::clamp(std::lround(data[i]), 0L, 255L));
    return out;
}

TextRenderer::Bitmap TextRenderer::dilated(const Bitmap& source, int radius)
{
    radius = std::max(0, radius);
    Bitmap out;
    out.width = source.width + 2 * radius;
    out.height = source.height + 2 * radius;
    out.alpha.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    // Offsets of a disc, with a soft rim so the outline stays smooth.
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            // Full weight up to the radius, falling to zero over the next pixel. For radius 2,
            // offset (2, 0) weighs 1, (2, 1) about 0.76 and (2, 2) about 0.17. Radius 0 leaves a
            // single tap of weight 1, a plain copy.
            float weight = std::clamp(static_cast<float>(radius) + 1.0f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
            if (weight > 0)
                taps.push_back({dx, dy, weight});
        }
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            unsigned char a = source.at(x, y);
            if (a == 0)
                continue;
            for (const Tap& tap : taps) {
                auto value = static_cast<unsigned char>(std::lround(a * tap.weight));
                // Offsets reach at most radius each way, the same as the padding, so the index
                // stays inside the bitmap.
                unsigned char& dst = out.alpha[static_cast<std::size_t>((y + radius + tap.dy) * out.width + x + radius + tap.dx)];
                // Taking the maximum keeps neighbouring pixels from adding up: coverage 200 under
                // a weight of 0.76 gives 153, however many weaker taps land there.
                dst = std::max(dst, value);
            }
        }
    return out;
}

} // namespace engine
