#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class Texture2D;

// A node that draws textured quads cut from one or more textures (the
// glyphs of bitmap-font and atlas labels), in its displayed colour and
// opacity. Quads are grouped by texture: one draw call a texture.
class GlyphQuadNode : public Node {
public:
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend);

    // Premultiplied textures take opacity into the colour too.
    void setOpacityModifyRGB(bool modify) override { m_opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return m_opacityModifyRGB; }

    std::size_t getQuadCount() const;
    void draw() override;

protected:
    void clearQuads();
    // A quad covering rect (node points) showing the texture's pixels in
    // texRect (pixels, top row 0).
    void addQuad(Texture2D* texture, const Rect& rect, const Rect& texRect);
    // The first texture decides blending and colour rules unless the blend
    // was set by the caller.
    void useTextureDefaults(Texture2D* texture);

private:
    struct Page {
        RefPtr<Texture2D> texture;
        std::vector<V3F_C4B_T2F_Quad> quads;
        Color4B appliedColor;
        bool colorsValid = false;
    };
    Color4B vertexColor() const;

    std::vector<Page> m_pages;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool m_blendSetByCaller = false;
    bool m_opacityModifyRGB = true;
};

} // namespace engine
