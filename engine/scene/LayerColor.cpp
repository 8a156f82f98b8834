/*
 * Draws one rectangle from four corner positions and four corner colours. Size changes pass
 * through setContentSize(), which rewrites the positions, while colour and opacity changes end in
 * updateColor(), which rewrites the colours. draw() only reads those arrays, converts them to a
 * quad and skips the work when the result could not be seen.
 */
#include "engine/scene/LayerColor.h"

#include "engine/platform/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/render/GLProgram.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/VertexTypes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Passes its arguments to whichever initWithColor() overload fits. A layer that fails to
// initialise is deleted and null is returned.
template <class... Args>
LayerColor* make(Args&&... args)
{
    auto* layer = new LayerColor();
    if (layer->initWithColor(std::forward<Args>(args)...)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
} // namespace

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) { return make(color); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) { return make(color, width, height); }

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color)
{
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

// Layer::init() has to come first, since it sets the size to the window's and would overwrite the
// one given here. Alpha becomes the node's opacity, and updateColor() then copies the colour and
// opacity to the corners.
bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init())
        return false;
    m_realColor = m_displayedColor = Color3B{color.r, color.g, color.b};
    m_realOpacity = m_displayedOpacity = color.a;
    setContentSize(Size(width, height));
    updateColor();
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, m_contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(m_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

// Corners are stored as bottom-left, bottom-right, top-left, top-right, the order draw() relies on
// when it picks them by index.
void LayerColor::setContentSize(const Size& size)
{
    m_squareVertices[0] = Point(0, 0);
    m_squareVertices[1] = Point(size.width, 0);
    m_squareVertices[2] = Point(0, size.height);
    m_squareVertices[3] = Point(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::updateDisplayedColor(const Color3B& parentColor)
{
    Layer::updateDisplayedColor(parentColor);
    // The corners are copied from the displayed values, so this has to follow the base class call.
    updateColor();
}

void LayerColor::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    Layer::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

// Opacity goes from a byte to a fraction, so 51 becomes 0.2. Being virtual, this lets a subclass
// give the corners different colours.
void LayerColor::updateColor()
{
    Color4F color(m_displayedColor, m_displayedOpacity / 255.0f);
    for (Color4F& corner : m_squareColors)
        corner = color;
}

namespace {
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
} // namespace

bool LayerColor::leavesPixelsUnchanged(const GLProgram* program) const
{
    // Full-window layers at opacity 0 are common (touch catchers, widget
    // bases): blended by their own alpha they change no pixel, so their
    // quad is not worth rasterising. A custom program may ignore the
    // vertex alpha, and a stencil draw marks the stencil whatever the alpha.
    if (program != ShaderCache::getInstance()->getProgram(ShaderCache::kPositionColor))
        return false;
    // At alpha 0 the source must contribute nothing and the destination must be kept whole. Just
    // these two blends are accepted as doing so; with another one the quad is drawn.
    if (m_blendFunc.src != BlendFunc::ALPHA_NON_PREMULTIPLIED.src
        || (m_blendFunc.dst != BlendFunc::ALPHA_NON_PREMULTIPLIED.dst && m_blendFunc.dst != BlendFunc::ADDITIVE.dst))
        return false;
    if (ClippingNode::isDrawingStencil())
        return false;
    // Checks the rounded byte because that is what the quad carries: an alpha of 0.001 rounds to 0
    // and is skipped, while 0.002 rounds to 1 and is drawn. Each corner is tested, as they may
    // differ.
    for (const Color4F& c : m_squareColors)
        if (toByte(c.a) != 0)
            return false;
    return true;
}

void LayerColor::draw()
{
    GLProgram* program = getShaderProgram();
    // The default is filled in before the check below, which compares program pointers and would
    // never match a null one.
    if (!program)
        program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionColor);
    if (leavesPixelsUnchanged(program))
        return;
    auto corner = [this](int i) {
        const Color4F& c = m_squareColors[i];
        return V3F_C4B_T2F{{m_squareVertices[i].x, m_squareVertices[i].y, 0},
                           Color4B(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)),
                           {0, 0}};
    };
    // The quad takes its corners as top-left, bottom-left, top-right, bottom-right, hence the
    // indices 2, 0, 3, 1.
    V3F_C4B_T2F_Quad quad{corner(2), corner(0), corner(3), corner(1)};
    QuadRenderer::getInstance().drawQuads(&quad, 1, program, nullptr, m_blendFunc);
}

} // namespace engine
