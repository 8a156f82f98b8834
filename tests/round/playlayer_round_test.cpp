/*
 * Plays rounds on PlayLayer by injecting acceleration samples and stepping frames, then checks its
 * state, clock, bonuses, recorded words and reports to its owner. startRound puts a custom deck on
 * a running scene, toFirstWord takes it from waiting through the countdown, and judgeAndNext tilts
 * for a verdict and returns upright for the next word. Time is counted in frames at 60 a second,
 * and the helpers use up frames too, so the waits in a test depend on the helper calls before
 * them. PlayRound, Player and MissionManager are shared objects, which is why counts and decks are
 * set before a round starts.
 */
#include "round_support.h"

#include "round/LedLayer.h"
#include "round/PlayLayer.h"
#include "round/PlayLayerDelegate.h"

#include "ui/QMButton.h"

#include "game/MissionManager.h"

#include "framework/QMData.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessageManager.h"

#include "engine/base/String.h"
#include "engine/input/Acceleration.h"
#include "engine/input/InputInjection.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Keeps the two ways a round can end apart, while calls() adds them up for tests that only care
// whether the owner heard anything, or heard it once. A completion leaves fromBackground as it
// was.
struct RecordingOwner : PlayLayerDelegate {
    void onPlayReturn(PlayLayer* sender, bool background) override
    {
        ++returns;
        lastSender = sender;
        fromBackground = background;
    }
    void onPlayComplished(PlayLayer* sender) override
    {
        ++completions;
        lastSender = sender;
    }
    int calls() const { return returns + completions; }

    int returns = 0;
    int completions = 0;
    bool fromBackground = false;
    PlayLayer* lastSender = nullptr;
};

TEST(PlayLayerPoseTest, ClassifiesSamplesWithStrictBounds)
{
    // A pose depends on y as well as z: with z at 0.6, a y of -0.5 reads as down, but 0.2 and
    // -0.85 read as none. With y at -0.5, a z of 0.5 is not yet down while 0.6 is.
    const struct {
        double y, z;
        int pose;
    } cases[] = {
        {-0.5, 0.6, PlayLayer::PoseDown},  {-0.5, -0.8, PlayLayer::PoseUp},  {-0.5, 0.0, PlayLayer::PoseUpright},
        {0.2, 0.6, PlayLayer::PoseNone},   {-0.85, 0.6, PlayLayer::PoseNone}, {-0.5, 0.5, PlayLayer::PoseNone},
        {-0.9, -0.8, PlayLayer::PoseNone}, {0.3, -0.8, PlayLayer::PoseUp},    {-0.2, 0.0, PlayLayer::PoseNone},
        {-0.95, 0.39, PlayLayer::PoseUpright},
    };
    // The classifier is called on the class without a layer, so these cases need no scene or
    // graphics set-up.
    for (const auto& c : cases) {
        Acceleration sample;
        sample.y = c.y;
        sample.z = c.z;
        EXPECT_EQ(PlayLayer::calculateAccState(&sample), c.pose) << "y " << c.y << " z " << c.z;
    }
}

class PlayLayerTest : public roundtest::RoundGLTest {
protected:
    void SetUp() override
    {
        roundtest::RoundGLTest::SetUp();
        // The count lives in a shared object and would carry over from the test before, while the
        // tests below expect exact values such as 0 and 1.
        MissionManager::getInstance()->setFinishedLevelNum(0);
    }

    // A custom-deck round of the given number of words, running in a scene.
    PlayLayer* startRound(int words, int seconds = 90)
    {
        // The scene starts before the layer is made, because starting it ends a frame and that
        // would free a layer nobody holds yet.
        Scene* scene = runScene();
        Card card;
        card.name = "测试卡";
        card.type = 1;
        for (int i = 0; i < words; ++i)
            card.addQuestion(Question("词" + std::to_string(i), "", ""));
        // A custom round plays the player's current custom deck.
        Player* player = Player::shared();
        // Emptying the list puts the new card at index 0, so the current index and the model
        // handed to the layer name the same deck, also when one test starts several rounds.
        player->getCustomCards().clear();
        player->addCustomCard(card);
        player->currentCustomCardIndex = 0;
        PlayLayer* layer = PlayLayer::createWithModel(player->getCustomCardAtIndex(0));
        if (!layer)
            return nullptr;
        // The layer comes with 90 s of its own; another length is set before it joins the scene.
        if (seconds != 90)
            layer->resetGameCNTdown(seconds);
        layer->setDelegate(&m_owner);
        const Size win = director()->getWinSize();
        layer->setPosition(win.width / 2, win.height / 2);
        scene->addChild(layer);
        frames(1);
        return layer;
    }

