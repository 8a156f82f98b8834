#pragma once

#include "engine/render/Texture2D.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/GlyphQuadNode.h"
#include "engine/text/LabelProtocol.h"
#include "engine/text/TextAlignment.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// A text drawn from a bitmap font's page pictures, one quad a character.
// Lines break at "\n" and, with a width, before a word (or a wide character)
// that would pass it; lines are aligned against the longest one, which
// decides the content width.
class LabelBMFont : public GlyphQuadNode, public LabelProtocol {
public:
    [[nodiscard]] static LabelBMFont* create();
    [[nodiscard]] static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    [[nodiscard]] static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width,
                               TextHAlignment alignment = TextHAlignment::Left, Point imageOffset = Point::ZERO);

    LabelBMFont() = default;
    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithString(const std::string& text, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::Left, Point imageOffset = Point::ZERO);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_string; }

    // Another font; false (nothing changed) when it cannot be loaded.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    void setWidth(float width);
    float getWidth() const { return m_width; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return m_alignment; }

    BMFontConfiguration* getConfiguration() const { return m_configuration.get(); }
    // Lines after breaking, as laid out by the last change.
    const std::vector<std::string>& getLines() const { return m_lines; }

private:
    [[nodiscard]] bool loadFont(const std::string& fntFile);
    void updateLabel();
    // Width of the text set on one line, kerning included, in font pixels.
    int lineWidth(const std::string& line) const;
    void breakLines();

    std::string m_string;
    std::string m_fntFile;
    float m_width = 0;
    TextHAlignment m_alignment = TextHAlignment::Left;
    Point m_imageOffset;
    RefPtr<BMFontConfiguration> m_configuration;
    std::map<int, RefPtr<Texture2D>> m_pageTextures;
    std::vector<std::string> m_lines;
};

} // namespace engine
