#pragma once

#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class GLProgram;

// Draws its children only where its stencil node draws (or, inverted, only
// where it does not), through the stencil buffer. With an alpha threshold
// below 1 only the stencil's pixels whose alpha is above the threshold mask
// (sprites and sprite batches in the stencil test their pixels; other nodes
// mask with everything they draw); at 1 the stencil's whole quads do. Nested clipping nodes each take one of
// the 8 stencil bits, so up to 8 nest; the stencil is drawn in the clipping
// node's space.
class ClippingNode : public Node {
public:
    static constexpr int kStencilBits = 8;

    [[nodiscard]] static ClippingNode* create();
    [[nodiscard]] static ClippingNode* create(Node* stencil);

    ClippingNode() = default;
    ~ClippingNode() override;
    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool init(Node* stencil);

    Node* getStencil() const { return m_stencil; }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    bool isInverted() const { return m_inverted; }
    void setInverted(bool inverted) { m_inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    // Stencil bits in use by the clipping nodes being visited right now.
    static int getCurrentStencilLayer() { return s_layer + 1; }
    // True while a stencil node draws: what it draws marks the stencil even
    // where it leaves the colour unchanged.
    static bool isDrawingStencil() { return s_stencilDepth > 0; }

private:
    void drawFullScreenQuad();
    void applyAlphaTestProgram(Node* node, GLProgram* program, std::vector<std::pair<Node*, GLProgram*>>& saved);

    RefPtr<Node> m_stencil;
    float m_alphaThreshold = 1;
    bool m_inverted = false;

    static int s_layer;
    static int s_stencilDepth;
};

} // namespace engine
