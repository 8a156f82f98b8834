/*
 * Runs two guided sequences as chains of short steps, each playing a sound, sliding pages and
 * queuing what follows. The in-round tutorial stops at each expected pose until _runTutorial is
 * called, then goes on to the ready phase. Teach mode also puts a timeout on each wait, so it
 * reaches its end with nobody moving. Both share the page sprites and the expected pose, and a
 * missing page picture costs only the picture, as the steps go on by time.
 */
#include "round/PlayLayer.h"

#include "ui/CallLambda.h"
#include "framework/QMFunctions.h"
#include "framework/QMSound.h"

#include "game/Analysis.h"
#include "game/Player.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The 0.5 s delays before a page is hidden match this, so the old page has left the window by
// then.
constexpr float kSlideTime = 0.5f;
constexpr float kTeachTimerInterval = 1.0f;
// A teach step waits this many seconds for the pose, then goes on anyway.
constexpr int kTeachTimeout = 4;

void play(const char* file) { QMSound::shared()->playEffect(file); }

// Takes 0.42 s and ends at scale 1, so a page created at scale 0 pops up out of nothing.
ActionInterval* squashBounce()
{
    return Sequence::create(ScaleTo::create(0.12f, 0.84f, 1.34f), ScaleTo::create(0.1f, 1.2f, 0.94f),
                            ScaleTo::create(0.1f, 0.94f, 1.04f), ScaleTo::create(0.1f, 1.0f, 1.0f));
}

// A relative move by one window width to the left, which lets the same action bring a page in and
// take it out. In a window 1000 wide a page goes from 1500 to 500, then to -500.
ActionInterval* slide()
{
    return EaseBackInOut::create(MoveBy::create(kSlideTime, Point(-QMWinSize().width, 0)));
}

// The anchor is the middle of the bottom edge, so x is the page's centre. Returns null when the
// picture cannot be loaded.
Sprite* makePage(int index, float x, float scale, bool hidden)
{
    Sprite* page = Sprite::create(QMStringFromFormat("res/image/teach_page%d.png", index));
    if (!page)
        return nullptr;
    page->setAnchorPoint(Point(0.5f, 0));
    page->setPosition(x, 0);
    page->setScale(scale);
    page->setVisible(!hidden);
    return page;
}

} // namespace

void PlayLayer::_buildTutorialPages()
{
    const float w = QMWinSize().width;
    for (int i = 1; i < kTutorialPageCount; ++i) {
        // Pages that exist are kept, so a repeated call adds only the missing ones.
        if (m_pages[i])
            continue;
        // Page 1 waits in the middle at scale 0 for squashBounce; the others wait one window width
        // to the right for slide.
        m_pages[i] = i == 1 ? makePage(i, w / 2, 0, true) : makePage(i, w * 1.5f, 1, true);
        if (m_pages[i])
            addChild(m_pages[i], 10);
    }
}

void PlayLayer::_uncacheTutorialPages()
{
    // Each page is a window-sized picture shown once in a player's life:
    // the cache would keep it for the rest of the session.
    TextureCache* cache = TextureCache::getInstance();
    for (Sprite* page : m_pages)
        if (page && page->getTexture())
            cache->removeTexture(page->getTexture());
}

void PlayLayer::_dropTutorialPages()
{
    // Must come before the loop, because it finds the textures through the sprites in m_pages.
    _uncacheTutorialPages();
    for (Sprite*& page : m_pages) {
        if (page)
            page->removeFromParentAndCleanup(true);
        // The loop variable is a reference, so this clears the array entry itself; later slide or
        // hide calls then skip the page.
        page = nullptr;
    }
}

void PlayLayer::_after(float delay, std::function<void()> step)
{
    // The delay counts from this call, and several steps queued together run side by side: delays
    // of 0.5 and 3.2 fire 0.5 s and 3.2 s from now, not one after the other.
    runAction(Sequence::create(DelayTime::create(delay), CallLambda::create([this, step = std::move(step)] {
                                   if (!m_left)
                                       step();
                               })));
}

void PlayLayer::_slidePageIn(int page)
{
    if (Sprite* sprite = m_pages[page]) {
        sprite->setVisible(true);
        sprite->runAction(slide());
    }
}

void PlayLayer::_slidePageOut(int page)
{
    if (Sprite* sprite = m_pages[page])
        sprite->runAction(slide());
}

void PlayLayer::_hidePage(int page)
{
    if (Sprite* sprite = m_pages[page])
        sprite->setVisible(false);
}

