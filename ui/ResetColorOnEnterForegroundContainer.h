#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

class QMMessage;

// Holds one coloured child and gives it its default colour again each time
// the app returns to the foreground.
class ResetColorOnEnterForegroundContainer : public engine::Node {
public:
    [[nodiscard]] static ResetColorOnEnterForegroundContainer* create();
    ~ResetColorOnEnterForegroundContainer() override;
    [[nodiscard]] bool init() override;

    // Adds the node as a child and recolours it from now on (an earlier one
    // stays a child but is no longer recoloured).
    void addRGBANode(engine::Node* node);
    engine::Node* getRGBANode() const { return m_node.get(); }
    // Applied at the next foreground message, not at once.
    void setDefaultColor(const engine::Color3B& color) { m_defaultColor = color; }
    const engine::Color3B& getDefaultColor() const { return m_defaultColor; }

    void resetColor(QMMessage* message);

private:
    // Held, so a node taken out of the container elsewhere cannot dangle here.
    engine::RefPtr<engine::Node> m_node;
    engine::Color3B m_defaultColor = engine::Color3B::BLACK;
    bool m_registered = false;
};
