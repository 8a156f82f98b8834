#pragma once

#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

// A picture cut into nine parts by its cap insets: the corners keep their
// size, the edges stretch along one side and the centre both ways, so the
// picture can be sized freely (the content size, or the preferred size).
// The cap insets are the centre part's rectangle in the picture's points,
// measured from its top-left corner; a zero rectangle means the centre third.
// Without a picture it draws nothing (a plain sized background).
class Scale9Sprite : public Node {
public:
    [[nodiscard]] static Scale9Sprite* create();
    [[nodiscard]] static Scale9Sprite* create(const std::string& file);
    [[nodiscard]] static Scale9Sprite* create(const std::string& file, const Rect& rect);
    [[nodiscard]] static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    [[nodiscard]] static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    [[nodiscard]] static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& rect = Rect::ZERO,
                                           const Rect& capInsets = Rect::ZERO);
    [[nodiscard]] static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    // From SpriteFrameCache; null for an unknown name.
    [[nodiscard]] static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    Scale9Sprite();
    ~Scale9Sprite() override;
    [[nodiscard]] bool init() override;
    // A zero rect means the whole texture. A rotated rect lies turned 90
    // degrees clockwise in the texture, as in sprite sheets.
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);
    [[nodiscard]] virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // Another picture, keeping the current size.
    bool setSpriteFrame(SpriteFrame* frame);

    // The picture's own size.
    const Size& getOriginalSize() const { return m_originalSize; }
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setPreferredSize(const Size& size);
    void setContentSize(const Size& size) override;

    const Rect& getCapInsets() const { return m_capInsets; }
    void setCapInsets(const Rect& capInsets);

    Texture2D* getTexture() const { return m_texture; }

    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return m_opacityModifyRGB; }

    void draw() override;

private:
    void updateQuads();
    void updateQuadColors();

    RefPtr<Texture2D> m_texture;
    Rect m_textureRect;  // in the texture, points, y down
    bool m_rotated = false;
    Size m_originalSize;
    Rect m_capInsets;        // as given (zero: centre third)
    Rect m_usedCapInsets;    // clamped into the picture
    Size m_preferredSize;
    bool m_opacityModifyRGB = false;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    V3F_C4B_T2F_Quad m_quads[9];
    int m_quadCount = 0;
};

} // namespace engine
