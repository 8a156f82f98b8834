/*
 * Declares the abstract particle emitter: its settings, the state of a living particle and the
 * hooks through which subclasses draw. Setters mostly store a value that is read when the next
 * particle is born, so particles already living keep what they were given. A subclass initialises
 * the system through one of the init methods, and update() then drives it, calling the three hooks
 * in the order begin, one call per particle, end. The variance fields give the spread around the
 * value they are paired with.
 */
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

#include <random>
#include <string>
#include <vector>

namespace engine {

class Dictionary;
// The constructor and destructor are defined in the .cpp, where the complete type is included.
class Texture2D;

// A particle emitter, read from a property list of the usual keys
// (maxParticles, duration, emitterType, angle, speed, gravityx/y, colours,
// sizes, rotations, lifespans and their variances, blend factors and the
// texture, as a file name or embedded base64 gzip data). Runs by its own
// per-frame update once on stage. Subclasses draw the particles.
class ParticleSystem : public Node {
public:
    // Selects which group of Particle fields is filled at birth and read at update.
    enum class Mode { Gravity = 0, Radius = 1 };
    // Free: particles stay where they were emitted when the emitter moves;
    // Relative: they follow the emitter's position in its parent; Grouped:
    // they move with the emitter as a whole.
    enum class PositionType { Free, Relative, Grouped };

    // Compared exactly: another negative duration is not endless but stops an emitting system at
    // its first update.
    static constexpr float kDurationInfinity = -1;
    // As the end size, keeps a particle at its start size. Other negative end sizes are clamped to
    // 0.
    static constexpr float kStartSizeEqualToEndSize = -1;
    // As the end radius, keeps the radius constant and ignores the end radius variance.
    static constexpr float kStartRadiusEqualToEndRadius = -1;

    // The delta fields are changes per second, worked out at birth from the start value, the end
    // value and the lifetime.
    struct Particle {
        // In the emitter's space, without regard to how far the emitter has moved since the birth.
        Point pos;
        // The emitter's place at birth: in world space for Free, in its parent's space for
        // Relative, left unset for Grouped.
        Point startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        // Seconds left; the particle is removed when this reaches 0 or less.
        float timeToLive = 0;
        // gravity mode
        Point dir;
        // Acceleration away from the emitter's origin; a negative value pulls inwards.
        float radialAccel = 0;
        float tangentialAccel = 0;
        // radius mode
        float angle = 0;
        // Holds radians per second, already converted from the setting in degrees.
        float degreesPerSecond = 0;
        // Distance from the emitter's origin, from which pos is recomputed at each update.
        float radius = 0;
        float deltaRadius = 0;
    };

    ~ParticleSystem() override;
    // The plist through FileUtils; its texture is looked up next to it.
    [[nodiscard]] virtual bool initWithFile(const std::string& plistFile);
    // The directory is put straight before the texture's name, so it must end with a slash or be
    // empty.
    [[nodiscard]] virtual bool initWithDictionary(Dictionary* dictionary, const std::string& directory);
    [[nodiscard]] virtual bool initWithTotalParticles(unsigned count);

    // Restarts the emission and clears the particles; the settings stay.
    void resetSystem();
    // Stops emitting; living particles run out.
    void stopSystem();
    // False means only that emission has ended; particles may still be living.
    bool isActive() const { return m_active; }
    bool isFull() const { return m_particles.size() >= m_totalParticles; }
    unsigned getParticleCount() const { return static_cast<unsigned>(m_particles.size()); }
    // Indices do not identify particles across updates, as the last one takes the place of a dead
    // one.
    const std::vector<Particle>& getParticles() const { return m_particles; }

    // Removed from its parent once stopped with no particle left.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    void update(float dt) override;
    void onEnter() override;