    // Rounds to the nearest whole frame: 0.55 s gives 33 frames and 4.1 s gives 246.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    void pose(double y, double z, int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // One sample goes in ahead of each frame, so n is the number of frames the pose is
            // held.
            input::injectAcceleration(0, y, z);
            frames(1);
        }
    }
    // The samples of these three helpers lie clear of the limits tried in the pose test, for
    // example z 0.8 where 0.6 already counts as down.
    void upright(int n = 1) { pose(-0.9, 0.0, n); }
    void screenDown(int n = 1) { pose(-0.5, 0.8, n); }
    void screenUp(int n = 1) { pose(-0.5, -0.8, n); }

    // From the forehead prompt to the first word.
    void toFirstWord(PlayLayer* layer)
    {
        // One upright sample is enough to leave the waiting state. The deck name, 3, 2 and 1 then
        // take a second each, and 4.1 s leaves six frames to spare for late ticks.
        upright();
        ASSERT_EQ(layer->getState(), PlayLayer::StateReady);
        seconds(4.1f);
        ASSERT_EQ(layer->getState(), PlayLayer::StateWordShown);
        seconds(0.55f); // past the stiff half second
    }
    // One verdict and the next word (or the round's end when none is left).
    void judgeAndNext(PlayLayer* layer, bool correct)
    {
        // The tilt records the verdict and the return upright brings the next word. With the wait
        // past the stiff time, one call takes 1 + 1 + 33 = 35 frames, about 0.58 s, a figure the
        // timed tests below rely on.
        correct ? screenDown() : screenUp();
        ASSERT_EQ(layer->getState(), PlayLayer::StateWordJudged);
        upright();
        seconds(0.55f);
    }
    void tapExit(PlayLayer* layer)
    {
        QMButton* button = layer->getExitButton();
        ASSERT_NE(button, nullptr);
        // The tap goes in as a touch at the button's place on the screen instead of as a call to
        // its handler, so it also shows whether the button takes touches at that moment.
        Point at = button->convertToWorldSpaceAR(Point::ZERO);
        input::injectTap(1, at.x, at.y);
        frames(1);
    }
    bool played(const std::string& file) const
    {
        // Looks for a piece of text in any recorded call, so it finds part of a path as well as
        // the name of a call such as stopAllEffects.
        const auto& calls = m_audio->calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& call) { return call.find(file) != std::string::npos; });
    }

    RecordingOwner m_owner;
};

