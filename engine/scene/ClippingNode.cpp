/*
 * Clips through the stencil buffer, one bit per nesting level. visit() claims a bit through
 * s_layer, gives it a starting value, lets the stencil node change it without touching colour,
 * then visits the children under a test of that bit and the lower ones. Both static counters are
 * shared by all clipping nodes, so whatever raises them must lower them again before returning.
 * The GL stencil settings are read first and put back last, so that an enclosing node's test
 * applies again afterwards. The stencil node is held apart from the children, which is why the
 * enter and exit calls are passed on to it by hand.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/base/Array.h"
#include "engine/platform/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace engine {

// Index of the bit held by the innermost clipping node being visited. At -1 none is held, so
// getCurrentStencilLayer() gives 0.
int ClippingNode::s_layer = -1;
// A count rather than a flag, because a stencil may itself contain a clipping node that draws a
// stencil of its own.
int ClippingNode::s_stencilDepth = 0;

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new ClippingNode();
    if (node->init(stencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingNode::~ClippingNode() = default;

bool ClippingNode::init() { return init(nullptr); }

// Puts the threshold and the inversion back to their defaults, so set those after init, not
// before. A null stencil is accepted.
bool ClippingNode::init(Node* stencil)
{
    if (!Node::init())
        return false;
    setStencil(stencil);
    m_alphaThreshold = 1;
    m_inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == m_stencil)
        return;
    // The stencil runs its actions while the clipping node is on stage.
    if (m_stencil && m_running) {
        // The exit calls come before the assignment below, which may drop the last reference to
        // the old stencil.
        m_stencil->onExitTransitionDidStart();
        m_stencil->onExit();
    }
    m_stencil = stencil;
    if (m_stencil && m_running) {
        m_stencil->onEnter();
        m_stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (m_stencil)
        m_stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (m_stencil)
        m_stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (m_stencil)
        m_stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (m_stencil)
        m_stencil->onExit();
    Node::onExit();
}

// With both matrices at identity the corners are clip-space coordinates, so a quad from -1 with
// size 2 spans the whole viewport wherever the node stands.
void ClippingNode::drawFullScreenQuad()
{
    MatrixStack& stack = MatrixStack::getInstance();
    stack.push(MatrixStack::Mode::Projection);
    stack.loadIdentity(MatrixStack::Mode::Projection);
    stack.push(MatrixStack::Mode::ModelView);
    stack.loadIdentity(MatrixStack::Mode::ModelView);
    V3F_C4B_T2F_Quad quad = QuadRenderer::makeQuad(-1, -1, 2, 2, Color4B(255, 255, 255, 255));
    QuadRenderer::getInstance().drawQuads(&quad, 1, ShaderCache::getInstance()->getProgram(ShaderCache::kPositionColor),
                                          nullptr, BlendFunc::DISABLE);
    stack.pop(MatrixStack::Mode::ModelView);
    stack.pop(MatrixStack::Mode::Projection);
}

// Walks the subtree and records each node it changes with its former program, including a null
// one, so visit() can put it back. The extra retain keeps the old program alive while the node no
// longer refers to it.
void ClippingNode::applyAlphaTestProgram(Node* node, GLProgram* program,
                                         std::vector<std::pair<Node*, GLProgram*>>& saved)
{
    // Only textured nodes can test their pixels' alpha.
    if (dynamic_cast<Sprite*>(node) || dynamic_cast<SpriteBatchNode*>(node)) {
        GLProgram* old = node->getShaderProgram();
        if (old)
            old->retain();
        saved.emplace_back(node, old);
        node->setShaderProgram(program);
    }
    if (Array* children = node->getChildren())
        for (Ref* child : *children)
            applyAlphaTestProgram(static_cast<Node*>(child), program, saved);
}

void ClippingNode::visit()
{
    if (!m_visible)
        return;
    // Without a stencil nothing masks: an inverted node shows everything.
    if (!m_stencil || !m_stencil->isVisible()) {
        // A node that is not inverted draws nothing here, since no stencil pixel lets its content
        // through.
        if (m_inverted)
            Node::visit();
        return;
    }
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // s_layer + 1 is the bit this node would take. With 8 bits the eighth nested node takes bit 7,
    // and a ninth falls back to unclipped drawing before any counter or GL state has changed.
    if (stencilBits < 1 || s_layer + 1 >= std::min<int>(stencilBits, kStencilBits)) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            log("ClippingNode: no stencil bit left; drawing unclipped");
        }
        Node::visit();
        return;
    }

    // The stencil's GL calls below come after whatever was drawn before.
    QuadRenderer::getInstance().flush();
    ++s_layer;
    // For the third nested node s_layer is 2: layerBit is 4, lowerBits is 3 and layerAndLower is
    // 7.
    const GLuint layerBit = 1u << s_layer;
    const GLuint lowerBits = layerBit - 1;
    const GLuint layerAndLower = layerBit | lowerBits;

    // Kept to hand the stencil state back to an enclosing clipping node.
    GLboolean wasEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, passDepthFail = 0, passDepthPass = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &passDepthPass);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(layerBit);
    glDepthMask(GL_FALSE);

    // This node's bit starts at 0 everywhere (1 when inverted); the quad
    // writes only the stencil, never the colour.
    glStencilFunc(GL_NEVER, static_cast<GLint>(layerBit), layerBit);
    // GL_NEVER rejects every fragment, so just the first operation, the one for a failed stencil
    // test, takes effect. GL_REPLACE writes the reference value, and the write mask confines the
    // change to this node's bit, leaving the enclosing nodes' bits intact.
    glStencilOp(m_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuad();

    // The stencil's pixels set the bit (clear it when inverted).
    glStencilFunc(GL_NEVER, static_cast<GLint>(layerBit), layerBit);
    glStencilOp(m_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    std::vector<std::pair<Node*, GLProgram*>> savedPrograms;
    if (m_alphaThreshold < 1) {
        GLProgram* alphaTest = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColorAlphaTest);
        if (alphaTest) {
            alphaTest->setUniform1f(alphaTest->getAlphaValueLocation(), m_alphaThreshold);
            applyAlphaTestProgram(m_stencil, alphaTest, savedPrograms);
        }
    }
    MatrixStack& stack = MatrixStack::getInstance();
    // The stencil needs this node's transform on the stack. It is popped again before
    // Node::visit() draws the content.
    stack.push(MatrixStack::Mode::ModelView);
    transform();
    ++s_stencilDepth;
    QuadRenderer::getInstance().beginStencil();
    m_stencil->visit();
    QuadRenderer::getInstance().endStencil();
    --s_stencilDepth;
    stack.pop(MatrixStack::Mode::ModelView);
    for (auto& [node, program] : savedPrograms) {
        node->setShaderProgram(program);
        if (program)
            program->release();
    }

    // The content draws where this bit and every enclosing one are set.
    glDepthMask(depthWrite);
    // Testing the lower bits as well intersects this clip with the enclosing ones: at the third
    // level a pixel passes only if its low three bits equal 7.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(layerAndLower), layerAndLower);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    Node::visit();

    glStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
    glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(passDepthFail), static_cast<GLenum>(passDepthPass));
    glStencilMask(static_cast<GLuint>(writeMask));
    if (!wasEnabled)
        glDisable(GL_STENCIL_TEST);
    --s_layer;
}

} // namespace engine
