#pragma once

// The eases: each reshapes the time of an inner action. The families share
// their parameter (none, a rate, a period or the bounce curve) through a base.

#include "engine/actions/ActionEase.h"

namespace engine {

// An ease shaped by a power (the rate).
class EaseRateAction : public ActionEase {
public:
    [[nodiscard]] bool initWithAction(ActionInterval* action, float rate);

    float getRate() const { return m_rate; }
    void setRate(float rate) { m_rate = rate; }

protected:
    float m_rate = 2;
};

// An ease that swings like a spring; the period sets the swing length.
class EaseElastic : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;

    [[nodiscard]] bool initWithAction(ActionInterval* action, float period = kDefaultPeriod);

    float getPeriod() const { return m_period; }
    void setPeriod(float period) { m_period = period; }

protected:
    float m_period = kDefaultPeriod;
};

// Eases that bounce off the end like a dropped ball.
class EaseBounce : public ActionEase {
public:
    // The falling-ball curve for t in [0, 1].
    static float bounceTime(float t);
};

// Starts slowly: t to the power of the rate.
class EaseIn : public EaseRateAction {
public:
    [[nodiscard]] static EaseIn* create(ActionInterval* action, float rate);

    float easeTime(float t) const override;
    EaseIn* copy() const override;
    ActionInterval* reverse() const override;
};

// Ends slowly: t to the power of 1 / rate.
class EaseOut : public EaseRateAction {
public:
    [[nodiscard]] static EaseOut* create(ActionInterval* action, float rate);

    float easeTime(float t) const override;
    EaseOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Slow at both ends (the power curve mirrored at the middle).
class EaseInOut : public EaseRateAction {
public:
    [[nodiscard]] static EaseInOut* create(ActionInterval* action, float rate);

    float easeTime(float t) const override;
    EaseInOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Pulls back a little before going.
class EaseBackIn : public ActionEase {
public:
    [[nodiscard]] static EaseBackIn* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBackIn* copy() const override;
    ActionInterval* reverse() const override;
};

// Overshoots the end a little, then settles.
class EaseBackOut : public ActionEase {
public:
    [[nodiscard]] static EaseBackOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBackOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Pulls back at the start and overshoots at the end.
class EaseBackInOut : public ActionEase {
public:
    [[nodiscard]] static EaseBackInOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBackInOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Starts very slowly, then shoots to the end.
class EaseExponentialIn : public ActionEase {
public:
    [[nodiscard]] static EaseExponentialIn* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseExponentialIn* copy() const override;
    ActionInterval* reverse() const override;
};

// Shoots off, then creeps to the end.
class EaseExponentialOut : public ActionEase {
public:
    [[nodiscard]] static EaseExponentialOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseExponentialOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Exponential at both ends.
class EaseExponentialInOut : public ActionEase {
public:
    [[nodiscard]] static EaseExponentialInOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseExponentialInOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Starts slowly along a quarter sine wave.
class EaseSineIn : public ActionEase {
public:
    [[nodiscard]] static EaseSineIn* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseSineIn* copy() const override;
    ActionInterval* reverse() const override;
};

// Ends slowly along a quarter sine wave.
class EaseSineOut : public ActionEase {
public:
    [[nodiscard]] static EaseSineOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseSineOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Slow at both ends along half a cosine wave.
class EaseSineInOut : public ActionEase {
public:
    [[nodiscard]] static EaseSineInOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseSineInOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Bounces off the start, growing, then goes.
class EaseBounceIn : public EaseBounce {
public:
    [[nodiscard]] static EaseBounceIn* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBounceIn* copy() const override;
    ActionInterval* reverse() const override;
};

// Falls to the end and bounces there.
class EaseBounceOut : public EaseBounce {
public:
    [[nodiscard]] static EaseBounceOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBounceOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Bounces at both ends.
class EaseBounceInOut : public EaseBounce {
public:
    [[nodiscard]] static EaseBounceInOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBounceInOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Winds up with growing swings, then snaps to the end.
class EaseElasticIn : public EaseElastic {
public:
    [[nodiscard]] static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);

    float easeTime(float t) const override;
    EaseElasticIn* copy() const override;
    ActionInterval* reverse() const override;
};

// Snaps past the end and swings into place.
class EaseElasticOut : public EaseElastic {
public:
    [[nodiscard]] static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);

    float easeTime(float t) const override;
    EaseElasticOut* copy() const override;
    ActionInterval* reverse() const override;
};

// Elastic at both ends.
class EaseElasticInOut : public EaseElastic {
public:
    [[nodiscard]] static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);

    float easeTime(float t) const override;
    EaseElasticInOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
