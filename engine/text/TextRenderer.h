#pragma once

#include "engine/text/FontDefinition.h"

#include <string>
#include <vector>

namespace engine {

// Lays text out in its box and rasterises it into a coverage bitmap with the
// real font, so sizes are the same on every run with the same font files.
// Sizes are in pixels at the given scale (pixels per point). Each character
// is set in the first face of the font's fallback chain that has it.
class TextRenderer {
public:
    // Coverage, one byte a pixel, top row first.
    struct Bitmap {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> alpha;

        unsigned char at(int x, int y) const { return alpha[static_cast<std::size_t>(y * width + x)]; }
    };

    struct Layout {
        std::vector<std::string> lines;
        std::vector<int> lineWidths;
        int lineSkip = 0;
        int fontHeight = 0;
        // Baseline below a line's top (the tallest face the text uses).
        int ascent = 0;
        // The box (dimensions, or the text's own extent where they are zero).
        int width = 0;
        int height = 0;
        int pixelSize = 0;
    };

    // False when no font could be opened for the name.
    static bool layout(const std::string& text, const FontDefinition& definition, float scale, Layout& out);
    static bool render(const Layout& layout, const FontDefinition& definition, Bitmap& out);

    // Width in pixels of the text set on one line (line breaks not honoured).
    static int measureWidth(const std::string& text, const std::string& fontName, int pixelSize);
    // Distance between baselines of two lines of the font.
    static int lineSkip(const std::string& fontName, int pixelSize);
    // The pixel size used for a point size at a scale.
    static int pixelSizeFor(float fontSize, float scale);

    // A soft copy grown by `radius` on each side (the shadow).
    static Bitmap blurred(const Bitmap& source, int radius);
    // A copy grown by `radius` on each side whose glyphs are fattened by it
    // (the outline).
    static Bitmap dilated(const Bitmap& source, int radius);
};

} // namespace engine
