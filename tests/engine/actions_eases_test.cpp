/*
 * Runs a table of eases through two parameterised tests: one drives an ease from start to end and
 * reads the times its inner action receives, the other reverses it and compares type and curve.
 * GetParam() supplies the row, whose make function wraps a fresh Recorder, and the Recorder writes
 * into a vector local to the test. A separate test covers the elastic period, which the table
 * leaves at its default.
 */
#include "actions_support.h"

#include "engine/actions/Eases.h"

#include <functional>
#include <string>
#include <typeinfo>

using namespace engine;

namespace actionstest {
namespace {

using MakeEase = std::function<ActionEase*(ActionInterval*)>;

struct EaseCase {
    std::string name;
    MakeEase make;
    float atHalf;
    // A pointer, because std::type_info can't be copied; the object typeid refers to lives until
    // the program ends.
    const std::type_info* reverseType;

    // googletest finds this by argument-dependent lookup; without it a failing row would be shown
    // as raw bytes instead of its name.
    friend void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }
};

class Eases : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Eases, ValuesAtStartMiddleAndEnd)
{
    std::vector<float> times;
    ActionEase* ease = GetParam().make(Recorder::create(1, &times));
    ease->startWithTarget(node());
    ease->update(0);
    ease->update(0.5f);
    ease->update(1);
    ASSERT_EQ(times.size(), 3u);
    // The ends are compared exactly and only the middle has a tolerance: an ease that stopped just
    // short of 1 would leave the inner action just short of its goal.
    EXPECT_EQ(times[0], 0);
    EXPECT_NEAR(times[1], GetParam().atHalf, 1e-4);
    EXPECT_EQ(times[2], 1);
}

TEST_P(Eases, ReverseIsTheMatchingEase)
{
    std::vector<float> times;
    ActionEase* ease = GetParam().make(Recorder::create(1, &times));
    ActionInterval* back = ease->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(typeid(*back), *GetParam().reverseType);
    auto* backEase = dynamic_cast<ActionEase*>(back);
    ASSERT_NE(backEase, nullptr);
    // Rate eases keep their rate when reversed, which doesn't mirror the curve: EaseIn at rate 2
    // gives 0.25 halfway, so its mirror would be 0.75, but EaseOut at rate 2 gives 0.70711. That
    // is why they return before the mirror check.
    if (dynamic_cast<EaseRateAction*>(ease)) {
        EXPECT_EQ(static_cast<EaseRateAction*>(backEase)->getRate(), static_cast<EaseRateAction*>(ease)->getRate());
        return;
    }
    // The other eases reverse exactly: the same curve walked backwards.
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
        EXPECT_NEAR(backEase->easeTime(t), 1 - ease->easeTime(1 - t), 1e-4) << "t = " << t;
}

// For In and Out pairs without a rate the halfway values add up to 1, such as 0.03125 and 0.96875,
// because one curve mirrors the other. With rate 2 they are 0.5 squared and the square root of
// 0.5. The row name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Actions, Eases,
    ::testing::Values(
        EaseCase{"In", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.25f, &typeid(EaseOut)},
        EaseCase{"Out", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.70711f, &typeid(EaseIn)},
        EaseCase{"InOut", [](ActionInterval* a) { return EaseInOut::create(a, 3); }, 0.5f, &typeid(EaseInOut)},
        EaseCase{"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.29289f, &typeid(EaseSineOut)},
        EaseCase{"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.70711f,
                 &typeid(EaseSineIn)},
        EaseCase{"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5f,
                 &typeid(EaseSineInOut)},
        EaseCase{"ExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.03125f,
                 &typeid(EaseExponentialOut)},
        EaseCase{"ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.96875f,
                 &typeid(EaseExponentialIn)},
        EaseCase{"ExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.5f,
                 &typeid(EaseExponentialInOut)},
        EaseCase{"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.0876975f,
                 &typeid(EaseBackOut)},
        EaseCase{"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1.0876975f,
                 &typeid(EaseBackIn)},
        EaseCase{"BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.5f,
                 &typeid(EaseBackInOut)},
        EaseCase{"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, -0.015625f,
                 &typeid(EaseElasticOut)},
        EaseCase{"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 1.015625f,
                 &typeid(EaseElasticIn)},
        EaseCase{"ElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, 0.5f,
                 &typeid(EaseElasticInOut)},
        EaseCase{"BounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.234375f,
                 &typeid(EaseBounceOut)},
        EaseCase{"BounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.765625f,
                 &typeid(EaseBounceIn)},
        EaseCase{"BounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.5f,
                 &typeid(EaseBounceInOut)}),
    [](const ::testing::TestParamInfo<EaseCase>& testCase) { return testCase.param.name; });

TEST_F(ActionTest, ElasticReverseKeepsThePeriod)
{
    std::vector<float> times;
    // The period is passed explicitly so that a reverse which fell back to a default instead of
    // handing it on would be noticed.
    auto* back = dynamic_cast<EaseElasticOut*>(EaseElasticIn::create(Recorder::create(1, &times), 0.45f)->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getPeriod(), 0.45f);
}

} // namespace
} // namespace actionstest
