/*
 * Holds the curves that reshape an inner action's time, along with the shared code that builds,
 * copies and reverses them. Each concrete ease supplies only its formula and names its type and
 * partner to the three templates below. A rate or period travels through those templates into
 * initWithAction, so copies and reverses keep it. In eases reverse into Out eases and the other
 * way round, while InOut eases reverse into their own type. The Back and Elastic curves leave the
 * range 0 to 1 on the way, so inner actions can receive times below 0 or above 1.
 */
#include "engine/actions/Eases.h"

#include "engine/actions/ActionCreate.h"

#include <cmath>

namespace engine {

namespace {

// Sets the depth of the pull back: with this value EaseBackIn dips to about -0.1.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;
constexpr float kTwoPi = 6.28318530718f;

// Every ease is made alike; `params` is its rate or period, if it has one.
template <class E, class... Params>
[[nodiscard]] E* createEase(ActionInterval* inner, Params... params)
{
    auto* action = new E();
    return autoreleaseIfInit(action, action->initWithAction(inner, params...));
}

// The copy holds a copy of the inner action; the ease retains it, so our
// own reference is dropped.
template <class E, class... Params>
E* copyEase(const ActionInterval* inner, Params... params)
{
    ActionInterval* innerCopy = inner->copy();
    auto* action = new E();
    bool initialised = action->initWithAction(innerCopy, params...);
    // This has to follow initWithAction, since dropping our reference before the ease has its own
    // could destroy the copy. A null copy skips the release, and the init result decides what is
    // returned.
    if (innerCopy)
        innerCopy->release();
    return copyIfInit(action, initialised);
}

// The reverse is the partner ease around the reversed inner action.
template <class E, class... Params>
ActionInterval* reverseEase(const ActionInterval* inner, Params... params)
{
    // Unlike the copy above, this is not released here: the reverses in this file come from
    // create, which leaves the caller no reference to drop.
    ActionInterval* back = inner->reverse();
    return back ? E::create(back, params...) : nullptr;
}

} // namespace

// The rate is stored only after the base accepts the action, so a failed init leaves the old rate
// in place.
bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    if (!ActionEase::initWithAction(action))
        return false;
    m_rate = rate;
    return true;
}

// The period is stored as given, even if zero or negative; the easeTime methods choose a fallback
// when they read it.
bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    if (!ActionEase::initWithAction(action))
        return false;
    m_period = period;
    return true;
}

// Four parabolas with the same steepness, 7.5625 = 2.75^2, that meet at the value 1. The first
// falls from 0 and lands at t = 1/2.75; each later one is centred on its own offset and lifted so
// that it touches 1 at both ends. The rebounds therefore dip to 0.75, 0.9375 and 0.984375, a
// quarter of the previous depth each time. For t = 0.5 the second branch gives 7.5625 * 0.04545^2
// + 0.75, about 0.766. Changing one constant alone makes the curve jump at a seam.
float EaseBounce::bounceTime(float t)
{
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate)
{
    return createEase<EaseIn>(inner, rate);
}

float EaseIn::easeTime(float t) const
{
    return std::pow(t, m_rate);
}

EaseIn* EaseIn::copy() const
{
    return copyEase<EaseIn>(m_inner, m_rate);
}

// EaseOut undoes the power, as (t^rate)^(1/rate) = t, so both directions share one rate.
ActionInterval* EaseIn::reverse() const
{
    return reverseEase<EaseOut>(m_inner, m_rate);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate)
{
    return createEase<EaseOut>(inner, rate);
}

float EaseOut::easeTime(float t) const
{
    return std::pow(t, 1 / m_rate);
}

EaseOut* EaseOut::copy() const
{
    return copyEase<EaseOut>(m_inner, m_rate);
}

ActionInterval* EaseOut::reverse() const
{
    return reverseEase<EaseIn>(m_inner, m_rate);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate)
{
    return createEase<EaseInOut>(inner, rate);
}

// Each half covers half the output and they meet at 0.5. With rate 3, t = 0.25 gives 0.5 * 0.5^3 =
// 0.0625 and t = 0.75 gives 0.9375.
float EaseInOut::easeTime(float t) const
{
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, m_rate);
    return 1 - 0.5f * std::pow(2 - t, m_rate);
}

EaseInOut* EaseInOut::copy() const
{
    return copyEase<EaseInOut>(m_inner, m_rate);
}