TEST_F(PlayLayerTest, PlaysFromTheForeheadPoseThroughCountdownToJudgedWords)
{
    PlayLayer* layer = startRound(5);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getState(), PlayLayer::StateWaiting);
    EXPECT_EQ(layer->getStatusLabel()->getString(), "对准\n小伙伴");
    EXPECT_FALSE(layer->getClockLabel()->isVisible());

    // Tilts mean nothing before the phone is upright.
    screenDown();
    EXPECT_EQ(layer->getState(), PlayLayer::StateWaiting);

    upright();
    EXPECT_EQ(layer->getState(), PlayLayer::StateReady);
    EXPECT_EQ(layer->getStatusLabel()->getString(), "测试卡");
    std::vector<std::string> shown{layer->getStatusLabel()->getString()};
    // Runs 246 frames, six more than the four seconds need. A text is noted only when it changes
    // and only in the ready state, so each step appears once and later texts stay out of the list.
    for (int i = 0; i < 4 * 60 + 6; ++i) {
        frames(1);
        const std::string text = layer->getStatusLabel()->getString();
        if (layer->getState() == PlayLayer::StateReady && text != shown.back())
            shown.push_back(text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"测试卡", "3", "2", "1"}));
    ASSERT_EQ(layer->getState(), PlayLayer::StateWordShown);
    EXPECT_TRUE(layer->getClockLabel()->isVisible());
    EXPECT_EQ(layer->getClockLabel()->getString(), "01:30");
    EXPECT_FALSE(layer->getStatusLabel()->isVisible());
    // The order of the deck is not fixed, so the expected word is asked of the round instead of
    // being taken from the card.
    const std::string first = PlayRound::shared()->currentQuestionWord()->getCString();
    EXPECT_EQ(layer->getWordLabel()->getString(), first);
    EXPECT_TRUE(played("res/sound/bg/playBg"));

    seconds(0.55f);
    screenDown();
    EXPECT_EQ(layer->getState(), PlayLayer::StateWordJudged);
    EXPECT_TRUE(layer->getCorrectLabel()->isVisible());
    EXPECT_FALSE(layer->getWordLabel()->isVisible());
    EXPECT_EQ(layer->getColor(), Color3B(69, 161, 61));

    // Still tilted: the verdict stays; upright shows the next word.
    screenDown(30);
    EXPECT_EQ(layer->getState(), PlayLayer::StateWordJudged);
    upright();
    EXPECT_EQ(layer->getState(), PlayLayer::StateWordShown);
    EXPECT_EQ(layer->getColor(), Color3B(40, 111, 227));
    const std::string second = PlayRound::shared()->currentQuestionWord()->getCString();
    EXPECT_NE(second, first);

    seconds(0.55f);
    screenUp();
    EXPECT_EQ(layer->getState(), PlayLayer::StateWordJudged);
    EXPECT_TRUE(layer->getPassLabel()->isVisible());
    EXPECT_EQ(layer->getColor(), Color3B(207, 95, 16));

    // There are two results while the second verdict is still on screen: a word is recorded at the
    // tilt, not when the next one appears.
    const auto& results = PlayRound::shared()->getResults();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].word, first);
    EXPECT_TRUE(results[0].correct);
    EXPECT_EQ(results[1].word, second);
    EXPECT_FALSE(results[1].correct);
    EXPECT_EQ(m_owner.calls(), 0);
}

TEST_F(PlayLayerTest, IgnoresTiltsForHalfASecondAfterAWordAppears)
{
    PlayLayer* layer = startRound(5);
    ASSERT_NE(layer, nullptr);
    upright();
    seconds(4.1f);
    ASSERT_EQ(layer->getState(), PlayLayer::StateWordShown);
    EXPECT_TRUE(layer->isStiff());

    // Held down from the word's first moments: judged on the first sample
    // after the half second, not before.
    int judgedAt = -1;
    // Each pass holds the tilt for one frame, so judgedAt is the number of frames before the
    // verdict. If none comes within a second it stays at -1 and the assertion after the loop
    // fails.
    for (int frame = 0; frame < 60 && judgedAt < 0; ++frame) {
        screenDown();
        if (layer->getState() == PlayLayer::StateWordJudged)
            judgedAt = frame;
    }
    ASSERT_GE(judgedAt, 0);
    // Half a second is 30 frames, but the wait of 246 frames can run a few past the moment the
    // word appeared, so part of the stiff time may be gone when the loop starts.
    EXPECT_GE(judgedAt, 25);
    EXPECT_LE(judgedAt, 33);
    EXPECT_EQ(PlayRound::shared()->getCorrectCnt(), 1);
}

