/*
 * Holds what a round screen must remember between tilt samples, clock ticks and delayed actions,
 * since no step blocks: each one changes a few members and leaves the next to a timer or a pose.
 * The tutorial steps talk to each other through the expected pose, the teach step and the page
 * sprites, and the flag for having left the screen silences steps still waiting. The capture
 * helpers wrap the shared video objects and measure word times against the start of the ready
 * phase.
 */
#pragma once

#include "round/GameAvatarDelegate.h"

#include "engine/scene/LayerColor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <cstdint>
#include <vector>

namespace engine {
struct Acceleration;
class LabelTTF;
class Sprite;
}
struct Card;
class AnimationLayer;
class LedLayer;
class OverlayLayer;
class PlayLayerDelegate;
class QMArray;
class QMButton;
class QMMessage;

// The screen of one round: forehead pose, 3-2-1, words judged by tilting,
// the clock with its combo bonus, then the hand-over to the owner.
class PlayLayer : public engine::LayerColor, public GameAvatarDelegate {
public:
    enum State {
        StateTutorial = 0,
        StateWaiting = 1,
        StateReady = 2,
        StateWordShown = 3,
        StateWordJudged = 4,
        StateTimeUp = 5,
    };
    // PoseNone as the expected pose means that no pose is awaited. The expected pose is kept in an
    // int because the end of teach mode also stores 4, which lies outside these values.
    enum Pose { PoseNone = 0, PoseUpright = 1, PoseDown = 2, PoseUp = 3 };

    [[nodiscard]] static PlayLayer* create(const std::string& deckName, bool trial);
    [[nodiscard]] static PlayLayer* createWithModel(Card* card);
    [[nodiscard]] static PlayLayer* createTeachMode();

    PlayLayer() = default;
    ~PlayLayer() override;

    void registerGameAvatar(GameAvatar* avatar) override;
    virtual PlayLayerDelegate* getDelegate() const { return m_delegate; }
    // Stores the bare pointer and nothing more; null is the initial value.
    virtual void setDelegate(PlayLayerDelegate* delegate) { m_delegate = delegate; }

    void resetGameCNTdown(int seconds);
    // Static, so the result cannot depend on the state of a screen.
    static int calculateAccState(const engine::Acceleration* sample);

    void onEnter() override;
    void onExit() override;
    void didAccelerate(engine::Acceleration* sample) override;
    // The exit button is the round's only touch control.
    void registerWithTouchDispatcher() override {}

    int getState() const { return m_state; }
    int getClock() const { return m_clock; }
    int getBonusSeconds() const { return m_bonusSeconds; }
    int getBonusCount() const { return m_bonusCount; }
    int getThreeComboTimes() const { return m_threeComboTimes; }
    int getFourComboTimes() const { return m_fourComboTimes; }
    bool isStiff() const { return m_stiff; }
    bool isTutorialPending() const { return m_tutorialPending; }
    int getTeachStep() const { return m_teachStep; }
    int getExpectedPose() const { return m_expectedPose; }
    int getTeachTicks() const { return m_teachTicks; }
    static constexpr int kDefaultRoundSeconds = 90;
    // Sizes m_pages and bounds its loops. Valid indices are 0 to 5, and each index is also the
    // number in the picture's file name; page 0 is made by teach mode alone.
    static constexpr int kTutorialPageCount = 6;
    engine::Sprite* getTutorialPage(int page) const
    {
        // Null has two meanings here: an index out of range, such as 6, or a page that is not
        // built, failed to load or was already dropped.
        return page >= 0 && page < kTutorialPageCount ? m_pages[page] : nullptr;
    }
    const std::string& getDeckName() const { return m_deckName; }
    engine::LabelTTF* getClockLabel() const { return m_clockLabel; }
    engine::LabelTTF* getStatusLabel() const { return m_statusLabel; }
    engine::LabelTTF* getWordLabel() const { return m_wordLabel; }
    engine::LabelTTF* getRemarkLabel() const { return m_remarkLabel; }
    engine::LabelTTF* getCorrectLabel() const { return m_correctLabel; }
    engine::LabelTTF* getPassLabel() const { return m_passLabel; }
    engine::Sprite* getQuestionPicture() const { return m_questionPicture; }
    AnimationLayer* getAvatarLayer() const { return m_avatarLayer; }
    LedLayer* getBulbBorder() const { return m_bulbBorder; }
    engine::Sprite* getComboCloud() const { return m_comboCloud; }
    QMButton* getExitButton() const { return m_exitButton; }
    // A reference to the live member, not a copy: later changes to the list show through it and
    // can invalidate iterators.
    const std::vector<GameAvatar*>& getAvatars() const { return m_avatars; }

private:
    [[nodiscard]] bool initWithDeck(const std::string& deckName, bool trial, Card* card);
    [[nodiscard]] bool initTeachMode();
    [[nodiscard]] bool initColourLayer();
    engine::LabelTTF* addLabel(const char* text, float size, bool shadow, int z = 0);
    engine::Node* _createPreview();
    engine::Node* addBorder();
    QMButton* addExitButton(float rightInset);
    void _addSpringFrame();

    static bool _isFirstStartLevel();
    static bool _isFirstFinishLevel();
    static bool _isFirstFailLevel();

