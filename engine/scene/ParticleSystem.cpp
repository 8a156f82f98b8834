/*
 * Emits, moves and retires particles whose settings come from a property list or from setters.
 * initWithFile() hands its dictionary to initWithDictionary(), which calls
 * initWithTotalParticles() for the defaults, overwrites them with the dictionary's values and ends
 * with the texture. Each update() turns elapsed time into new particles through addParticle() and
 * initParticle(), then ages and moves m_particles and reports the survivors to the subclass hooks.
 * The helpers at the top unpack a picture embedded in the list as text.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlistReader.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {
// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a bare "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Collects six bits per character in buffer and emits a byte whenever eight are there. "TWFu"
// brings 6, 12, 10 and 8 bits in turn, and yields the three bytes of "Man". An empty result counts
// as failure.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out.clear();
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        // Padding ends the text; bits still short of a full byte are dropped.
        if (c == '=')
            break;
        int v = value(c);
        if (v < 0) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
                continue;
            // One character outside the alphabet, other than white space, fails the whole text.
            return false;
        }
        // Old bits shifted out at the top are harmless: buffer is unsigned and those bits have
        // already been emitted.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    return !out.empty();
}

// gzip or zlib data; anything else is returned as it is.
bool inflateIfCompressed(std::vector<unsigned char>& data)
{
    // The size test comes first, so the header bytes are read only when they exist.
    bool gzip = data.size() > 2 && data[0] == 0x1F && data[1] == 0x8B;
    // A zlib header has 8 (deflate) in the low half of its first byte, and its two bytes read as
    // one big-endian number divide by 31: 0x78 0x9C is 30876 = 31 * 996. A PNG starts with 0x89,
    // whose low half is 9, so it is not mistaken for one.
    bool zlibStream = data.size() > 2 && (data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
    if (!gzip && !zlibStream)
        return true;
    // A picture of a few megabytes at most.
    constexpr std::size_t kMaxInflated = 64u << 20;
    z_stream stream{};
    // 15 is the largest window; adding 32 lets zlib tell gzip and zlib headers apart by itself.
    // From here on each exit must call inflateEnd() to free the stream's state.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    std::vector<unsigned char> out;
    unsigned char chunk[16384];
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            return false;
        }
        // Only the part of the chunk that inflate() filled is appended.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (out.size() > kMaxInflated || (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)) {
            inflateEnd(&stream);
            return result == Z_STREAM_END;
        }
    }
    inflateEnd(&stream);
    // Swapped only after the stream has ended properly, so a failure leaves the caller's bytes as
    // they were.
    data.swap(out);
    return true;
}

Color4F clampColor(Color4F c)
{
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}
} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    Dictionary* dictionary = PlistReader::dictionaryWithContentsOfFile(fullPath);
    if (!dictionary) {
        log("ParticleSystem: cannot read %s", plistFile.c_str());
        return false;
    }
    return initWithDictionary(dictionary, directoryOf(fullPath));
}

// Returns false without a dictionary, a positive maxParticles or a usable texture. The texture is
// settled last, so a failure there leaves the other settings already changed.
bool ParticleSystem::initWithDictionary(Dictionary* d, const std::string& directory)
{
    using P = PlistReader;
    if (!d)
        return false;
    int maxParticles = P::intValue(d, "maxParticles");
    // Must run before the values are read: it resets the blend factors, emitter mode and counters,
    // and would undo them if it came later.
    if (maxParticles <= 0 || !initWithTotalParticles(static_cast<unsigned>(maxParticles)))
        return false;

    m_angle = P::floatValue(d, "angle");
    m_angleVar = P::floatValue(d, "angleVariance");
    m_duration = P::floatValue(d, "duration", kDurationInfinity);
    // The factors just reset by initWithTotalParticles() serve as the fallback for both blend
    // keys.
    m_blendFunc.src = static_cast<unsigned>(P::intValue(d, "blendFuncSource", static_cast<int>(m_blendFunc.src)));
    m_blendFunc.dst = static_cast<unsigned>(P::intValue(d, "blendFuncDestination", static_cast<int>(m_blendFunc.dst)));

    m_startColor = {P::floatValue(d, "startColorRed"), P::floatValue(d, "startColorGreen"),
                    P::floatValue(d, "startColorBlue"), P::floatValue(d, "startColorAlpha")};
    m_startColorVar = {P::floatValue(d, "startColorVarianceRed"), P::floatValue(d, "startColorVarianceGreen"),
                       P::floatValue(d, "startColorVarianceBlue"), P::floatValue(d, "startColorVarianceAlpha")};
    m_endColor = {P::floatValue(d, "finishColorRed"), P::floatValue(d, "finishColorGreen"),
                  P::floatValue(d, "finishColorBlue"), P::floatValue(d, "finishColorAlpha")};
    m_endColorVar = {P::floatValue(d, "finishColorVarianceRed"), P::floatValue(d, "finishColorVarianceGreen"),
                     P::floatValue(d, "finishColorVarianceBlue"), P::floatValue(d, "finishColorVarianceAlpha")};

    m_startSize = P::floatValue(d, "startParticleSize");
    m_startSizeVar = P::floatValue(d, "startParticleSizeVariance");
    m_endSize = P::floatValue(d, "finishParticleSize");
    m_endSizeVar = P::floatValue(d, "finishParticleSizeVariance");

    // The source position in the list moves the node itself; m_sourcePosition, the spawn point
    // inside the node, is left alone.
    setPosition(Point(P::floatValue(d, "sourcePositionx"), P::floatValue(d, "sourcePositiony")));
    m_posVar = Point(P::floatValue(d, "sourcePositionVariancex"), P::floatValue(d, "sourcePositionVariancey"));

    m_startSpin = P::floatValue(d, "rotationStart");
    m_startSpinVar = P::floatValue(d, "rotationStartVariance");
    m_endSpin = P::floatValue(d, "rotationEnd");
    m_endSpinVar = P::floatValue(d, "rotationEndVariance");

    // Any type other than 1 means gravity. Only the fields of the chosen mode are read; those of
    // the other mode keep their values.
    m_emitterMode = P::intValue(d, "emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    if (m_emitterMode == Mode::Gravity) {
        m_gravity = Point(P::floatValue(d, "gravityx"), P::floatValue(d, "gravityy"));
        m_speed = P::floatValue(d, "speed");
        m_speedVar = P::floatValue(d, "speedVariance");
        m_radialAccel = P::floatValue(d, "radialAcceleration");
        m_radialAccelVar = P::floatValue(d, "radialAccelVariance");
        m_tangentialAccel = P::floatValue(d, "tangentialAcceleration");
        m_tangentialAccelVar = P::floatValue(d, "tangentialAccelVariance");
        m_rotationIsDir = P::boolValue(d, "rotationIsDir");
    } else {
        // Particles start at the maximum radius and travel to the minimum one, hence max for start
        // and min for end.
        m_startRadius = P::floatValue(d, "maxRadius");
        m_startRadiusVar = P::floatValue(d, "maxRadiusVariance");
        m_endRadius = P::floatValue(d, "minRadius");
        m_endRadiusVar = P::floatValue(d, "minRadiusVariance");
        m_rotatePerSecond = P::floatValue(d, "rotatePerSecond");
        m_rotatePerSecondVar = P::floatValue(d, "rotatePerSecondVariance");
    }

    m_life = P::floatValue(d, "particleLifespan");
    m_lifeVar = P::floatValue(d, "particleLifespanVariance");
    // Emits just enough to keep the system full: 100 particles living 2 seconds give 50 per
    // second. A life of 0 gives rate 0, which update() takes as no emission, and avoids the
    // division.
    m_emissionRate = m_life > 0 ? static_cast<float>(m_totalParticles) / m_life : 0;

    // The texture: a file next to the plist (or on the search paths), else
    // the embedded picture.
    std::string textureName = P::stringValue(d, "textureFileName");
    Texture2D* texture = nullptr;
    if (!textureName.empty()) {
        FileUtils* files = FileUtils::getInstance();
        // A relative name is tried beside the plist first, so an effect's own texture wins over
        // one of the same name on the search paths.
        std::string beside = files->isAbsolutePath(textureName) ? textureName : directory + textureName;
        if (files->isFileExist(beside))
            texture = TextureCache::getInstance()->addImage(beside);
        else if (files->isFileExist(files->fullPathForFilename(textureName)))
            texture = TextureCache::getInstance()->addImage(textureName);
    }
    if (!texture) {
        std::string data = P::stringValue(d, "textureImageData");
        std::vector<unsigned char> bytes;
        if (!data.empty() && decodeBase64(data, bytes) && inflateIfCompressed(bytes)) {
            // The cache key is the texture's path when it has a name, else a hash of the encoded
            // text, so loading the same effect again finds the texture already built.
            std::string key = "particle-data:" + (textureName.empty() ? std::to_string(std::hash<std::string>{}(data))
                                                                      : directory + textureName);
            texture = TextureCache::getInstance()->textureForKey(key);
            if (!texture)
                if (Image* image = Image::createWithImageData(bytes.data(), bytes.size()))
                    texture = TextureCache::getInstance()->addImage(image, key);
        }
    }
    if (!texture) {
        log("ParticleSystem: no texture for the particles (%s)", textureName.c_str());
        return false;
    }
    // Must follow the reading of the blend factors, since setTexture() may adapt them to the
    // texture's alpha.
    setTexture(texture);
    return true;
}

// Sets the capacity and restores the running state, blending, position type and mode to their
// defaults. Duration, emission rate, life and the other emission settings are not touched. A count
// of 0 leaves the system full from the start, so it emits nothing.
bool ParticleSystem::initWithTotalParticles(unsigned count)
{
    if (!Node::init())
        return false;
    m_totalParticles = count;
    m_particles.clear();
    // Room for the full count up front spares the vector from growing while particles are emitted.
    m_particles.reserve(count);
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    m_positionType = PositionType::Free;
    m_emitterMode = Mode::Gravity;
    m_autoRemoveOnFinish = false;
    return true;
}

// Lowering the count cuts living particles off the back at once. The emission rate is not
// recomputed.
void ParticleSystem::setTotalParticles(unsigned count)
{
    m_totalParticles = count;
    if (m_particles.size() > count)
        m_particles.resize(count);
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    // Setting the same texture again changes nothing, so the blend factors are not adapted again
    // either.
    if (texture == m_texture)
        return;
    m_texture = texture;
    updateBlendFunc();
}

void ParticleSystem::updateBlendFunc()
{
    if (!m_texture)
        return;
    // Cleared first, so that only premultiplied alpha with the default factors turns it on.
    m_opacityModifyRGB = false;
    // Only the default blending adapts to the texture's alpha kind; the
    // effect's own factors stay as authored.
    if (m_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (m_texture->hasPremultipliedAlpha())
            m_opacityModifyRGB = true;
        else
            m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

// Switching additive blending off picks the normal factors by the texture's alpha; without a
// texture the premultiplied ones are used.
void ParticleSystem::setBlendAdditive(bool additive)
{
    if (additive)
        m_blendFunc = BlendFunc::ADDITIVE;
    else if (m_texture && !m_texture->hasPremultipliedAlpha())
        m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    else
        m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

bool ParticleSystem::isBlendAdditive() const { return m_blendFunc == BlendFunc::ADDITIVE; }

// Draws from m_random alone, so the same seed and the same order of calls repeat the same values.
// Adding or moving a call in initParticle() therefore changes seeded results.
float ParticleSystem::randomMinus1To1()
{
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(m_random);
}

// Starts the emission over with the current settings and drops the living particles at once,
// unlike stopSystem().
void ParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

// update() also calls this when the duration has run out. With m_active false the emission block
// is skipped, and auto-removal can happen once m_particles is empty.
void ParticleSystem::stopSystem()
{
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // From here on update() is called per frame; an override of onEnter() must call this one or
    // its particles neither appear nor age.
    scheduleUpdateWithPriority(1);
}

bool ParticleSystem::addParticle()
{
    if (isFull())
        return false;
    // The particle is built in place; initParticle() does not touch the vector, so the reference
    // stays valid throughout.
    m_particles.emplace_back();
    initParticle(m_particles.back());
    return true;
}

// Draws the particle's values as base plus variance times a number from -1 to 1: a life of 2 with
// variance 0.5 lands between 1.5 and 2.5. End values are not stored but turned into change per
// second, which update() then applies.
void ParticleSystem::initParticle(Particle& p)
{
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * randomMinus1To1());
    p.pos = Point(m_sourcePosition.x + m_posVar.x * randomMinus1To1(),
                  m_sourcePosition.y + m_posVar.y * randomMinus1To1());

    Color4F start = clampColor({m_startColor.r + m_startColorVar.r * randomMinus1To1(),
                                m_startColor.g + m_startColorVar.g * randomMinus1To1(),
                                m_startColor.b + m_startColorVar.b * randomMinus1To1(),
                                m_startColor.a + m_startColorVar.a * randomMinus1To1()});
    // Both ends are clamped to 0..1, so the steps between them stay in that range as well.
    Color4F end = clampColor({m_endColor.r + m_endColorVar.r * randomMinus1To1(),
                              m_endColor.g + m_endColorVar.g * randomMinus1To1(),
                              m_endColor.b + m_endColorVar.b * randomMinus1To1(),
                              m_endColor.a + m_endColorVar.a * randomMinus1To1()});
    // Avoids dividing by zero for a particle born with no life left; update() removes such a
    // particle before it is drawn.
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    // Change per second: red from 1 to 0 over a life of 2 gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    float startSize = std::max(0.0f, m_startSize + m_startSizeVar * randomMinus1To1());
    p.size = startSize;
    // The marker is compared exactly, before any variance is applied, and keeps the size constant.
    if (m_endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, m_endSize + m_endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }

    float startSpin = m_startSpin + m_startSpinVar * randomMinus1To1();
    float endSpin = m_endSpin + m_endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // Remembers where the emitter stood at birth, in world or parent space, so that update() can
    // take out its later movement. Grouped particles need no such record.
    if (m_positionType == PositionType::Free)
        p.startPos = convertToWorldSpace(Point::ZERO);
    else if (m_positionType == PositionType::Relative)
        p.startPos = m_position;

    float a = degreesToRadians(m_angle + m_angleVar * randomMinus1To1());
    if (m_emitterMode == Mode::Gravity) {
        Point v(std::cos(a), std::sin(a));
        float speed = m_speed + m_speedVar * randomMinus1To1();
        p.dir = v * speed;
        p.radialAccel = m_radialAccel + m_radialAccelVar * randomMinus1To1();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randomMinus1To1();
        // Taken from the unit vector, so the direction is known even at speed 0. It is set once at
        // birth and does not follow the path as gravity bends it; deltaRotation still applies.
        if (m_rotationIsDir)
            p.rotation = -radiansToDegrees(v.angle());
    } else {
        float startRadius = m_startRadius + m_startRadiusVar * randomMinus1To1();
        float endRadius = m_endRadius + m_endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        // The marker is tested on the base value, so a variance does not hide it.
        p.deltaRadius = m_endRadius == kStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / life;
        p.angle = a;
        // Converted here, so the field holds radians per second, as update() adds it straight to
        // the angle.
        p.degreesPerSecond = degreesToRadians(m_rotatePerSecond + m_rotatePerSecondVar * randomMinus1To1());
    }
}

// Emits first, then ages, so particles born in this call are also moved by dt before they are
// drawn.
void ParticleSystem::update(float dt)
{
    if (m_active && m_emissionRate > 0) {
        // Seconds between two particles, not particles per second.
        float rate = 1.0f / m_emissionRate;
        // Time is not saved up while the system is full, which would otherwise release a burst
        // once places come free.
        if (!isFull())
            m_emitCounter += dt;
        // At 50 per second the interval is 0.02: a counter of 0.05 emits two particles and carries
        // 0.01 over to the next frame.
        while (!isFull() && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        if (m_duration != kDurationInfinity && m_duration < m_elapsed)
            stopSystem();
    }

    // The emitter's present place, in the same space as the particles' startPos. Grouped systems
    // do not use it.
    Point current;
    if (m_positionType == PositionType::Free)
        current = convertToWorldSpace(Point::ZERO);
    else if (m_positionType == PositionType::Relative)
        current = m_position;

    // Between the begin and end hooks each surviving particle is reported once, in the order of
    // m_particles.
    beginParticleUpdate();
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle takes the dead one's place.
            p = m_particles.back();
            m_particles.pop_back();
            // i stays put, because the particle moved into this place has not been aged yet. The
            // swap avoids shifting the rest but does not keep the particles in order of birth.
            continue;
        }
        if (m_emitterMode == Mode::Gravity) {
            // Positions are relative to the emitter, so the normalised position points away from
            // its origin; the tangent is that vector turned a quarter counterclockwise.
            Point radial = p.pos.normalized();
            Point tangential(-radial.y, radial.x);
            Point accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
            // Velocity changes before position, so this frame's acceleration already counts in
            // this frame's step.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius, so the spawn position has no effect
            // in this mode. The signs put the particle opposite its angle: angle 0 and radius 10
            // give (-10, 0).
            p.pos = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;

        Point drawn = p.pos;
        // Takes the emitter's movement since birth back out. If it went from x 100 to 130, a
        // particle at 10 is drawn at -20, which is still 110 outside.
        if (m_positionType != PositionType::Grouped)
            drawn = p.pos - (current - p.startPos);
        updateParticleVertices(p, drawn);
        ++i;
    }
    endParticleUpdate();

    // Comes last, since after the removal nothing in this call may rely on having a parent.
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && m_parent) {
        unscheduleUpdate();
        // Alive until the frame ends: the scheduler is still calling us.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

} // namespace engine
