// Particle files: read from a file as the game does, then run for a few
// frames so that hostile counts, rates and lifetimes are used, not only read.
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/ParticleSystemQuad.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::AutoreleasePool pool;
    const std::string path = fuzzsupport::freshWritable() + "effect.plist";
    fuzzsupport::writeBytes(path, fuzzsupport::text(data, size));
    if (engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(path)) {
        for (int frame = 0; frame < 4; ++frame)
            system->update(1.0f / 60);
    }
    return 0;
}