TEST_F(PlayLayerTest, ThreeCorrectInARowFreezeTheClockForFiveSeconds)
{
    PlayLayer* layer = startRound(25);
    ASSERT_NE(layer, nullptr);
    toFirstWord(layer);
    judgeAndNext(layer, true);
    judgeAndNext(layer, false); // a pass resets the run
    judgeAndNext(layer, true);
    judgeAndNext(layer, true);
    // Three words are correct by now, but only two in a row since the pass, so the next one
    // completes the run.
    EXPECT_EQ(layer->getBonusCount(), 0);
    screenDown();
    EXPECT_EQ(layer->getBonusCount(), 1);
    EXPECT_EQ(layer->getBonusSeconds(), 5);
    EXPECT_TRUE(layer->getBulbBorder()->isVisible());
    EXPECT_TRUE(layer->getComboCloud()->isVisible());
    EXPECT_TRUE(played("res/sound/Enter Results.m4a"));

    // The bonus holds the clock still. Over the 4.5 + 1.0 + 1.1 = 6.6 s that follow, it loses a
    // single second, the one after the five bonus seconds are used up.
    const int frozen = layer->getClock();
    seconds(4.5f);
    EXPECT_EQ(layer->getClock(), frozen);
    seconds(1.0f);
    EXPECT_EQ(layer->getBonusSeconds(), 0);
    EXPECT_FALSE(layer->getBulbBorder()->isVisible());
    EXPECT_FALSE(layer->getComboCloud()->isVisible());
    seconds(1.1f);
    EXPECT_EQ(layer->getClock(), frozen - 1);
}

TEST_F(PlayLayerTest, GrantsAtMostFiveBonusesAndCountsCombos)
{
    PlayLayer* layer = startRound(25);
    ASSERT_NE(layer, nullptr);
    toFirstWord(layer);
    // The third and the sixth verdict are 3 * 35 = 105 frames apart, or 1.75 s, so the second
    // bonus arrives while the first still has seconds left.
    for (int i = 0; i < 6; ++i)
        judgeAndNext(layer, true);
    // The second bonus came during the first and extended it.
    EXPECT_EQ(layer->getBonusCount(), 2);
    EXPECT_GT(layer->getBonusSeconds(), 5);
    // Brings the run to 18 correct words, which the deck of 25 can supply without the round ending
    // early.
    for (int i = 0; i < 12; ++i)
        judgeAndNext(layer, true);
    EXPECT_EQ(layer->getBonusCount(), 5) << "the sixth bonus is not granted";
    // Combos are still counted after the bonuses stop: 18 / 3 = 6 threes, and 18 / 4 gives 4 whole
    // fours.
    EXPECT_EQ(layer->getThreeComboTimes(), 6);
    EXPECT_EQ(layer->getFourComboTimes(), 4);
}

TEST_F(PlayLayerTest, TimeUpRecordsTheShownWordAndHandsOverFiveSecondsLater)
{
    PlayLayer* layer = startRound(10, 5);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getClockLabel()->getString(), "00:05");
    EXPECT_FLOAT_EQ(PlayRound::shared()->getPlayTime(), 5);
    toFirstWord(layer);
    judgeAndNext(layer, true);
    // The clock starts with the first word. About 0.1 + 0.55 + 0.58 = 1.23 s have gone, so this
    // wait ends some 0.23 s after the five seconds are over.
    seconds(4.0f);
    ASSERT_EQ(layer->getState(), PlayLayer::StateTimeUp);
    EXPECT_TRUE(played("res/sound/timeover.mp3"));
    EXPECT_EQ(layer->getStatusLabel()->getString(), "结束");
    EXPECT_EQ(layer->getColor(), Color3B(216, 49, 52));
    // A reference to the live list, not a copy, so the size check after the tilts below would
    // notice a word added by them.
    const auto& results = PlayRound::shared()->getResults();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].correct) << "the word on screen counts as passed";

    // Tilting changes nothing now, and the owner waits five seconds.
    screenDown(10);
    EXPECT_EQ(results.size(), 2u);
    // With the 0.23 s overrun and the ten tilted frames, this comes to about 4.9 s since time ran
    // out, just short of the handover. A longer wait earlier in the test would push it past.
    seconds(4.5f);
    EXPECT_EQ(m_owner.calls(), 0);
    seconds(1.0f);
    EXPECT_EQ(m_owner.completions, 1);
    EXPECT_EQ(m_owner.lastSender, layer);
    EXPECT_EQ(MissionManager::getInstance()->getFinishedLevelNum(), 1);

    // Leaving afterwards does not tell the owner again.
    QMMessageManager::shared()->postMessage(QMMessageEnterBackground, nullptr);
    frames(1);
    EXPECT_EQ(m_owner.calls(), 1);
}

