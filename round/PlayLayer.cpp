/*
 * Runs one round of a word game answered by tilting the device, or its teaching mode, as a state
 * machine. Accelerometer samples become poses, and pose and m_state together decide the step:
 * waiting, ready countdown, word shown, word judged, then the next word until the clock or the
 * words run out. One-second timers drive the countdown, the clock and the combo bonus, which takes
 * the clock's place while it lasts. The steps keep PlayRound, the on-screen labels and the hidden
 * video overlay in line. A round leaves through _end or _onBack, and tellOwner reports the outcome
 * to the delegate once.
 */
#include "round/PlayLayer.h"

#include "round/AnimationLayer.h"
#include "round/GameAvatar.h"
#include "round/GameProgressBar.h"
#include "round/LedLayer.h"
#include "round/OverlayLayer.h"
#include "round/PlayLayerDelegate.h"

#include "ui/CallLambda.h"
#include "ui/QMButton.h"
#include "framework/QMSound.h"

#include "video/PreviewLayer.h"
#include "video/VideoManager.h"

#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/Card.h"
#include "game/MissionManager.h"
#include "game/PlayRound.h"
#include "game/Player.h"

#include "framework/QMArray.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessageManager.h"
#include "framework/QMResource.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/String.h"
#include "engine/input/Acceleration.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Scale9Sprite.h"

#include <algorithm>
#include <random>

using namespace engine;

namespace {

constexpr std::int32_t kMessageResignActive = 1026;
// At most five bonuses of five seconds are granted, so combos can hold the clock for 25 seconds in
// a round.
constexpr int kBonusLimit = 5;
constexpr int kBonusSecondsPerCombo = 5;

const Color3B kWordShownColour(40, 111, 227);
const Color3B kCorrectColour(69, 161, 61);
const Color3B kPassColour(207, 95, 16);
const Color3B kTimeUpColour(216, 49, 52);
const Color3B kClockColour(182, 203, 227);
const Color3B kClockWarningColour(255, 0, 0);

// The music variant: any fair source will do, and it must not draw from
// the question picker's generator.
int randomMusicIndex()
{
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<int>(static_cast<std::uint32_t>(generator()) % 3u);
}

void playEffect(const char* file) { QMSound::shared()->playEffect(file); }

// Asking uses up the answer: the first call for a key stores it and returns true, and later calls
// return false, even after a restart. Ask once per event and keep the result if it is needed
// twice.
bool firstTime(const char* key)
{
    UserDefault* defaults = UserDefault::getInstance();
    if (defaults->getBoolForKey(key, false))
        return false;
    defaults->setBoolForKey(key, true);
    defaults->flush();
    return true;
}

} // namespace