ActionInterval* EaseInOut::reverse() const
{
    return reverseEase<EaseInOut>(m_inner, m_rate);
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner)
{
    return createEase<EaseBackIn>(inner);
}

// Negative until t passes s / (s + 1), about 0.63, and exactly 1 at the end: t = 0.5 gives 0.25 *
// (1.351 - 1.702), about -0.088.
float EaseBackIn::easeTime(float t) const
{
    const float s = kBackOvershoot;
    return t * t * ((s + 1) * t - s);
}

EaseBackIn* EaseBackIn::copy() const
{
    return copyEase<EaseBackIn>(m_inner);
}

ActionInterval* EaseBackIn::reverse() const
{
    return reverseEase<EaseBackOut>(m_inner);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner)
{
    return createEase<EaseBackOut>(inner);
}

// EaseBackIn mirrored: shifting t to the range -1 to 0 puts the overshoot before the end, so t =
// 0.5 gives about 1.088.
float EaseBackOut::easeTime(float t) const
{
    const float s = kBackOvershoot;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

EaseBackOut* EaseBackOut::copy() const
{
    return copyEase<EaseBackOut>(m_inner);
}

ActionInterval* EaseBackOut::reverse() const
{
    return reverseEase<EaseBackIn>(m_inner);
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner)
{
    return createEase<EaseBackInOut>(inner);
}

float EaseBackInOut::easeTime(float t) const
{
    // The larger factor makes up for each half being scaled by 1/2; the dip still reaches about
    // -0.1 at t = 0.25.
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1)
        return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

EaseBackInOut* EaseBackInOut::copy() const
{
    return copyEase<EaseBackInOut>(m_inner);
}

ActionInterval* EaseBackInOut::reverse() const
{
    return reverseEase<EaseBackInOut>(m_inner);
}

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner)
{
    return createEase<EaseExponentialIn>(inner);
}

// Doubles with every 0.1 of t: 0.5 at t = 0.9 and 1 at t = 1.
float EaseExponentialIn::easeTime(float t) const
{
    return std::pow(2.0f, 10 * (t - 1));
}

EaseExponentialIn* EaseExponentialIn::copy() const
{
    return copyEase<EaseExponentialIn>(m_inner);
}

ActionInterval* EaseExponentialIn::reverse() const
{
    return reverseEase<EaseExponentialOut>(m_inner);
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner)
{
    return createEase<EaseExponentialOut>(inner);
}

// The remaining distance halves with every 0.1 of t, so t = 0.1 gives 0.5 and t = 0.2 gives 0.75.
float EaseExponentialOut::easeTime(float t) const
{
    return 1 - std::pow(2.0f, -10 * t);
}

EaseExponentialOut* EaseExponentialOut::copy() const
{
    return copyEase<EaseExponentialOut>(m_inner);
}

ActionInterval* EaseExponentialOut::reverse() const
{
    return reverseEase<EaseExponentialIn>(m_inner);
}

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* inner)
{
    return createEase<EaseExponentialInOut>(inner);
}

// Both halves give 0.5 at the middle, where the doubled t is 1; t = 0.25 gives 0.5 * 2^-5, about
// 0.016.
float EaseExponentialInOut::easeTime(float t) const
{
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

EaseExponentialInOut* EaseExponentialInOut::copy() const
{
    return copyEase<EaseExponentialInOut>(m_inner);
}

ActionInterval* EaseExponentialInOut::reverse() const
{
    return reverseEase<EaseExponentialInOut>(m_inner);
}

EaseSineIn* EaseSineIn::create(ActionInterval* inner)
{
    return createEase<EaseSineIn>(inner);
}

float EaseSineIn::easeTime(float t) const
{
    return 1 - std::cos(t * kHalfPi);
}

EaseSineIn* EaseSineIn::copy() const
{
    return copyEase<EaseSineIn>(m_inner);
}

ActionInterval* EaseSineIn::reverse() const
{
    return reverseEase<EaseSineOut>(m_inner);
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner)
{
    return createEase<EaseSineOut>(inner);
}

float EaseSineOut::easeTime(float t) const
{
    return std::sin(t * kHalfPi);
}

EaseSineOut* EaseSineOut::copy() const
{
    return copyEase<EaseSineOut>(m_inner);
}

ActionInterval* EaseSineOut::reverse() const
{
    return reverseEase<EaseSineIn>(m_inner);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner)
{
    return createEase<EaseSineInOut>(inner);
}

// The cosine runs from 1 to -1 over the action; subtracting 1 and scaling by -0.5 turns that into
// 0 to 1.
float EaseSineInOut::easeTime(float t) const
{
    return -0.5f * (std::cos(t * kPi) - 1);
}

EaseSineInOut* EaseSineInOut::copy() const
{
    return copyEase<EaseSineInOut>(m_inner);
}

ActionInterval* EaseSineInOut::reverse() const
{
    return reverseEase<EaseSineInOut>(m_inner);
}

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner)
{
    return createEase<EaseBounceIn>(inner);
}

