#pragma once

#include "engine/base/Ref.h"
#include "engine/text/GlyphQuadNode.h"
#include "engine/text/LabelProtocol.h"

#include <string>

namespace engine {

class Texture2D;

// A text of single-byte characters cut from a picture of equal cells laid
// out row by row, the first cell showing startCharMap. Cell sizes are in
// points; the content is (characters x cell width, cell height).
class LabelAtlas : public GlyphQuadNode, public LabelProtocol {
public:
    [[nodiscard]] static LabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                              unsigned itemHeight, unsigned startCharMap);

    LabelAtlas() = default;
    [[nodiscard]] bool initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                        unsigned itemHeight, unsigned startCharMap);
    [[nodiscard]] bool initWithString(const std::string& text, Texture2D* texture, unsigned itemWidth, unsigned itemHeight,
                        unsigned startCharMap);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_string; }

    Texture2D* getTexture() const { return m_texture.get(); }

private:
    void updateAtlasValues();

    std::string m_string;
    RefPtr<Texture2D> m_texture;
    unsigned m_itemWidth = 0;
    unsigned m_itemHeight = 0;
    unsigned m_startChar = 0;
};

} // namespace engine