// In-round tutorial: each step clears the expected pose first, so a pose
// held on counts once.

void PlayLayer::_tutorialAir()
{
    m_expectedPose = PoseNone;
    _after(0.5f, [this] {
        play("res/sound/tutorial1.mp3");
        _slidePageIn(2);
    });
    _after(3.2f, [this] { m_expectedPose = PoseUpright; });
}

// Goes on from whatever pose is awaited without looking at the player's actual one, so the caller
// must have matched it first. Between steps the expected pose is PoseNone and a call does nothing.
void PlayLayer::_runTutorial()
{
    switch (m_expectedPose) {
    case PoseUpright:
        _tutorialDown();
        break;
    case PoseDown:
        _tutorialConfirmDown();
        break;
    case PoseUp:
        _tutorialConfirmUp();
        break;
    default:
        break;
    }
}

void PlayLayer::_tutorialDown()
{
    m_expectedPose = PoseNone;
    play("res/sound/New Word.mp3");
    _slidePageOut(2);
    _after(0.5f, [this] {
        play("res/sound/tutorial2_1.mp3");
        _hidePage(2);
        _slidePageIn(3);
    });
    _after(2.2f, [this] { m_expectedPose = PoseDown; });
}

void PlayLayer::_tutorialConfirmDown()
{
    m_expectedPose = PoseNone;
    play("res/sound/Correct.mp3");
    _after(1.2f, [] { play("res/sound/tutorial2_2.mp3"); });
    // Counted from the pose, not from the sound above, which leaves that sound 3.7 s.
    _after(4.9f, [this] { _tutorialUp(); });
}

void PlayLayer::_tutorialUp()
{
    m_expectedPose = PoseNone;
    play("res/sound/tutorial3_1.mp3");
    _slidePageOut(3);
    _after(0.5f, [this] {
        _hidePage(3);
        _slidePageIn(4);
    });
    _after(2.2f, [this] { m_expectedPose = PoseUp; });
}

void PlayLayer::_tutorialConfirmUp()
{
    m_expectedPose = PoseNone;
    play("res/sound/Pass.mp3");
    Player* player = Player::shared();
    // Saved at the last pose, not at the end of the sequence, so leaving during the remaining 7.1
    // s still counts as done.
    player->setFreshPlayerState(TQFreshPlayerStateTutorialDone);
    player->save();
    _after(1.2f, [] { play("res/sound/tutorial3_2.mp3"); });
    _after(3.9f, [this] { _tutorialEnd(); });
}

void PlayLayer::_tutorialEnd()
{
    m_expectedPose = PoseNone;
    play("res/sound/tutorial4.mp3");
    _slidePageOut(4);
    _after(0.5f, [this] {
        _hidePage(4);
        _slidePageIn(5);
    });
    _after(2.2f, [this] {
        // The slide takes 0.5 s, so the page is out of sight before _dropTutorialPages removes it
        // a second later.
        if (Sprite* page = m_pages[5])
            page->runAction(Sequence::create(slide(), Hide::create()));
        m_tutorialPending = false;
        _after(1.0f, [this] {
            _dropTutorialPages();
            _ready();
        });
    });
}

// Teach mode: the tutorial deck's own longer sequence, with no words.

void PlayLayer::_teachEnter()
{
    // An existing page 0 means that the sequence has already begun.
    if (m_pages[0])
        return;
    m_pages[0] = makePage(0, QMWinSize().width / 2, 0, false);
    if (m_pages[0]) {
        addChild(m_pages[0], 0);
        // Runs on the page's own actions, not through _after: 1 s, the 0.42 s bounce, then 2 s.
        m_pages[0]->runAction(Sequence::create(DelayTime::create(1.0f), squashBounce(), DelayTime::create(2.0f),
                                               CallLambda::create([this] { _teachStart(); })));
    } else {
        // Without its picture the opening page still takes its time.
        _after(1.42f + 2.0f, [this] { _teachStart(); });
    }
}

void PlayLayer::_teachStart()
{
    // The opening page calls this without the check in _after, so it is made here.
    if (m_left)
        return;
    Analysis::tutorial_start();
    if (Sprite* page = m_pages[0])
        page->runAction(Sequence::create(slide(), DelayTime::create(0.2f), Hide::create()));
    _after(1.0f, [this] {
        if (Sprite* page = m_pages[1]) {
            page->setVisible(true);
            page->runAction(squashBounce());
        }
        play("res/sound/teach1.mp3");
    });
    _after(8.2f, [this] { _teachAimPlayer(); });
}

