#include "engine/scene/LayerColor.h"

#include "engine/platform/Director.h"

namespace engine {

namespace {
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
    updateColor();
}

void LayerColor::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    Layer::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void LayerColor::updateColor()
{
    Color4F color(m_displayedColor, m_displayedOpacity / 255.0f);
    for (Color4F& corner : m_squareColors)
        corner = color;
}

} // namespace engine
