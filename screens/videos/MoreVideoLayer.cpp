/*
 * Builds a dark panel over the screen in which a board of recommended videos drops from above.
 * init puts the board above the window and adds a hidden rope and a carousel at scale zero; when
 * the drop ends, onBgDown brings both in. Tiles are VideoNode objects that call onVideoPlayDown,
 * which passes the video's path to the delegate. The rope, a tap below the board and the timer for
 * fresh players close the panel through onExitDown, where m_closing lets one call through.
 */
#include "screens/videos/MoreVideoLayer.h"

#include "screens/videos/MoreVideoLayerDelegate.h"
#include "screens/videos/VideoNode.h"
#include "screens/ScreenRandom.h"

#include "game/MoreVideo.h"
#include "game/Player.h"
#include "ui/CallLambda.h"
#include "ui/LoopingMenu.h"
#include "framework/QMSound.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/OrbitCamera.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/Scale9Sprite.h"

#include <cmath>

using namespace engine;

MoreVideoLayer* MoreVideoLayer::create() { return createAutoreleased<MoreVideoLayer>(); }

MoreVideoLayer::~MoreVideoLayer()
{
    // The observer added in init captures this object's bare pointer, so it has to go before the
    // object does.
    NotificationCenter::getInstance()->removeAllObservers(this);
    log("MoreVideoLayer Released Here");
}

bool MoreVideoLayer::init()
{
    Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 102), win.width, win.height))
        return false;
    setTouchMode(TouchMode::OneByOne);
    // The rope at -14 is asked for a touch before the panel and the carousel at -11 after it, so
    // touchBegan has to refuse the touches meant for the carousel.
    setTouchPriority(-13);
    setTouchEnabled(true);

    m_board = Sprite::create("res/image/videoGudieSpaceBg.png");
    if (!m_board)
        return false;
    m_board->setAnchorPoint(Point(0.5f, 1));
    // The anchor is the top middle, so the board waits 600 above its resting place. The drop of
    // 600 further down must match this offset.
    m_board->setPosition(Point(win.width / 2, win.height + 600));
    addChild(m_board);
    const float boardHeight = m_board->getContentSize().height;

    if (Scale9Sprite* rope = Scale9Sprite::create("res/image/tinyRope.png")) {
        rope->setPreferredSize(Size(70, 190));
        m_rope = ControlButton::create(rope);
        m_rope->setPreferredSize(Size(70, 190));
        m_rope->setAnchorPoint(Point(0.5f, 1));
        // The top starts 220 above the board's lower edge; onBgDown moves it down by 150 and
        // leaves it 70 above that edge, so the rope seems to hang from behind it.
        m_rope->setPosition(Point(m_rope->getContentSize().width / 2 + 30, win.height - boardHeight + 70 + 150));
        m_rope->setRotation(-8);
        // Both turns are relative, so starting at -8 gives an even swing: up to 8 in three seconds
        // and back to -8 in the next three.
        m_rope->runAction(RepeatForever::create(Sequence::create(RotateBy::create(3, 16), RotateBy::create(3, -16))));
        // DragExit lets a pull that leaves the rope close the panel like a tap on it.
        m_rope->addTargetWithActionForControlEvents(this, static_cast<Control::Handler>(&MoreVideoLayer::onRope),
                                                    Control::TouchUpInside | Control::DragExit);
        m_rope->setVisible(false);
        m_rope->setTouchPriority(-14);
        addChild(m_rope);
    }

    const std::vector<VideoData>& videos = MoreVideo::shared()->getvideoVector();
    const std::size_t n = videos.size();
    Array* items = Array::create();
    // Five records come out in the order 3, 4, 0, 1, 2, and two keep their order 0, 1. An empty
    // list skips the loop, so the remainder by n is not computed with zero.
    for (std::size_t u = 0; u < n; ++u) {
        // The row starts with the second-to-last record ((u - 2) mod n,
        // kept unsigned for lists of one or two).
        const VideoData& record = videos[(u + n - (2 % n)) % n];
        MenuItem* item = MenuItem::create();
        item->setContentSize(Size(win.width / 2, win.height / 2));
        item->setAnchorPoint(Point(0.5f, 0.5f));
        // Items stand half a window apart: in a window 1136 wide the first three are at -568, 0
        // and 568.
        item->setPosition(Point(win.width / 2 * (static_cast<float>(u) - 1), 100));
        VideoNode* tile = VideoNode::createWithVideoData(record, this, static_cast<SEL_MenuHandler>(&MoreVideoLayer::onVideoPlayDown));
        // A tile is null when its cover cannot be shown. Its item still joins the carousel, which
        // keeps the spacing even, and setVideoGrey skips an item without a tile.
        if (tile) {
            tile->setAnchorPoint(Point(0.5f, 0.5f));
            tile->setScale(1.2f);
            const Size size = tile->getContentSize();
            tile->setPosition(Point(win.width / 4 - size.width / 2, win.height / 4 - size.height / 2));
            item->addChild(tile, -1, kTileTag);
            m_tiles.push_back(tile);
        }
        items->addObject(item);
    }
    m_carousel = LoopingMenu::createWithArray(items);
    m_carousel->setTouchPriority(-11);
    m_carousel->setYOffset(100);
    m_carousel->setTarget(this);
    m_carousel->setSelector(loopingmenu_selector(MoreVideoLayer::setVideoGrey));
    m_carousel->moveItemsLeftBy(win.width / 2);
    // Scale zero hides the carousel until onBgDown scales it up to 1.
    m_carousel->setScale(0);
    addChild(m_carousel);

    m_board->runAction(Sequence::create(EaseBounceInOut::create(MoveBy::create(0.6f, Point(0, -600))),
                                        CallLambda::create([this] { onBgDown(); })));
    // This is the lower edge after landing, not the current one, so touchBegan measures against
    // the same line during the drop.
    m_boardBottom = win.height - boardHeight;

    if (static_cast<int>(Player::shared()->getFreshPlayerState()) == kFreshPlayerState) {
        // The member holds a reference, so the action survives being stopped and restartAutoClose
        // can run the same object again.
        m_autoClose = Sequence::create(DelayTime::create(kFreshPlayerWait), CallLambda::create([this] { onExitDown(); }));
        runAction(m_autoClose.get());
        NotificationCenter::getInstance()->addObserver(this, [this](Ref*) { restartAutoClose(); },
                                                       LoopingMenu::kTouchEndNotification);
    }
    return true;
}