void PlayLayer::_startTeachTimer(int step, int expectedPose)
{
    // _teachUp sets its pose earlier and passes PoseNone to leave it alone.
    if (expectedPose != PoseNone)
        m_expectedPose = expectedPose;
    m_teachStep = step;
    m_teachTicks = 0;
    schedule(schedule_selector(PlayLayer::_teachSchedele), kTeachTimerInterval);
}

void PlayLayer::_teachAimPlayer()
{
    play("res/sound/teach2.mp3");
    m_teachStep = 0;
    Analysis::tutorial_step1();
    _slidePageOut(1);
    _after(0.5f, [this] {
        _slidePageIn(2);
        _hidePage(1);
    });
    _after(5.2f, [this] { _startTeachTimer(1, PoseUpright); });
}

void PlayLayer::_teachSchedele(float)
{
    // Ticks 1 to 3 return here; the fourth, about 4 s after the start, moves on.
    if (++m_teachTicks < kTeachTimeout)
        return;
    // Nobody moved: go on as if the pose had been shown.
    unschedule(schedule_selector(PlayLayer::_teachSchedele));
    switch (m_teachStep) {
    case 1:
        _teachDown();
        break;
    case 3:
        _teachDownConfirm();
        break;
    case 5:
        _teachUpConfirm();
        break;
    default:
        break;
    }
}

void PlayLayer::_teachOnPose(int pose)
{
    // PoseNone is tested by itself because it would equal the expected pose before the first wait.
    if (pose == PoseNone || pose != m_expectedPose)
        return;
    // Stays null outside steps 1, 3 and 5. That is what makes a held pose count once here, as
    // teach mode does not clear the expected pose between steps.
    void (PlayLayer::*next)() = nullptr;
    if (m_teachStep == 1)
        next = &PlayLayer::_teachDown;
    else if (m_teachStep == 3)
        next = &PlayLayer::_teachDownConfirm;
    else if (m_teachStep == 5)
        next = &PlayLayer::_teachUpConfirm;
    if (!next)
        return;
    // The wait is over, so its timeout must not run on into the next step.
    unschedule(schedule_selector(PlayLayer::_teachSchedele));
    (this->*next)();
}

void PlayLayer::_teachDown()
{
    // Leaves the waiting step at once, so further samples of the same pose find no next step.
    m_teachStep = 2;
    Analysis::tutorial_step2();
    play("res/sound/Correct.mp3");
    play("res/sound/teach3_1.mp3");
    _slidePageOut(2);
    _after(0.7f, [this] {
        _slidePageIn(3);
        _hidePage(2);
    });
    _after(4.2f, [this] { _startTeachTimer(3, PoseDown); });
}

void PlayLayer::_teachDownConfirm()
{
    m_teachStep = 4;
    play("res/sound/Correct.mp3");
    _after(1.2f, [] { play("res/sound/teach3_2.mp3"); });
    _after(3.4f, [this] { _teachUp(); });
}

void PlayLayer::_teachUp()
{
    play("res/sound/teach4_1.mp3");
    m_teachStep = 4;
    Analysis::tutorial_step3();
    // Awaited from now on, but it has no effect until the timer below sets step 5, 3.2 s later.
    m_expectedPose = PoseUp;
    _slidePageOut(3);
    _after(0.5f, [this] {
        _slidePageIn(4);
        _hidePage(3);
    });
    _after(3.2f, [this] { _startTeachTimer(5, PoseNone); });
}

void PlayLayer::_teachUpConfirm()
{
    m_teachStep = 6;
    play("res/sound/Pass.mp3");
    _after(1.2f, [] { play("res/sound/teach4_2.mp3"); });
    _after(5.4f, [this] { _teachOver(); });
}

void PlayLayer::_teachOver()
{
    play("res/sound/teach5.mp3");
    Analysis::tutorial_end();
    // Equals no value of Pose, and step 6 has no follow-up in _teachOnPose either.
    m_expectedPose = 4;
    _slidePageOut(4);
    _after(0.5f, [this] {
        _slidePageIn(5);
        _hidePage(4);
    });
    _after(3.2f, [this] {
        m_expectedPose = PoseUp;
        // Set ahead of _onBack, so the finished step is already in place while the screen is being
        // left.
        m_teachStep = 7;
        _onBack(false);
    });
}
