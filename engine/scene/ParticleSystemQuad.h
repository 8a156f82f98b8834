#pragma once

#include "engine/render/VertexTypes.h"
#include "engine/scene/ParticleSystem.h"

#include <string>
#include <vector>

namespace engine {

// A particle system drawing each particle as a textured quad, turned by
// its rotation, in one call.
class ParticleSystemQuad : public ParticleSystem {
public:
    // Null when the plist cannot be read or names no loadable texture.
    [[nodiscard]] static ParticleSystemQuad* create(const std::string& plistFile);
    [[nodiscard]] static ParticleSystemQuad* createWithTotalParticles(unsigned count);

    // The rectangle of the texture each particle shows (points, y down).
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void setTexture(Texture2D* texture) override;

    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return m_quads; }

    void draw() override;

protected:
    void beginParticleUpdate() override;
    void updateParticleVertices(const Particle& particle, const Point& newPosition) override;

private:
    Tex2F m_texTopLeft{0, 0};
    Tex2F m_texBottomRight{1, 1};
    std::vector<V3F_C4B_T2F_Quad> m_quads;
};

} // namespace engine