TEST_F(PlayLayerTest, FinishedLevelCountStopsAtTwenty)
{
    // From 19 the count still takes its last step to 20; from 20 it must stay there.
    for (int start : {19, 20}) {
        MissionManager::getInstance()->setFinishedLevelNum(start);
        PlayLayer* layer = startRound(1);
        ASSERT_NE(layer, nullptr);
        toFirstWord(layer);
        // The last word judged: upright ends the round, handed over 0.5 s later.
        screenDown();
        upright();
        EXPECT_EQ(layer->getState(), PlayLayer::StateTimeUp);
        // 24 frames are short of the half second, and the 12 that follow take it past 30.
        seconds(0.4f);
        EXPECT_EQ(m_owner.calls(), 0);
        seconds(0.2f);
        EXPECT_EQ(m_owner.completions, 1);
        EXPECT_EQ(MissionManager::getInstance()->getFinishedLevelNum(), 20) << "from " << start;
        // Assigning in place clears the counts for the second pass and keeps the object at the
        // address handed out as the delegate.
        m_owner = RecordingOwner();
    }
}

TEST_F(PlayLayerTest, LeavingEarlyReturnsUnlessAWordWasGuessed)
{
    {
        PlayLayer* layer = startRound(5);
        ASSERT_NE(layer, nullptr);
        toFirstWord(layer);
        judgeAndNext(layer, false);
        tapExit(layer);
        // A passed word alone does not make the round count: the owner gets a return, and the
        // finished levels stay at 0.
        EXPECT_EQ(m_owner.returns, 1);
        EXPECT_FALSE(m_owner.fromBackground);
        EXPECT_EQ(m_owner.completions, 0);
        EXPECT_EQ(MissionManager::getInstance()->getFinishedLevelNum(), 0);
        // The owner has been told already, so a second tap on the same button must not reach it.
        tapExit(layer);
        EXPECT_EQ(m_owner.calls(), 1);
    }
    m_owner = RecordingOwner();
    {
        PlayLayer* layer = startRound(5);
        ASSERT_NE(layer, nullptr);
        toFirstWord(layer);
        judgeAndNext(layer, true);
        judgeAndNext(layer, true);
        tapExit(layer);
        // With words guessed, the same button reports a completion in place of a return.
        EXPECT_EQ(m_owner.completions, 1);
        EXPECT_EQ(m_owner.returns, 0);
    }
}

TEST_F(PlayLayerTest, ExitButtonDoesNothingInTheLastThreeSeconds)
{
    PlayLayer* layer = startRound(10, 4);
    ASSERT_NE(layer, nullptr);
    toFirstWord(layer);
    // About 0.1 + 0.55 + 0.5 = 1.15 s after the first word, a clock that started at 4 has lost one
    // second.
    seconds(0.5f); // clock shows 3
    ASSERT_EQ(layer->getClock(), 3);
    tapExit(layer);
    EXPECT_EQ(m_owner.calls(), 0);
    seconds(3.0f);
    ASSERT_EQ(layer->getState(), PlayLayer::StateTimeUp);
    // The handover is still almost five seconds away, so a report at this point could only come
    // from the tap.
    tapExit(layer);
    EXPECT_EQ(m_owner.calls(), 0);
}

TEST_F(PlayLayerTest, GoingToTheBackgroundReturnsOnceFromBackground)
{
    PlayLayer* layer = startRound(5, 5);
    ASSERT_NE(layer, nullptr);
    QMMessageManager::shared()->postMessage(QMMessageEnterBackground, nullptr);
    // Checked with no frame in between: the owner is told during postMessage itself, not on a
    // later tick.
    EXPECT_EQ(m_owner.returns, 1);
    EXPECT_TRUE(m_owner.fromBackground);
    EXPECT_TRUE(played("stopAllEffects"));

    // The owner keeps the screen: the round may still run out, silently.
    toFirstWord(layer);
    judgeAndNext(layer, true);
    // Covers what is left of the five-second clock and the five seconds before the handover, so a
    // second report would have arrived by the end of it.
    seconds(11.0f);
    EXPECT_EQ(m_owner.calls(), 1);
}

