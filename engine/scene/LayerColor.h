#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class GLProgram;

// A layer filled with one colour. The quad's corner colours and vertices are
// kept up to date for the renderer.
class LayerColor : public Layer {
public:
    // Transparent black over the window.
    [[nodiscard]] static LayerColor* create();
    [[nodiscard]] static LayerColor* create(const Color4B& color);
    [[nodiscard]] static LayerColor* create(const Color4B& color, float width, float height);

    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithColor(const Color4B& color);
    [[nodiscard]] virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setContentSize(const Size& size) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;

    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { m_blendFunc = blendFunc; }

    // Bottom-left, bottom-right, top-left, top-right.
    const Color4F* getSquareColors() const { return m_squareColors; }
    const Point* getSquareVertices() const { return m_squareVertices; }

    void draw() override;

protected:
    virtual void updateColor();
    // Drawing with this program would change no pixel and no stencil bit.
    bool leavesPixelsUnchanged(const GLProgram* program) const;

    Color4F m_squareColors[4];
    Point m_squareVertices[4];
    BlendFunc m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace engine
