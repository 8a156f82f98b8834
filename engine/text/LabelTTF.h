#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "engine/text/FontDefinition.h"
#include "engine/text/LabelProtocol.h"
#include "engine/text/TextRenderer.h"

#include <string>

namespace engine {

class Texture2D;

// A text drawn with a TrueType font. The text is laid out at once (the
// content size is right after every setter) and rasterised into its texture
// when it is next drawn, only after the text or its style changed. The fill
// colour is the text's own; the node colour tints it on top. A shadow or an
// outline is drawn around the text and never counts in the content size.
class LabelTTF : public Node, public LabelProtocol {
public:
    [[nodiscard]] static LabelTTF* create();
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment);
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    LabelTTF();
    ~LabelTTF() override;
    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::Center,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_string; }

    const std::string& getFontName() const { return m_definition.fontName; }
    void setFontName(const std::string& fontName);
    float getFontSize() const { return m_definition.fontSize; }
    void setFontSize(float fontSize);
    const Size& getDimensions() const { return m_definition.dimensions; }
    void setDimensions(const Size& dimensions);
    TextHAlignment getHorizontalAlignment() const { return m_definition.hAlignment; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_definition.vAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);

    void setFontFillColor(const Color3B& color);
    const Color3B& getFontFillColor() const { return m_fillColor; }

    // Opacity is a fraction; a value above 1 is read as out of 255 (callers
    // pass 191.25 for three quarters). Offset and blur are in points.
    void enableShadow(const Size& offset, float opacity, float blur);
    void disableShadow();
    bool isShadowEnabled() const { return m_shadowEnabled; }
    const Size& getShadowOffset() const { return m_shadowOffset; }
    float getShadowOpacity() const { return m_shadowOpacity; }
    float getShadowBlur() const { return m_shadowBlur; }

    // An outline of the given width in points around every glyph.
    void enableStroke(const Color3B& color, float size);
    void disableStroke();
    bool isStrokeEnabled() const { return m_strokeEnabled; }
    const Color3B& getStrokeColor() const { return m_strokeColor; }
    float getStrokeSize() const { return m_strokeSize; }

    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

    // The text's coverage texture (A8), rendered first when out of date;
    // null for an empty label.
    Texture2D* getTexture();
    // How the text was laid out (lines after wrapping, sizes in pixels).
    const TextRenderer::Layout& getLayout() const { return m_layout; }

    void draw() override;

    // After the GL context was recreated: every label's textures belonged to
    // the lost context, so each renders them again when next drawn.
    static void reloadAllLabels();

private:
    void updateLayout();
    void renderTextures();
    void releaseTextures();
    float pixelsPerPoint() const;

    std::string m_string;
    FontDefinition m_definition;
    TextRenderer::Layout m_layout;
    Color3B m_fillColor = Color3B::WHITE;

    bool m_shadowEnabled = false;
    Size m_shadowOffset;
    float m_shadowOpacity = 0;
    float m_shadowBlur = 0;

    bool m_strokeEnabled = false;
    Color3B m_strokeColor = Color3B::BLACK;
    float m_strokeSize = 0;

    BlendFunc m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool m_texturesDirty = true;
    float m_renderedScale = 1;
    RefPtr<Texture2D> m_texture;
    RefPtr<Texture2D> m_shadowTexture;
    int m_shadowPadding = 0;
    RefPtr<Texture2D> m_strokeTexture;
    int m_strokePadding = 0;
};

} // namespace engine