TEST_F(PlayLayerTest, LeftScreenStopsListeningToTheBus)
{
    PlayLayer* layer = startRound(5);
    ASSERT_NE(layer, nullptr);
    // The extra reference keeps the layer alive after it leaves the scene. The silence then shows
    // that it stopped listening, not just that it was destroyed.
    layer->retain();
    layer->removeFromParentAndCleanup(true);
    QMMessageManager::shared()->postMessage(QMMessageEnterBackground, nullptr);
    EXPECT_EQ(m_owner.calls(), 0);
    layer->release();
}

TEST_F(PlayLayerTest, NewRoundForgetsTheLastRoundsLengthAndStillPicture)
{
    roundtest::OwnExternalStorage storage;
    PlayRound::shared()->setPlayTime(300); // left over from a longer round
    const std::string still = VideoManager::videoImgPath();
    // Opening a file for writing does not create its folders, so they have to be there first.
    std::filesystem::create_directories(std::filesystem::path(still).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the round starts. Its content is no picture, as only its existence is checked.
    std::ofstream(still) << "last round";
    ASSERT_NE(startRound(5), nullptr);
    EXPECT_FLOAT_EQ(PlayRound::shared()->getPlayTime(), 90);
    EXPECT_FALSE(std::filesystem::exists(still));
}

// Word times are seconds from the ready phase, exact to the millisecond, and
// survive the millisecond clock wrapping during the round.
TEST_F(PlayLayerTest, WordTimesAreExactSecondsAcrossAClockWrap)
{
    roundtest::OwnExternalStorage storage;
    PlayLayer* layer = startRound(10);
    ASSERT_NE(layer, nullptr);
    // QMGetCurrentTimeMS reads 2^32 - 1000 at the ready phase: it wraps 1 s in.
    director()->setWallClockMs(1865062944LL - 1000);
    // 4294967296 - 1000 = 4294966296. Checked before playing, because with any other start the
    // wrap could fall outside the round and the test would prove nothing.
    ASSERT_EQ(QMGetCurrentTimeMS(), 4294966296u);
    toFirstWord(layer);
    judgeAndNext(layer, true);
    judgeAndNext(layer, false);
    // The times are read back from their file once the layer has left the scene; the reference
    // keeps it alive through its own removal.
    layer->retain();
    layer->removeFromParentAndCleanup(true);
    layer->release();

    QMData* times = QMDataLoadFromFile(VideoManager::videoSliceTimePath());
    ASSERT_NE(times, nullptr);
    ASSERT_EQ(times->m_type, QMDataTypeArray);
    // Two words were judged and a third was shown. The last helper call waits 0.55 s, longer than
    // the 0.45 s after which a shown word is recorded, so the third is in the file too.
    ASSERT_EQ(times->size(), 3);
    // The first word shows 4 s after the ready phase (frame-rounded), and is
    // recorded 0.45 s later.
    const double first = (*times)[0]->m_double;
    // By then the clock has wrapped and reads about 3450; in unsigned 32-bit arithmetic 3450 -
    // 4294966296 is 4450, the expected 4.45 s.
    EXPECT_NEAR(first, 4.45, 0.1); // each countdown tick may land a frame late
    // The tolerance allows for rounding in a double only. A time kept as a float near 4.45 can be
    // off by about 0.0002 ms and would not pass.
    EXPECT_NEAR(first * 1000, std::round(first * 1000), 1e-6) << "whole milliseconds";
    for (int i = 1; i < times->size(); ++i)
        EXPECT_GT((*times)[i]->m_double, (*times)[i - 1]->m_double);
    // The third word is due at roughly 5.7 s, so this leaves room for late frames but not for a
    // jump caused by the wrap.
    EXPECT_LT((*times)[2]->m_double, 7.0);
    times->release();
}

} // namespace
