#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {
class LabelBMFont;
}

// A bitmap-font number counting from one value to another over a duration,
// once it is in the running scene.
class QMCountUpLabel : public engine::Node {
public:
    static QMCountUpLabel* labelWithNumberAndFont(unsigned from, unsigned to, const char* fontFile, float duration);

    [[nodiscard]] bool initWithNumberAndFont(unsigned from, unsigned to, const char* fontFile, float duration);
    void update(float dt) override;

    engine::LabelBMFont* getLabel() const { return m_label; }

private:
    void show(long long value);

    unsigned m_from = 0;
    unsigned m_to = 0;
    std::string m_fontFile;
    float m_duration = 0;
    float m_elapsed = 0;
    engine::LabelBMFont* m_label = nullptr; // a child
};
