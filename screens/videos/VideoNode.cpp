/*
 * Builds a video tile from a cover, two borders behind it and overlays on top, and tells a tap
 * from a drag by how far the finger went sideways. touchBegan stores the start and lights the
 * border, touchMoved puts the light out once the finger has gone too far, and touchEnded calls the
 * target if the release is close enough to the start. LoopingMenu's notifications keep m_moving up
 * to date, and while it is set new touches are refused.
 */
#include "screens/videos/VideoNode.h"

#include "game/VideoData.h"
#include "ui/LoopingMenu.h"
#include "ui/UiInches.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Scale9Sprite.h"

#include <cmath>

using namespace engine;

namespace {
// The rectangle may be larger than the picture, and the repeat mode then fills it with copies: a
// 64-wide texture covers a width of 200 in just over three. The zero anchor lines it up with the
// lower-left corner of the cover it is added to.
Sprite* repeatingPicture(const char* file, const Size& size)
{
    Sprite* sprite = Sprite::create(file, Rect(0, 0, size.width, size.height));
    if (!sprite)
        return nullptr;
    if (Texture2D* texture = sprite->getTexture())
        texture->setTexParameters({.wrapS = Texture2D::Wrap::Repeat, .wrapT = Texture2D::Wrap::Repeat});
    sprite->setAnchorPoint(Point::ZERO);
    return sprite;
}
} // namespace

VideoNode* VideoNode::createWithVideoData(const VideoData& data, Ref* target, SEL_MenuHandler selector)
{
    // The new object starts with one reference: a failed init gives it up at once, a good one
    // leaves it to the autorelease pool, so the caller has to add the tile to a parent or retain
    // it.
    auto* tile = new VideoNode();
    if (!tile->initWithVideoData(data, target, selector)) {
        tile->release();
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

// The two observers capture this object's bare pointer and must not outlive it.
VideoNode::~VideoNode() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool VideoNode::initWithVideoData(const VideoData& data, Ref* target, SEL_MenuHandler selector)
{
    if (!Layer::init())
        return false;
    m_target = target;
    m_selector = selector;
    m_videoPath = data.video;
    setAnchorPoint(Point(1, 1));

    // The cover sets the size of everything else, so the tile fails without it; the other pictures
    // are left out when they cannot be loaded.
    Sprite* cover = Sprite::create(data.img);
    if (!cover)
        return false;
    const Size size = cover->getContentSize();
    setContentSize(size);
    const Point centre(size.width / 2, size.height / 2);
    cover->setPosition(centre);
    addChild(cover);

    // A cover of 200 by 100 gets a border of 250 by 166.
    const Size border(size.width * 1.3f - 10, size.height * 1.3f + 36);
    m_highlightedBorder = Scale9Sprite::create("res/image/videoBorderBgHighlighted.png");
    m_normalBorder = Scale9Sprite::create("res/image/videoBorderBgNormal.png");
    for (Scale9Sprite* frame : {m_highlightedBorder, m_normalBorder}) {
        if (!frame)
            continue;
        frame->setPreferredSize(border);
        frame->setPosition(centre);
        addChild(frame, -1);
    }
    if (m_highlightedBorder)
        m_highlightedBorder->setVisible(false);

    if (Sprite* mask = repeatingPicture("res/image/video_cover_mask.png", size)) {
        mask->setOpacity(255);
        cover->addChild(mask);
        LabelTTF* title = LabelTTF::create(data.description, "Arial", 25);
        title->setPosition(Point(mask->getContentSize().width / 2, 24));
        mask->addChild(title);
    }
    // Added after the mask and before the play mark, so the veil darkens the cover and the title
    // but leaves the play mark bright.
    m_grey = repeatingPicture("res/image/night_pattern.png", size);
    if (m_grey) {
        m_grey->setOpacity(0);
        cover->addChild(m_grey);
    }
    if (Sprite* play = Sprite::create("res/image/videoPlayBtn.png")) {
        play->setPosition(Point(size.width / 2, size.height / 2));
        cover->addChild(play);
    }

    NotificationCenter* notifications = NotificationCenter::getInstance();
    notifications->addObserver(this, [this](Ref*) { m_moving = true; }, LoopingMenu::kMoveNotification);
    notifications->addObserver(this, [this](Ref*) { m_moving = false; }, LoopingMenu::kStopNotification);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void VideoNode::registerWithTouchDispatcher()
{
    // The last argument leaves the touch unswallowed, so the carousel below in priority can follow
    // the same finger and scroll.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void VideoNode::setGreyOpacity(std::uint8_t opacity)
{
    if (m_grey)
        m_grey->setOpacity(opacity);
}

std::uint8_t VideoNode::getGreyOpacity() const { return m_grey ? m_grey->getOpacity() : 0; }

void VideoNode::onPlayButtonDown()
{
    if (m_target && m_selector)
        (m_target->*m_selector)(this);
}

bool VideoNode::isHighlighted() const { return m_highlightedBorder && m_highlightedBorder->isVisible(); }

void VideoNode::setHighlighted(bool highlighted)
{
    if (m_highlightedBorder)
        m_highlightedBorder->setVisible(highlighted);
    if (m_normalBorder)
        m_normalBorder->setVisible(!highlighted);
}

float VideoNode::dragInches(Touch* touch) const
{
    // Up and down movement is not counted. On a screen of 160 dots an inch, the tap limit of
    // 0.04375 inches is 7 dots.
    return uiLengthInInches(std::fabs(touch->getLocation().x - m_touchStart.x));
}

bool VideoNode::touchBegan(Touch* touch)
{
    if (m_moving || !isVisible())
        return false;
    // In the tile's own space the tile is (0, 0) to its content size.
    const Point local = convertToNodeSpace(touch->getLocation());
    const Size size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(local))
        return false;
    // Kept in the same coordinates as dragInches reads, not in the tile's own, since the tile
    // moves with the carousel during a drag.
    m_touchStart = touch->getLocation();
    setHighlighted(true);
    return true;
}

void VideoNode::touchMoved(Touch* touch)
{
    // The light does not return if the finger comes back, but touchEnded looks at the release
    // point alone, so such a touch still counts as a tap.
    if (dragInches(touch) >= kTapInches)
        setHighlighted(false);
}

void VideoNode::touchEnded(Touch* touch)
{
    if (dragInches(touch) < kTapInches)
        onPlayButtonDown();
    setHighlighted(false);
}

void VideoNode::touchCancelled(Touch*) { setHighlighted(false); }