    void _wait();
    void _ready();
    void _onReadyCountDown(float dt);
    void _start();
    void _next();
    void _stopStiff(float dt);
    engine::Sprite* questionPictureSprite() const;
    engine::Point _getTextPosition() const;
    void _onJudge(bool correct);
    void grantComboBonus();
    void _spentBonusTime(float dt);
    void _onTimerTick(float dt);
    void _timeWarning();
    void _timeUp();
    void _end(float dt);
    void _onBack(bool fromBackground);
    void _onExitDown(engine::Ref* sender);
    void _onEnterBackground(QMMessage* message);
    void _onResignActive(QMMessage* message);
    void removeQuestionPicture();
    void tellOwner(bool complished, bool fromBackground);

    // In-round tutorial and teach mode (PlayLayerTutorial.cpp).
    void _buildTutorialPages();
    void _uncacheTutorialPages();
    void _dropTutorialPages();
    void _tutorialAir();
    void _runTutorial();
    void _tutorialDown();
    void _tutorialConfirmDown();
    void _tutorialUp();
    void _tutorialConfirmUp();
    void _tutorialEnd();
    void _teachEnter();
    void _teachOnPose(int pose);
    void _teachStart();
    void _teachAimPlayer();
    void _teachSchedele(float dt);
    // PoseNone as expectedPose keeps the pose that is already awaited.
    void _startTeachTimer(int step, int expectedPose);
    void _teachDown();
    void _teachDownConfirm();
    void _teachUp();
    void _teachUpConfirm();
    void _teachOver();
    // Runs a step later on this layer's own actions; skipped once the screen was left.
    void _after(float delay, std::function<void()> step);
    void _slidePageIn(int page);
    void _slidePageOut(int page);
    void _hidePage(int page);

    // Camera capture calls of the round (PlayLayerCapture.cpp).
    bool _startCapture(engine::Node* preview, OverlayLayer* overlay, AnimationLayer* avatarLayer);
    // Counterpart of the pause that _startCapture requests just before it starts the capture.
    void _resumeRecording();
    void _takePhoto();
    // Posts the start notice after 1.1 s and the end notice 2.5 s later, so 3.6 s after the call.
    void _runFaceDetectNotices();
    // Appends the seconds since m_readyTime. With a ready time of 4294967000 and a clock that has
    // wrapped round to 204, the unsigned difference is 500 ms, stored as 0.5.
    void _recordWordTime();
    void _saveStillPicture();
    void _recordLastFrame();
    void _stopCapture();
    // Dumps the times gathered so far, so it belongs after the last _recordWordTime; without an
    // array nothing is written.
    void _writeWordTimes();

    std::string m_deckName;
    Card* m_card = nullptr;
    int m_clock = kDefaultRoundSeconds;
    int m_readyCounter = 4;
    int m_state = StateTutorial;
    bool m_stiff = false;
    bool m_readyReached = false;
    std::uint32_t m_firstReadyMs = 0;
    bool m_trial = false;
    // Checked when a delayed step fires, not when it is queued, so setting it also cancels steps
    // that are already waiting.
    bool m_left = false;
    bool m_ownerTold = false;
    // Cleared by _tutorialEnd one second before _ready runs, while the last page is still sliding
    // out.
    bool m_tutorialPending = false;
    bool m_teachMode = false;
    // -1 before teach mode reaches its first pose. Steps 1, 3 and 5 wait for a pose with a
    // timeout, 0, 2, 4 and 6 play sound and move pages, and 7 is set on the way out.
    int m_teachStep = -1;
    int m_expectedPose = PoseNone;
    // Timer ticks of the current wait; _startTeachTimer sets it back to 0.
    int m_teachTicks = 0;
    // Bare pointers to sprites added as children of this layer. An entry is null when its picture
    // did not load, so users test it, and it must be nulled when the sprite is removed.
    engine::Sprite* m_pages[kTutorialPageCount] = {};
    int m_bonusStreak = 0;
    int m_streak3 = 0;
    int m_streak4 = 0;
    int m_threeComboTimes = 0;
    int m_fourComboTimes = 0;
    int m_bonusSeconds = 0;
    int m_bonusCount = 0;
    int m_musicIndex = 0;
    bool m_countdownMusicPending = true;
    // The wrapping millisecond clock at the ready phase's start; word times
    // are unsigned differences from it, so a wrap between them is harmless.
    std::uint32_t m_readyTime = 0;
    // May be null, or hold no inner array; _recordWordTime then drops the time silently.
    engine::RefPtr<QMArray> m_wordTimes;
    std::vector<GameAvatar*> m_avatars;
    PlayLayerDelegate* m_delegate = nullptr;

    engine::LabelTTF* m_clockLabel = nullptr;
    engine::LabelTTF* m_statusLabel = nullptr;
    engine::LabelTTF* m_wordLabel = nullptr;
    engine::LabelTTF* m_remarkLabel = nullptr;
    engine::LabelTTF* m_correctLabel = nullptr;
    engine::LabelTTF* m_passLabel = nullptr;
    engine::Sprite* m_questionPicture = nullptr;
    engine::Node* m_preview = nullptr;
    OverlayLayer* m_overlay = nullptr;
    AnimationLayer* m_avatarLayer = nullptr;
    LedLayer* m_bulbBorder = nullptr;
    engine::Sprite* m_comboCloud = nullptr;
    QMButton* m_exitButton = nullptr;
};
