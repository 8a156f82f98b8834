#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {

// A layer shaded from a start colour to an end colour along a direction
// (down, (0, -1), unless given). Compressed interpolation keeps the corners
// of a diagonal gradient at the full colours.
class LayerGradient : public LayerColor {
public:
    [[nodiscard]] static LayerGradient* create();
    [[nodiscard]] static LayerGradient* create(const Color4B& start, const Color4B& end);
    [[nodiscard]] static LayerGradient* create(const Color4B& start, const Color4B& end, const Point& vector);

    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithColor(const Color4B& start, const Color4B& end);
    [[nodiscard]] virtual bool initWithColor(const Color4B& start, const Color4B& end, const Point& vector);
    using LayerColor::initWithColor;

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return m_realColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return m_endColor; }
    void setStartOpacity(std::uint8_t opacity);
    std::uint8_t getStartOpacity() const { return m_startOpacity; }
    void setEndOpacity(std::uint8_t opacity);
    std::uint8_t getEndOpacity() const { return m_endOpacity; }
    void setVector(const Point& vector);
    const Point& getVector() const { return m_alongVector; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return m_compressedInterpolation; }

protected:
    void updateColor() override;

private:
    Color3B m_endColor = Color3B::BLACK;
    std::uint8_t m_startOpacity = 255;
    std::uint8_t m_endOpacity = 255;
    Point m_alongVector{0, -1};
    bool m_compressedInterpolation = true;
};

} // namespace engine