// Starts the wait over when the carousel reports the end of a touch, so the 4.5 seconds count from
// the last release. Without a timer it does nothing.
void MoreVideoLayer::restartAutoClose()
{
    if (!m_autoClose)
        return;
    stopAction(m_autoClose.get());
    runAction(m_autoClose.get());
}

void MoreVideoLayer::onBgDown()
{
    if (m_rope) {
        m_rope->setVisible(true);
        m_rope->runAction(EaseBounceInOut::create(MoveBy::create(0.1f, Point(0, -150))));
    }
    // A screenRandom of 0.75 gives a = 20 and x = 45. The orbit's first angle starts at a and
    // changes by -a, so the carousel swings in from a random tilt and ends at zero.
    const float a = -40 + screenRandom() * 80;
    const float x = -90 + screenRandom() * 180;
    m_carousel->runAction(Spawn::create(EaseBackOut::create(ScaleTo::create(0.5f, 1)),
                                        EaseBackOut::create(OrbitCamera::create(0.5f, 1, 0, a, -a, 0, x))));
}

// Reports the choice and leaves the panel open; closing it is up to the delegate. A sender that is
// not a VideoNode is ignored.
void MoreVideoLayer::onVideoPlayDown(Ref* tile)
{
    auto* node = dynamic_cast<VideoNode*>(tile);
    if (node && m_delegate)
        m_delegate->moreVideoLayerChose(this, node->getVideoPath());
}

void MoreVideoLayer::onRope(Ref*, Control::EventType) { onExitDown(); }

void MoreVideoLayer::setVideoGrey(Node* item, float* scale)
{
    auto* tile = item ? dynamic_cast<VideoNode*>(item->getChildByTag(kTileTag)) : nullptr;
    if (!tile || !scale)
        return;
    // A tile at scale 1 gets no veil, one at 0.75 gets 112 (112.5 cut down) and one at 0.5 gets
    // 225.
    const long grey = static_cast<long>(std::fabs((1 - *scale) * 450));
    tile->setGreyOpacity(static_cast<std::uint8_t>(grey & 0xff));
}

bool MoreVideoLayer::touchBegan(Touch* touch)
{
    // A touch that arrives here pauses the automatic closing; the end of a carousel touch starts
    // it again.
    if (m_autoClose)
        stopAction(m_autoClose.get());
    // The 10 units of slack keep a tap right at the board's edge from closing the panel. Other
    // touches get false and stay available to the carousel.
    if (touch->getLocation().y < m_boardBottom - 10) {
        onExitDown();
        return true;
    }
    return false;
}

void MoreVideoLayer::onExitDown()
{
    if (m_closing)
        return;
    m_closing = true;
    QMSound::shared()->playEffect("res/sound/Main Buttons Click.m4a");
    // The tiles registered themselves with the dispatcher, so they are taken off it while the
    // pointers in m_tiles are still good, before removeAllChildren lets go of the carousel.
    for (VideoNode* tile : m_tiles)
        Director::getInstance()->getTouchDispatcher()->removeDelegate(tile);
    // The delegate or removeFromParent may drop the last outside reference, and this one keeps the
    // object alive until the function returns.
    RefPtr<MoreVideoLayer> keep(this);
    if (m_delegate)
        m_delegate->moreVideoLayerClosed(this);
    removeAllChildren();
    removeFromParent();
}