    // --- properties ---
    Mode getEmitterMode() const { return m_emitterMode; }
    // Choose the mode before emitting: living particles hold only the fields of the mode they were
    // born in, yet are moved by the current one.
    void setEmitterMode(Mode mode) { m_emitterMode = mode; }
    PositionType getPositionType() const { return m_positionType; }
    // Choose it before emitting as well, since startPos is recorded at birth in the space of the
    // type then in force.
    void setPositionType(PositionType type) { m_positionType = type; }
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    unsigned getTotalParticles() const { return m_totalParticles; }
    virtual void setTotalParticles(unsigned count);
    float getEmissionRate() const { return m_emissionRate; }
    // Particles per second; 0 or less stops emission and the running of the duration.
    void setEmissionRate(float rate) { m_emissionRate = rate; }
    const Point& getSourcePosition() const { return m_sourcePosition; }
    // The centre of the spawn area in the emitter's own space, which m_posVar spreads on each
    // axis.
    void setSourcePosition(const Point& position) { m_sourcePosition = position; }
    const Point& getPosVar() const { return m_posVar; }
    void setPosVar(const Point& variance) { m_posVar = variance; }
    float getLife() const { return m_life; }
    // Leaves the emission rate alone; the two are tied together only when a dictionary is read.
    void setLife(float life) { m_life = life; }
    float getLifeVar() const { return m_lifeVar; }
    void setLifeVar(float variance) { m_lifeVar = variance; }
    float getAngle() const { return m_angle; }
    // In degrees, converted when a particle is born.
    void setAngle(float angle) { m_angle = angle; }
    float getAngleVar() const { return m_angleVar; }
    void setAngleVar(float variance) { m_angleVar = variance; }

    const Point& getGravity() const { return m_gravity; }
    void setGravity(const Point& gravity) { m_gravity = gravity; }
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    float getSpeedVar() const { return m_speedVar; }
    void setSpeedVar(float variance) { m_speedVar = variance; }
    float getRadialAccel() const { return m_radialAccel; }
    void setRadialAccel(float accel) { m_radialAccel = accel; }
    float getRadialAccelVar() const { return m_radialAccelVar; }
    void setRadialAccelVar(float variance) { m_radialAccelVar = variance; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    void setTangentialAccel(float accel) { m_tangentialAccel = accel; }
    float getTangentialAccelVar() const { return m_tangentialAccelVar; }
    void setTangentialAccelVar(float variance) { m_tangentialAccelVar = variance; }
    bool getRotationIsDir() const { return m_rotationIsDir; }
    // Has an effect only in gravity mode, and only on particles born afterwards.
    void setRotationIsDir(bool rotationIsDir) { m_rotationIsDir = rotationIsDir; }

    float getStartRadius() const { return m_startRadius; }
    void setStartRadius(float radius) { m_startRadius = radius; }
    float getStartRadiusVar() const { return m_startRadiusVar; }
    void setStartRadiusVar(float variance) { m_startRadiusVar = variance; }
    float getEndRadius() const { return m_endRadius; }
    void setEndRadius(float radius) { m_endRadius = radius; }
    float getEndRadiusVar() const { return m_endRadiusVar; }
    void setEndRadiusVar(float variance) { m_endRadiusVar = variance; }
    float getRotatePerSecond() const { return m_rotatePerSecond; }
    // In degrees per second, for radius mode only.
    void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return m_rotatePerSecondVar; }
    void setRotatePerSecondVar(float variance) { m_rotatePerSecondVar = variance; }

    float getStartSize() const { return m_startSize; }
    void setStartSize(float size) { m_startSize = size; }
    float getStartSizeVar() const { return m_startSizeVar; }
    void setStartSizeVar(float variance) { m_startSizeVar = variance; }
    float getEndSize() const { return m_endSize; }
    void setEndSize(float size) { m_endSize = size; }
    float getEndSizeVar() const { return m_endSizeVar; }
    void setEndSizeVar(float variance) { m_endSizeVar = variance; }
    const Color4F& getStartColor() const { return m_startColor; }
    void setStartColor(const Color4F& color) { m_startColor = color; }
    const Color4F& getStartColorVar() const { return m_startColorVar; }
    void setStartColorVar(const Color4F& variance) { m_startColorVar = variance; }
    const Color4F& getEndColor() const { return m_endColor; }
    void setEndColor(const Color4F& color) { m_endColor = color; }
    const Color4F& getEndColorVar() const { return m_endColorVar; }
    void setEndColorVar(const Color4F& variance) { m_endColorVar = variance; }
    float getStartSpin() const { return m_startSpin; }
    void setStartSpin(float spin) { m_startSpin = spin; }
    float getStartSpinVar() const { return m_startSpinVar; }
    void setStartSpinVar(float variance) { m_startSpinVar = variance; }
    float getEndSpin() const { return m_endSpin; }
    void setEndSpin(float spin) { m_endSpin = spin; }
    float getEndSpinVar() const { return m_endSpinVar; }
    void setEndSpinVar(float variance) { m_endSpinVar = variance; }