// Plays the bounce curve backwards and upside down, so the small bounces come first: t = 0.5 gives
// 1 - 0.766 = 0.234.
float EaseBounceIn::easeTime(float t) const
{
    return 1 - bounceTime(1 - t);
}

EaseBounceIn* EaseBounceIn::copy() const
{
    return copyEase<EaseBounceIn>(m_inner);
}

ActionInterval* EaseBounceIn::reverse() const
{
    return reverseEase<EaseBounceOut>(m_inner);
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner)
{
    return createEase<EaseBounceOut>(inner);
}

float EaseBounceOut::easeTime(float t) const
{
    return bounceTime(t);
}

EaseBounceOut* EaseBounceOut::copy() const
{
    return copyEase<EaseBounceOut>(m_inner);
}

ActionInterval* EaseBounceOut::reverse() const
{
    return reverseEase<EaseBounceIn>(m_inner);
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* inner)
{
    return createEase<EaseBounceInOut>(inner);
}

// The first half is EaseBounceIn and the second EaseBounceOut, each squeezed into half the time
// and half the output; both sides approach 0.5 at the middle.
float EaseBounceInOut::easeTime(float t) const
{
    if (t < 0.5f)
        return (1 - bounceTime(1 - t * 2)) * 0.5f;
    return bounceTime(t * 2 - 1) * 0.5f + 0.5f;
}

EaseBounceInOut* EaseBounceInOut::copy() const
{
    return copyEase<EaseBounceInOut>(m_inner);
}

ActionInterval* EaseBounceInOut::reverse() const
{
    return reverseEase<EaseBounceInOut>(m_inner);
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period)
{
    return createEase<EaseElasticIn>(inner, period);
}

// A sine wave whose height grows as 2^(10(t - 1)). The quarter-period shift s puts a peak of the
// wave at t = 1, so the result is exactly 1 there for any period.
float EaseElasticIn::easeTime(float t) const
{
    float period = m_period > 0 ? m_period : kDefaultPeriod;
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
}

EaseElasticIn* EaseElasticIn::copy() const
{
    return copyEase<EaseElasticIn>(m_inner, m_period);
}

ActionInterval* EaseElasticIn::reverse() const
{
    return reverseEase<EaseElasticOut>(m_inner, m_period);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period)
{
    return createEase<EaseElasticOut>(inner, period);
}

// The swings shrink around 1 instead of growing around 0. At t = 0 the shift s makes the sine -1,
// which cancels the + 1 and starts the curve at 0.
float EaseElasticOut::easeTime(float t) const
{
    float period = m_period > 0 ? m_period : kDefaultPeriod;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

EaseElasticOut* EaseElasticOut::copy() const
{
    return copyEase<EaseElasticOut>(m_inner, m_period);
}

ActionInterval* EaseElasticOut::reverse() const
{
    return reverseEase<EaseElasticIn>(m_inner, m_period);
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* inner, float period)
{
    return createEase<EaseElasticInOut>(inner, period);
}

float EaseElasticInOut::easeTime(float t) const
{
    // The fallback is 0.3 * 1.5 = 0.45 here, used only when the period is 0 or less; a create call
    // without a period still stores 0.3.
    float period = m_period > 0 ? m_period : kDefaultPeriod * 1.5f;
    float s = period / 4;
    // Now runs from -1 to 1, with the growing swings below 0 and the dying ones from 0 on; at 0
    // the second formula gives -0.5 + 1 = 0.5.
    t = t * 2 - 1;
    if (t < 0)
        return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1;
}

EaseElasticInOut* EaseElasticInOut::copy() const
{
    return copyEase<EaseElasticInOut>(m_inner, m_period);
}

ActionInterval* EaseElasticInOut::reverse() const
{
    return reverseEase<EaseElasticInOut>(m_inner, m_period);
}

} // namespace engine