// The layer is handed to the autorelease pool only after its init succeeds; a failed init deletes
// it directly, which also runs the destructor on a half-built layer.
PlayLayer* PlayLayer::create(const std::string& deckName, bool trial)
{
    auto* layer = new PlayLayer();
    if (layer->initWithDeck(deckName, trial, nullptr)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PlayLayer* PlayLayer::createWithModel(Card* card)
{
    // The card's name is read before init could check anything, so a null card has to be turned
    // away here.
    if (!card)
        return nullptr;
    auto* layer = new PlayLayer();
    if (layer->initWithDeck(card->name, false, card)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PlayLayer* PlayLayer::createTeachMode()
{
    auto* layer = new PlayLayer();
    if (layer->initTeachMode()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PlayLayer::~PlayLayer()
{
    _writeWordTimes();
    // The combo totals are handed over when the layer dies, not in _end. Teaching mode starts no
    // round of its own, so it leaves the totals in PlayRound alone.
    if (!m_teachMode) {
        PlayRound::shared()->setThreeComboTimes(m_threeComboTimes);
        PlayRound::shared()->setFourComboTimes(m_fourComboTimes);
    }
}

bool PlayLayer::initColourLayer()
{
    if (!LayerColor::initWithColor(Color4B(kWordShownColour.r, kWordShownColour.g, kWordShownColour.b, 140)))
        return false;
    // The owner places the round by its centre.
    setAnchorPoint(Point(0.5f, 0.5f));
    ignoreAnchorPointForPosition(false);
    return true;
}

LabelTTF* PlayLayer::addLabel(const char* text, float size, bool shadow, int z)
{
    LabelTTF* label = LabelTTF::create(text, "Arial", size);
    if (!label)
        return nullptr;
    if (shadow)
        label->enableShadow(Size(0, 0), 191.25f, 5);
    addChild(label, z);
    return label;
}

Node* PlayLayer::_createPreview() { return PreviewLayer::create(); }

Node* PlayLayer::addBorder()
{
    const Size win = QMWinSize();
    Scale9Sprite* border = Scale9Sprite::create("res/image/play_border.png");
    if (!border)
        return nullptr;
    border->setPreferredSize(win);
    border->setPosition(win.width / 2, win.height / 2);
    addChild(border, 2);
    return border;
}

QMButton* PlayLayer::addExitButton(float rightInset)
{
    // The button's position is one button width in from the right edge and one button height down
    // from the top; a positive rightInset moves it closer to the right edge.
    const Size win = QMWinSize();
    QMButton* button = QMButton::buttonWithSpriteName("res/image/tp_play_exit.png", -1, this,
                                                      qmtouch_selector(PlayLayer::_onExitDown), 0.9f);
    if (!button)
        return nullptr;
    const Size size = button->getContentSize();
    button->setPosition(win.width - size.width + rightInset, win.height - size.height);
    addChild(button);
    return button;
}

// Builds the round from back to front and starts the capture last, when the preview, overlay and
// avatar layer it is given exist. A missing preview, border, bulb ring or cloud is tolerated, but
// a missing label, avatar layer or overlay fails the init, since the later steps use those without
// checking.
bool PlayLayer::initWithDeck(const std::string& deckName, bool trial, Card* card)
{
    if (!initColourLayer())
        return false;
    const Size win = QMWinSize();
    const float w = win.width;
    const float h = win.height;
    const bool custom = card != nullptr;
    m_deckName = deckName;
    m_card = card;
    // A round made from a card is not a trial, whatever the caller passed.
    m_trial = custom ? false : trial;

    addBorder();

    m_clockLabel = addLabel(QMStringFromSecondsClockStyle(m_clock), custom ? 64.0f : 54.0f, false);
    m_correctLabel = addLabel("正确", 200, true);
    m_passLabel = addLabel("跳过", 200, true);
    if (!m_clockLabel || !m_correctLabel || !m_passLabel)
        return false;
    m_clockLabel->setColor(kClockColour);
    m_clockLabel->setAnchorPoint(Point(0, 1));
    m_clockLabel->setPosition(30, h - 49);
    for (LabelTTF* verdict : {m_correctLabel, m_passLabel}) {
        verdict->setPosition(w / 2, h / 2 - 15);
        verdict->setVisible(false);
    }

    m_preview = _createPreview();
    if (m_preview) {
        // The larger ratio makes the picture cover the window and lets the other side overflow.
        // For a 1024 by 768 window and 352 by 288 video the ratios are 2.91 and 2.67; 2.91 gives a
        // height of about 838, so some of the picture is cut off above and below.
        const int vw = VideoManager::videoWidth();
        const int vh = VideoManager::videoHeight();
        if (vw > 0 && vh > 0)
            m_preview->setScale(std::max(w / static_cast<float>(vw), h / static_cast<float>(vh)));
        m_preview->setPosition(w / 2, h / 2);
        addChild(m_preview, -1);
        // The camera picture (white until its first frame) fills the round
        // opaquely: nothing under a round shown whole needs drawing.
        setOpaqueCover(vw > 0 && vh > 0);
    }

    m_avatarLayer = AnimationLayer::create();
    if (!m_avatarLayer)
        return false;
    m_avatarLayer->setPosition(0, h);
    m_avatarLayer->setProgressBarLenth(static_cast<float>(m_clock));
    addChild(m_avatarLayer);
    m_bulbBorder = LedLayer::create();
    if (m_bulbBorder) {
        m_bulbBorder->setVisible(false);
        m_avatarLayer->addChild(m_bulbBorder);
    }
    m_comboCloud = Sprite::create("res/image/combo_cloud.png");
    if (m_comboCloud) {
        m_comboCloud->setAnchorPoint(Point(0.5f, 0));
        m_comboCloud->setPosition(w / 2, -150);
        m_comboCloud->setVisible(false);
        m_avatarLayer->addChild(m_comboCloud);
    }

    m_overlay = OverlayLayer::create();
    if (!m_overlay)
        return false;
    m_overlay->setPosition(0, 0);
    m_overlay->setVisible(false);
    addChild(m_overlay);

    m_statusLabel = addLabel("0", 200, true);
    m_remarkLabel = addLabel("0", 100, true);
    m_wordLabel = addLabel("0", 200, true);
    if (!m_statusLabel || !m_remarkLabel || !m_wordLabel)
        return false;
    for (LabelTTF* label : {m_statusLabel, m_remarkLabel, m_wordLabel})
        label->setColor(Color3B::WHITE);
    m_statusLabel->setPosition(w / 2, h / 2 - 15);
    m_remarkLabel->setVisible(false);
    m_wordLabel->setVisible(false);

    m_exitButton = addExitButton(custom ? 0.0f : 8.0f);

    // The new round must be in PlayRound before onEnter, because the overlay and _next read the
    // channel and the words from there.
    PlayRound::shared()->newRound(m_deckName, m_trial, card);
    // Every round states its length (the result screen's tier reads it);
    // a deck card's choice replaces it through resetGameCNTdown.
    PlayRound::shared()->setPlayTime(static_cast<float>(kDefaultRoundSeconds));

    setAccelerometerEnabled(true);

    if (!_startCapture(m_preview, m_overlay, m_avatarLayer))
        return false;

    // The flag set here makes _wait open the tutorial instead of waiting for the upright pose.
    // Rounds made from a card go without it.
    if (!custom && Player::shared()->getFreshPlayerState() != TQFreshPlayerStateTutorialDone) {
        m_tutorialPending = true;
        _buildTutorialPages();
    }

    Analyse* analyse = Analyse::shared();
    const bool newbie = Player::shared()->isFirstTimeLaunch();
    analyse->startLevel(m_deckName);
    if (_isFirstStartLevel())
        analyse->firstStartLevel(m_deckName);
    if (newbie)
        analyse->newbieStartLevel(m_deckName);
    // How the round will end is not known yet, so both the finish and the fail event are opened
    // here; _end closes the first and _onBack the second. The newbie events go by
    // isFirstTimeLaunch, which is asked again at the end.
    analyse->begin_finishGameLevel(m_deckName);
    if (newbie)
        analyse->newbie_begin_finishGameLevel();
    analyse->begin_failGameLevel(m_deckName);
    if (newbie)
        analyse->newbie_begin_failGameLevel();
    if (m_trial)
        analyse->startTrailLevel(m_deckName);

    _addSpringFrame();
    m_wordTimes = engine::RefPtr<QMArray>::adopt(new QMArray());
    return true;
}

// Teaching mode makes no clock, word, verdict or status labels and no avatar layer. Steps of a
// normal round use those without null checks, so onEnter and didAccelerate branch on m_teachMode
// before reaching them.
bool PlayLayer::initTeachMode()
{
    if (!initColourLayer())
        return false;
    const Size win = QMWinSize();
    m_teachMode = true;
    // Four is the lowest value at which _onExitDown still reacts, so the exit button works
    // throughout the lesson.
    m_clock = 4;
    PlayRound::shared()->setPlayTime(static_cast<float>(kDefaultRoundSeconds));

    addBorder();
    m_preview = _createPreview();
    if (m_preview) {
        const int vw = VideoManager::videoWidth();
        const int vh = VideoManager::videoHeight();
        if (vw > 0 && vh > 0)
            m_preview->setScale(std::max(win.width / static_cast<float>(vw), win.height / static_cast<float>(vh)));
        m_preview->setPosition(win.width / 2, win.height / 2);
        addChild(m_preview, -1);
        setOpaqueCover(vw > 0 && vh > 0);
    }
    m_overlay = OverlayLayer::create();
    if (!m_overlay)
        return false;
    m_overlay->setVisible(false);
    addChild(m_overlay);
    m_exitButton = addExitButton(0);

    setAccelerometerEnabled(true);
    if (!_startCapture(m_preview, m_overlay, nullptr))
        return false;
    _buildTutorialPages();
    _addSpringFrame();
    return true;
}

void PlayLayer::_addSpringFrame()
{
    const Size win = QMWinSize();
    const char* file = "res/image/spring/img_frame_spring.png";
    Sprite* topLeft = Sprite::create(file);
    if (!topLeft)
        return;
    const Size size = topLeft->getContentSize();
    topLeft->setAnchorPoint(Point(0, 1));
    topLeft->setPosition(0, win.height);
    addChild(topLeft, 25);
    // The first picture hangs by its own corner, while these copies turn about their centres and
    // so are placed half a picture in from the edges. A quarter turn swaps width and height, so
    // the two side copies fit flush only when the picture is square.
    const struct {
        float rotation;
        Point position;
    } turned[] = {
        {90, Point(win.width - size.width / 2, win.height - size.height / 2)},
        {-90, Point(size.width / 2, size.height / 2)},
        {180, Point(win.width - size.width / 2, size.height / 2)},
    };
    for (const auto& corner : turned) {
        Sprite* copy = Sprite::create(file);
        if (!copy)
            continue;
        copy->setRotation(corner.rotation);
        copy->setPosition(corner.position);
        addChild(copy, 25);
    }
}

bool PlayLayer::_isFirstStartLevel() { return firstTime("hasStartedLevel"); }
bool PlayLayer::_isFirstFinishLevel() { return firstTime("hasFinishedLevel"); }
bool PlayLayer::_isFirstFailLevel() { return firstTime("hasFailedLevel"); }

// Avatars are told of each verdict in the order they were registered. Null is ignored, but an
// avatar registered twice is told twice.
void PlayLayer::registerGameAvatar(GameAvatar* avatar)
{
    if (avatar)
        m_avatars.push_back(avatar);
}

// Clock, stored play time, bar length and label are set together so that they cannot disagree.
// Call it after init, which writes the default play time, and before the countdown ends, as it
// does not undo the warning colour or music.
void PlayLayer::resetGameCNTdown(int seconds)
{
    m_clock = seconds;
    PlayRound::shared()->setPlayTime(static_cast<float>(seconds));
    if (m_avatarLayer)
        m_avatarLayer->setProgressBarLenth(static_cast<float>(seconds));
    if (m_clockLabel)
        m_clockLabel->setString(QMStringFromSecondsClockStyle(seconds));
}

// Turns gravity along y and z into a pose. The z ranges do not overlap, so at most one test
// matches, and the gaps between them yield PoseNone, which keeps a wobble from flipping straight
// between poses. For example y -0.3, z 0.8 is PoseDown, y -0.95, z 0.1 is PoseUpright, and y -0.3,
// z -0.5 is PoseNone.
int PlayLayer::calculateAccState(const Acceleration* sample)
{
    if (!sample)
        return PoseNone;
    const double y = sample->y;
    const double z = sample->z;
    int pose = (y > -0.85 && y < 0.1 && z > 0.5) ? PoseDown : PoseNone;
    if (y > -0.9 && y < 0.4 && z < -0.72)
        pose = PoseUp;
    if (y < -0.2 && z > -0.4 && z < 0.4)
        pose = PoseUpright;
    return pose;
}

void PlayLayer::onEnter()
{
    LayerColor::onEnter();
    QMMessageManager* bus = QMMessageManager::shared();
    // The same observer and selector pairs are taken off again in onExit; a pair added here needs
    // its counterpart there, or the bus keeps a pointer to a layer that has left the scene.
    bus->registerObserver(QMMessageEnterBackground, this, qmmessage_selector(PlayLayer::_onEnterBackground));
    bus->registerObserver(kMessageResignActive, this, qmmessage_selector(PlayLayer::_onResignActive));
    if (m_teachMode)
        _teachEnter();
    else
        _wait();
}

void PlayLayer::onExit()
{
    QMMessageManager* bus = QMMessageManager::shared();
    bus->unregisterObserver(QMMessageEnterBackground, this, qmmessage_selector(PlayLayer::_onEnterBackground));
    bus->unregisterObserver(kMessageResignActive, this, qmmessage_selector(PlayLayer::_onResignActive));
    _uncacheTutorialPages();
    LayerColor::onExit();
}

void PlayLayer::didAccelerate(Acceleration* sample)
{
    // For half a second after a new word all samples are dropped, so a movement still under way
    // cannot judge a word the player has hardly seen.
    if (m_stiff || !sample)
        return;
    const int pose = calculateAccState(sample);
    if (m_teachMode) {
        _teachOnPose(pose);
        return;
    }
    switch (m_state) {
    case StateTutorial:
        if (pose == m_expectedPose)
            _runTutorial();
        break;
    case StateWaiting:
        if (pose == PoseUpright)
            _ready();
        break;
    case StateWordShown:
        if (pose == PoseUp)
            _onJudge(false);
        else if (pose == PoseDown)
            _onJudge(true);
        break;
    // A judged word waits for the upright pose before the next one comes, so holding one tilt
    // gives one verdict rather than a string of them.
    case StateWordJudged:
        if (pose == PoseUpright)
            _next();
        break;
    default:
        break;
    }
}

void PlayLayer::_wait()
{
    playEffect("res/sound/Start Main.m4a");
    m_clockLabel->setVisible(false);
    if (m_tutorialPending) {
        m_expectedPose = PoseNone;
        m_state = StateTutorial;
        m_statusLabel->setVisible(false);
        _tutorialAir();
        return;
    }
    m_statusLabel->setString("对准\n小伙伴");
    m_state = StateWaiting;
}

void PlayLayer::_ready()
{
    m_state = StateReady;
    m_overlay->onReady();
    m_statusLabel->setVisible(true);
    m_statusLabel->setFontFillColor(Color3B::WHITE);
    m_statusLabel->setString(m_deckName);
    m_statusLabel->setScale(1);
    _resumeRecording();
    playEffect("res/sound/Prepare Main.m4a");
    // A repeat count of 3 means four calls, the first after one second. With m_readyCounter at 4
    // they show 3, 2, 1 and 0, and on 0 _start hides the number at once.
    schedule(schedule_selector(PlayLayer::_onReadyCountDown), 1.0f, 3, 1.0f);
    m_readyTime = QMGetCurrentTimeMS();
    _runFaceDetectNotices();
    // The photo and the time mark belong to the first ready phase; a repeated one leaves them as
    // they are. _onBack also reads this flag to tell whether a round had got under way.
    if (!m_readyReached) {
        _takePhoto();
        m_readyReached = true;
        // The recording runs from here; its length is checked against this.
        m_firstReadyMs = QMGetCurrentTimeMS();
        engine::log("round: first ready phase at %u ms", m_firstReadyMs);
    }
}

void PlayLayer::_onReadyCountDown(float)
{
    if (m_readyCounter == 4)
        playEffect("res/sound/CD3.m4a");
    --m_readyCounter;
    // The last number may still be growing towards 1.8, so its action is stopped and the scale put
    // back before the new number starts from 1.
    m_statusLabel->stopAllActions();
    m_statusLabel->setScale(1);
    m_statusLabel->setString(QMStringFromInteger(m_readyCounter));
    m_statusLabel->runAction(ScaleTo::create(1.0f, 1.8f));
    m_overlay->onReadyCountDown(m_readyCounter);
    if (m_readyCounter <= 0) {
        unschedule(schedule_selector(PlayLayer::_onReadyCountDown));
        _start();
    }
}

void PlayLayer::_start()
{
    m_state = StateWordShown;
    Analysis::begin_result_gameplay_time();
    m_overlay->onStart();
    m_clockLabel->setVisible(true);
    m_wordLabel->setVisible(true);
    if (GameProgressBar* bar = m_avatarLayer->getProgressBar())
        bar->setVisible(true);
    m_statusLabel->setVisible(false);
    // The clock starts before _next because _next may find no words and end the round at once, and
    // _timeUp must then have a timer to stop.
    schedule(schedule_selector(PlayLayer::_onTimerTick), 1.0f);
    _next();
    QMSound* sound = QMSound::shared();
    sound->setMusicVolume(0.1f);
    playEffect("res/sound/timestart.mp3");
    // The index is kept because _onTimerTick later picks the countdown version of the same tune
    // with it.
    m_musicIndex = randomMusicIndex();
    sound->playMusic(QMStringFromFormat("res/sound/bg/playBg%d.m4a", m_musicIndex));
}

// Null has several causes: the question names no picture, a sponsored picture is not in the cache,
// or the sprite could not be made. _next tells a lost sponsored picture from a plain text question
// by checking that the name is not empty.
Sprite* PlayLayer::questionPictureSprite() const
{
    PlayRound* round = PlayRound::shared();
    const std::string name = round->currentQuestionImgName()->getCString();
    if (name.empty())
        return nullptr;
    if (round->currentQuestionIsAd()) {
        const char* path = QMResource::shared()->getCacheFilePath(name.c_str());
        return path ? Sprite::create(path) : nullptr;
    }
    return Sprite::create("res/image/" + name);
}

// Brings on the next word, or ends the round if none is left. The order matters further down: the
// old picture goes before the new one is stored, and the text is placed after both, because its
// position depends on the remark and on m_questionPicture.
void PlayLayer::_next()
{
    PlayRound* round = PlayRound::shared();
    if (round->isNoWords()) {
        _timeUp();
        return;
    }
    // A sponsored word whose picture is gone is dropped without a verdict,
    // and the word after it takes its place (once).
    Sprite* picture = questionPictureSprite();
    if (!picture && round->currentQuestionIsAd() && !std::string(round->currentQuestionImgName()->getCString()).empty()) {
        round->jumpThisQuestion();
        if (round->isNoWords()) {
            _timeUp();
            return;
        }
        picture = questionPictureSprite();
    }

    const Size win = QMWinSize();
    const float w = win.width;
    const float h = win.height;
    m_state = StateWordShown;
    // The lock of 0.5 s outlasts the slide of 0.25 + 0.2 = 0.45 s, so the verdict labels are back
    // in place before another verdict can show them.
    m_stiff = true;
    scheduleOnce(schedule_selector(PlayLayer::_stopStiff), 0.5f);
    m_overlay->onNext();
    playEffect("res/sound/New Word.mp3");
    setColor(kWordShownColour);

    const float tx = w / 2;
    // Half the window plus the label's width takes a centred label fully past the left edge: with
    // a 1024 window and a 400-pixel label, 512 - 912 = -400. The callback then adds the same 912,
    // so the relative moves do not drift from word to word.
    const float slide = tx + m_correctLabel->getContentSize().width;
    auto slideOut = [slide](LabelTTF* label, FiniteTimeAction* last) {
        CallLambda* back = CallLambda::create([label, slide] {
            label->setPosition(label->getPositionX() + slide, label->getPositionY());
        });
        if (last)
            label->runAction(Sequence::create(DelayTime::create(0.25f), MoveBy::create(0.2f, Point(-slide, 0)), back,
                                              Hide::create(), last));
        else
            label->runAction(
                Sequence::create(DelayTime::create(0.25f), MoveBy::create(0.2f, Point(-slide, 0)), back, Hide::create()));
    };
    slideOut(m_correctLabel, nullptr);
    // Both labels run the slide whichever verdict was given, so hanging the time record on this
    // one makes it run once per word shown, including the first.
    slideOut(m_passLabel, CallLambda::create([this] { _recordWordTime(); }));

    m_wordLabel->setVisible(true);
    m_wordLabel->setString(round->currentQuestionWord()->getCString());
    m_wordLabel->setScale(1);
    const float wordWidth = m_wordLabel->getContentSize().width;
    // A word keeps 75 pixels free on each side. In a 1024 window the limit is 874, so a word 1748
    // wide is drawn at scale 0.5.
    if (wordWidth > w - 150)
        m_wordLabel->setScale((w - 150) / wordWidth);
    m_remarkLabel->setVisible(true);
    m_remarkLabel->setString(round->currentQuestionRemark()->getCString());

    removeQuestionPicture();
    if (picture) {
        if (round->currentQuestionIsAd())
            Analyse::shared()->showAd(round->currentQuestionWord()->getCString());
        const Point target(w / 2, h / 2 + 20);
        picture->setScale(h / 768);
        // The picture starts one window width to the right of its target and arrives with the
        // text, after the same delay and slide time.
        picture->setPosition(target.x + w, target.y);
        picture->runAction(Sequence::create(DelayTime::create(0.25f), MoveTo::create(0.2f, target)));
        addChild(picture);
        m_questionPicture = picture;
        m_wordLabel->setScale(h / 1536);
        m_remarkLabel->setVisible(false);
    }

    const Point text = _getTextPosition();
    const float wordHeight = m_wordLabel->getContentSize().height;
    const float remarkHeight = m_remarkLabel->getContentSize().height;
    // The remark hangs directly under the word by their unscaled heights: with the word at y 400
    // and heights 200 and 100, the remark is centred at 400 - 100 - 50 = 250.
    const float ys[] = {text.y, text.y - wordHeight / 2 - remarkHeight / 2};
    LabelTTF* labels[] = {m_wordLabel, m_remarkLabel};
    for (int i = 0; i < 2; ++i) {
        LabelTTF* label = labels[i];
        const float width = label->getContentSize().width;
        label->stopAllActions();
        label->setPosition(w + width, ys[i]);
        // The label starts at w + width and moves left by text.x + width, which ends at w -
        // text.x. That equals text.x only while the text is centred, so a new x in
        // _getTextPosition would need a new distance here.
        label->runAction(Sequence::create(DelayTime::create(0.25f), MoveBy::create(0.2f, Point(-(text.x + width), 0))));
    }
}

void PlayLayer::_stopStiff(float) { m_stiff = false; }

// A picture pushes the text down to y 90. Otherwise a remark lifts the word by half the remark's
// height less 30, so a height of 100 puts it 5 above the middle instead of 15 below. The remark's
// string must be set before this is called.
Point PlayLayer::_getTextPosition() const
{
    const Size win = QMWinSize();
    if (m_questionPicture)
        return Point(win.width / 2, 90);
    if (!m_remarkLabel->getString().empty())
        return Point(win.width / 2, win.height / 2 - 15 + m_remarkLabel->getContentSize().height / 2 - 30);
    return Point(win.width / 2, win.height / 2 - 15);
}

void PlayLayer::removeQuestionPicture()
{
    if (!m_questionPicture)
        return;
    m_questionPicture->stopAllActions();
    m_questionPicture->removeFromParentAndCleanup(true);
    // Removal may free the sprite, so the pointer is cleared; _getTextPosition also takes null to
    // mean a question without a picture.
    m_questionPicture = nullptr;
}

// Three streaks run side by side, each starting over at its own length, and a pass clears them
// all. Twelve correct words in a row count as four threes, three fours and four bonuses.
void PlayLayer::_onJudge(bool correct)
{
    if (correct) {
        ++m_bonusStreak;
        ++m_streak3;
        ++m_streak4;
        for (GameAvatar* avatar : m_avatars)
            avatar->onCorrect();
        if (m_bonusStreak > 2 && m_bonusCount < kBonusLimit)
            grantComboBonus();
        if (m_streak3 > 2) {
            ++m_threeComboTimes;
            m_streak3 = 0;
        }
        if (m_streak4 > 3) {
            ++m_fourComboTimes;
            m_streak4 = 0;
        }
    } else {
        m_bonusStreak = 0;
        m_streak3 = 0;
        m_streak4 = 0;
        for (GameAvatar* avatar : m_avatars)
            avatar->onSkipWord();
    }

    // Leaving StateWordShown marks the word as settled, so a time up during the verdict does not
    // judge it a second time.
    m_state = StateWordJudged;
    PlayRound::shared()->judge(correct);
    m_overlay->onJudge(correct);
    playEffect(correct ? "res/sound/Correct.mp3" : "res/sound/Pass.mp3");
    setColor(correct ? kCorrectColour : kPassColour);
    m_wordLabel->setVisible(false);
    m_remarkLabel->setVisible(false);
    m_correctLabel->setVisible(correct);
    m_passLabel->setVisible(!correct);
    removeQuestionPicture();
}

void PlayLayer::grantComboBonus()
{
    const Size win = QMWinSize();
    playEffect("res/sound/Enter Results.m4a");
    ++m_bonusCount;
    if (GameProgressBar* bar = m_avatarLayer->getProgressBar())
        bar->setComboState();

    // The clock's timer is removed while the bonus counts down, which is what freezes the time. A
    // bonus earned during another adds to it: with 2 seconds left, m_bonusSeconds becomes 7.
    unschedule(schedule_selector(PlayLayer::_onTimerTick));
    m_bonusSeconds += kBonusSecondsPerCombo;
    // Already running, this only keeps the same countdown going.
    schedule(schedule_selector(PlayLayer::_spentBonusTime), 1.0f);

    if (m_bulbBorder)
        m_bulbBorder->setVisible(true);
    if (m_comboCloud) {
        m_comboCloud->setVisible(true);
        // A cloud still bobbing from an earlier bonus is stopped and put back to its base first;
        // otherwise the two loops would add up and it would start from wherever it was.
        m_comboCloud->stopAllActions();
        m_comboCloud->setPosition(win.width / 2, -150);
        m_comboCloud->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.25f, Point(0, 30)), MoveBy::create(0.25f, Point(0, -30)))));
    }
    if (Sprite* reward = Sprite::create("res/image/combo_reward5s.png")) {
        reward->setAnchorPoint(Point(0.5f, 1));
        reward->setPosition(win.width / 2, win.height - 155);
        m_avatarLayer->addChild(reward);
        reward->runAction(Sequence::create(DelayTime::create(5.0f), RemoveSelf::create()));
    }
    // The bonus needs three fresh correct words each time, while the three and four streaks in
    // _onJudge keep their own count.
    m_bonusStreak = 0;
}

void PlayLayer::_spentBonusTime(float)
{
    log("_bonusTime=%d", m_bonusSeconds);
    --m_bonusSeconds;
    if (m_bonusSeconds > 0)
        return;
    m_bonusSeconds = 0;
    unschedule(schedule_selector(PlayLayer::_spentBonusTime));
    if (m_bulbBorder)
        m_bulbBorder->setVisible(false);
    if (m_comboCloud) {
        m_comboCloud->stopAllActions();
        m_comboCloud->setVisible(false);
    }
    if (GameProgressBar* bar = m_avatarLayer->getProgressBar()) {
        // The bar returns to the look its clock value calls for; the range matches the warning
        // range in _onTimerTick.
        if (m_clock >= 2 && m_clock <= 10)
            bar->setEndState();
        else
            bar->setNormalState();
    }
    schedule(schedule_selector(PlayLayer::_onTimerTick), 1.0f);
}

// From 10 down to 2 every tick sounds the warning, nine times in all, but the countdown music
// starts just on the first of them. At 1 the closing sound plays, and at 0 the round ends.
void PlayLayer::_onTimerTick(float)
{
    --m_clock;
    GameProgressBar* bar = m_avatarLayer->getProgressBar();
    if (bar)
        bar->setProgress(static_cast<float>(m_clock));
    m_clockLabel->setString(QMStringFromSecondsClockStyle(m_clock));
    if (m_clock >= 2 && m_clock <= 10) {
        if (m_countdownMusicPending) {
            m_countdownMusicPending = false;
            QMSound::shared()->playMusic(QMStringFromFormat("res/sound/bg/playBg%d_countdown.mp3", m_musicIndex));
        }
        _timeWarning();
        if (bar)
            bar->setEndState();
    }
    if (m_clock == 1)
        playEffect("res/sound/timeover.mp3");
    else if (m_clock <= 0)
        _timeUp();
}

void PlayLayer::_timeWarning()
{
    playEffect("res/sound/CD10.m4a");
    m_clockLabel->setColor(kClockWarningColour);
}

void PlayLayer::_timeUp()
{
    // The round ends once: a bonus still running must not restart the clock.
    if (m_state == StateTimeUp)
        return;
    PlayRound* round = PlayRound::shared();
    // A word still on screen counts as not guessed. This must be asked before m_state changes;
    // when _next finds no words after a verdict, the state is StateWordJudged and nothing is
    // judged twice.
    if (m_state == StateWordShown)
        round->judge(false);
    m_state = StateTimeUp;
    m_overlay->onTimeUp();
    unschedule(schedule_selector(PlayLayer::_onTimerTick));
    unschedule(schedule_selector(PlayLayer::_spentBonusTime));
    playEffect("res/sound/End Main.m4a");
    setColor(kTimeUpColour);

    m_wordLabel->setVisible(false);
    m_statusLabel->stopAllActions();
    m_statusLabel->setScale(1);
    m_statusLabel->setVisible(true);
    m_statusLabel->setString("结束");
    m_remarkLabel->setVisible(false);
    m_clockLabel->setVisible(false);
    m_correctLabel->setVisible(false);
    m_passLabel->setVisible(false);
    if (m_questionPicture)
        m_questionPicture->setVisible(false);

    // The wait is short when the words ran out and longer when the clock did. StateTimeUp ignores
    // poses meanwhile, so no word can follow.
    scheduleOnce(schedule_selector(PlayLayer::_end), round->isNoWords() ? 0.5f : 5.0f);
}

void PlayLayer::_end(float)
{
    const std::uint32_t now = QMGetCurrentTimeMS();
    engine::log("round: ended at %u ms, %u ms after the first ready phase", now, now - m_firstReadyMs);
    _saveStillPicture();
    _recordLastFrame();
    QMSound* sound = QMSound::shared();
    sound->setMusicVolume(1.0f);
    sound->stopMusic();

    Analysis::end_result_gameplay_time();
    Analyse* analyse = Analyse::shared();
    const bool newbie = Player::shared()->isFirstTimeLaunch();
    analyse->finishLevel(m_deckName);
    if (_isFirstFinishLevel())
        analyse->firstFinishLevel(m_deckName);
    if (newbie)
        analyse->newbieFinishLevel(m_deckName);
    analyse->end_finishGameLevel(m_deckName);
    if (newbie)
        analyse->newbie_end_finishGameLevel();
    if (m_trial)
        analyse->finishTrailLevel(m_deckName);

    MissionManager* missions = MissionManager::getInstance();
    // Finished rounds are counted up to 20 here: at 19 one more is added and saved, and from 20 on
    // the number is left alone.
    if (missions->getFinishedLevelNum() <= 19) {
        missions->addFinishedLevelNum(1);
        missions->save();
    }
    // Telling the owner comes last, so nothing here touches the layer after the delegate has had
    // the chance to remove it.
    tellOwner(true, false);
}

// Ends a round early, for the exit button, a lost focus or the move to the background. Several of
// these can come for one departure, so m_left lets the first one through and the rest do nothing.
// Unlike _end it also cuts off effects still playing.
void PlayLayer::_onBack(bool fromBackground)
{
    if (m_left)
        return;
    m_left = true;
    _saveStillPicture();
    _stopCapture();
    QMSound* sound = QMSound::shared();
    sound->setMusicVolume(1.0f);
    sound->stopMusic();
    sound->stopAllEffects();

    Analysis::end_result_gameplay_time();
    Analyse* analyse = Analyse::shared();
    const bool newbie = Player::shared()->isFirstTimeLaunch();
    analyse->failLevel(m_deckName);
    if (_isFirstFailLevel())
        analyse->firstFailLevel(m_deckName);
    if (newbie)
        analyse->newbieFailLevel(m_deckName);
    analyse->end_failGameLevel(m_deckName);
    if (newbie)
        analyse->newbie_end_failGameLevel();
    if (m_trial)
        analyse->failTrailLevel(m_deckName);

    // Leaving early still counts as completed once at least one word was guessed, so the owner
    // gets onPlayComplished and not onPlayReturn. Teaching mode is excluded, as the count in
    // PlayRound is not its own.
    const bool scored = !m_teachMode && PlayRound::shared()->getCorrectCnt() != 0 && m_readyReached;
    tellOwner(scored, fromBackground);
}

void PlayLayer::tellOwner(bool complished, bool fromBackground)
{
    // Both ways out may come here, and the first report wins. Without a delegate nothing is marked
    // as told, so a call after one has been set still gets through.
    if (m_ownerTold || !m_delegate)
        return;
    m_ownerTold = true;
    if (complished)
        m_delegate->onPlayComplished(this);
    else
        m_delegate->onPlayReturn(this, fromBackground);
}

void PlayLayer::_onExitDown(Ref*)
{
    // With three seconds or less on the clock the button does nothing and the round runs to its
    // own end.
    if (m_clock > 3)
        _onBack(false);
}

void PlayLayer::_onEnterBackground(QMMessage*) { _onBack(true); }

void PlayLayer::_onResignActive(QMMessage*)
{
    // A brief loss of focus ends the round only while words are in play; during waiting, tutorial,
    // countdown or time up it is ignored. Going to the background leaves from any state.
    if (m_state == StateWordShown || m_state == StateWordJudged)
        _onBack(false);
}