    Texture2D* getTexture() const { return m_texture; }
    // A different texture also runs updateBlendFunc(), which may change the blend factors and the
    // opacity flag.
    virtual void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    // Stored as given, but the default premultiplied factors may still be replaced when the
    // texture changes.
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;
    // Holds until the next change to another texture, when updateBlendFunc() sets the flag afresh.
    void setOpacityModifyRGB(bool modify) override { m_opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return m_opacityModifyRGB; }

    // Seeds the particles' random draws (tests).
    void setRandomSeed(unsigned seed) { m_random.seed(seed); }

protected:
    ParticleSystem();
    bool addParticle();
    // Expects a freshly made particle: fields of the other mode are not written and keep their
    // defaults.
    void initParticle(Particle& particle);
    // A random number in [-1, 1].
    float randomMinus1To1();
    void updateBlendFunc();

    // Subclasses rebuild their vertices from the particles at each update;
    // newPosition is where the particle is drawn in the emitter's space.
    virtual void beginParticleUpdate() {}
    // The reference points into m_particles, so an override must not keep it: later births and
    // deaths move or overwrite the particles.
    virtual void updateParticleVertices(const Particle& particle, const Point& newPosition) = 0;
    virtual void endParticleUpdate() {}

    // Holds only living particles between updates, and addParticle() never lets it grow past
    // m_totalParticles.
    std::vector<Particle> m_particles;
    unsigned m_totalParticles = 0;
    bool m_active = true;
    // Seconds of emission so far, compared with m_duration; it stands still once the system has
    // stopped.
    float m_elapsed = 0;
    // Time not yet turned into particles, carried from frame to frame so that the rate holds at
    // any frame rate.
    float m_emitCounter = 0;
    bool m_autoRemoveOnFinish = false;

    Mode m_emitterMode = Mode::Gravity;
    PositionType m_positionType = PositionType::Free;
    // Seconds of emission, or kDurationInfinity; particles still living at the end run out their
    // own time.
    float m_duration = kDurationInfinity;
    float m_emissionRate = 0;
    Point m_sourcePosition;
    Point m_posVar;
    float m_life = 0, m_lifeVar = 0;
    float m_angle = 0, m_angleVar = 0;

    Point m_gravity;
    float m_speed = 0, m_speedVar = 0;
    float m_radialAccel = 0, m_radialAccelVar = 0;
    float m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    bool m_rotationIsDir = false;

    float m_startRadius = 0, m_startRadiusVar = 0;
    float m_endRadius = 0, m_endRadiusVar = 0;
    float m_rotatePerSecond = 0, m_rotatePerSecondVar = 0;

    float m_startSize = 0, m_startSizeVar = 0;
    float m_endSize = 0, m_endSizeVar = 0;
    // The variances are zeroed explicitly, so that colours do not vary unless asked to.
    Color4F m_startColor, m_startColorVar{0, 0, 0, 0};
    Color4F m_endColor, m_endColorVar{0, 0, 0, 0};
    float m_startSpin = 0, m_startSpinVar = 0;
    float m_endSpin = 0, m_endSpinVar = 0;

    RefPtr<Texture2D> m_texture;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool m_opacityModifyRGB = false;
    // Seeded differently for each system, so two emitters with equal settings do not look alike.
    std::minstd_rand m_random{std::random_device{}()};
};

} // namespace engine
