/*
 * Spreads hanging items along a band and animates them. initWithStarSize() builds a holder for
 * each item, with its string and star as children, and stores a sway action on the holder without
 * running it. runAnimationShowIn() first calls hide() to lift the holders and stop old actions,
 * then drops each one and starts its stored sway.
 */
#include "screens/front/StarsNode.h"

#include "screens/ScreenRandom.h"

#include "ui/CallLambda.h"

#include "framework/QMFunctions.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

#include <cmath>
#include <cstdint>

using namespace engine;

namespace {

// Limits for the random choices made per item. jitterFactor is a share of the spacing; staying
// below 1 keeps neighbours in left-to-right order.
struct BandStyle {
    int itemsPerWindow;
    float minLength;
    float maxLength;
    float minScale;
    float maxScale;
    float jitterFactor;
};

BandStyle styleFor(TQStarSize size, float windowHeight)
{
    if (size == TQStarSizeLantern)
        return {4, 80, 0.2f * windowHeight, 0.6f, 1.0f, 0.8f};
    return {9, 60, 0.15f * windowHeight, 0.3f, 0.6f, 0.6f};
}

// A node without a dictionary or a stored action simply stays still.
void runDefaultAction(Node* node)
{
    auto* values = dynamic_cast<Dictionary*>(node->getUserObject());
    if (Action* action = values ? values->at<Action>(StarsNode::kDefaultActionKey) : nullptr)
        node->runAction(action);
}

} // namespace

StarsNode* StarsNode::createWithStarSize(TQStarSize size, float width)
{
    auto* node = new StarsNode();
    if (node->initWithStarSize(size, width)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool StarsNode::initWithStarSize(TQStarSize size, float width)
{
    if (!QMLayer::init())
        return false;
    m_size = size;
    Size win = Director::getInstance()->getWinSize();
    BandStyle style = styleFor(size, win.height);

    // A band 2400 wide in a window 1000 wide gives 2.4 * 9 = 21.6, so 22 small stars. A band too
    // narrow for one item stays empty and still counts as a success.
    int count = static_cast<int>(std::lround(width / win.width * static_cast<float>(style.itemsPerWindow)));
    if (count <= 0)
        return true;
    m_batch = SpriteBatchNode::create("res/texture/channels.png", static_cast<unsigned>(3 * count));
    if (!m_batch)
        return false;
    addChild(m_batch);
    const float spacing = width / static_cast<float>(count);
    const float jitter = spacing * style.jitterFactor;

    for (int i = 0; i < count; ++i) {
        Sprite* holder = Sprite::createWithSpriteFrameName("tp_empty.png");
        Sprite* string = Sprite::createWithSpriteFrameName("tp_star_line.png");
        Sprite* star = Sprite::createWithSpriteFrameName("tp_star.png");
        if (!holder || !string || !star)
            return false; // the screen has not loaded the frames

        const float r = screenRandom();
        // Item i lands within half a jitter of its slot: with spacing 100 and jitter 60, item 2
        // falls between 170 and 230.
        const float x = static_cast<float>(i) * spacing - jitter / 2 + r * jitter;
        holder->setPosition(Point(x, 0));

        const float length = style.minLength + screenRandom() * (style.maxLength - style.minLength);
        // Hung by its top at y 20 and stretched to the length, the string ends at 20 - length,
        // where the star goes: a length of 80 puts it at -60.
        string->setAnchorPoint(Point(0.5f, 1));
        string->setPosition(Point(0, 20));
        if (string->getContentSize().height > 0)
            string->setScaleY(length / string->getContentSize().height);
        string->setOpacity(127);
        holder->addChild(string, 0, kStringTag);

        const float scale = style.minScale + screenRandom() * (style.maxScale - style.minScale);
        star->setPosition(Point(0, 20 - length));
        star->setScale(scale);
        holder->addChild(star, 0, kStarTag);

        if (size == TQStarSizeLantern) {
            if (Sprite* light = Sprite::createWithSpriteFrameName("tp_latern_light.png")) {
                light->setPosition(QMMiddlePos(star));
                light->setOpacity(0);
                star->addChild(light);
                // The wait, 0 to 0.9 s in tenths, is inside the loop, so cycles last 6 to 6.9 s
                // and the lanterns drift out of step.
                float wait = std::floor(screenRandom() * 10) / 10;
                light->runAction(RepeatForever::create(
                    Sequence::create(DelayTime::create(wait), FadeIn::create(3), FadeOut::create(3))));
            }
        } else {
            star->setRotation(-180 + std::floor(screenRandom() * 360));
            // Smaller stars are fainter: scale 0.6 gives 255, scale 0.3 gives 127.
            star->setOpacity(static_cast<std::uint8_t>(255 / style.maxScale * scale));
            if (screenRandom() < 0.3f)
                star->setColor(Color3B(255, 184, 114));
        }

        const float swayTime = 1 + screenRandom();
        // The moves are absolute, up to r * 30 and back to 0 at this item's x, so the loop suits
        // only an item that has already dropped to y 0. The dictionary holds it until then.
        Action* sway = RepeatForever::create(
            Sequence::create(EaseInOut::create(MoveTo::create(swayTime, Point(x, r * 30)), 3),
                             EaseInOut::create(MoveTo::create(swayTime, Point(x, 0)), 3)));
        Dictionary* values = Dictionary::create();
        values->setObject(sway, kDefaultActionKey);
        holder->setUserObject(values);

        m_batch->addChild(holder);
        m_items.push_back(holder);
    }
    return true;
}

void StarsNode::hide()
{
    const float top = Director::getInstance()->getWinSize().height / 2;
    for (Sprite* item : m_items) {
        // Stopping a holder leaves its children's actions running, so the small stars' spin is
        // stopped separately; otherwise each show-in would add another. The lantern lights keep
        // pulsing.
        item->stopAllActions();
        if (m_size == TQStarSizeSmall)
            if (Node* star = item->getChildByTag(kStarTag))
                star->stopAllActions();
        item->setPosition(Point(item->getPositionX(), top));
    }
}

void StarsNode::runAnimationShowIn(float delay)
{
    hide();
    for (Sprite* item : m_items) {
        const float x = item->getPositionX();
        const float wait = delay + screenRandom();
        const float drop = 0.3f + 0.3f * screenRandom();
        // With a delay of 0.3 an item lands between 0.6 and 1.9 s. The callback can hold the raw
        // pointer because the item itself runs the action.
        item->runAction(Sequence::create(DelayTime::create(wait),
                                         EaseBackOut::create(MoveTo::create(drop, Point(x, 0))),
                                         CallLambda::create([item] { runDefaultAction(item); })));
        if (m_size == TQStarSizeSmall)
            if (Node* star = item->getChildByTag(kStarTag)) {
                const float angle = -90 + screenRandom() * 180;
                const float turn = 3 + 3 * screenRandom();
                // The turn is relative, so each repeat carries on in the same direction, by up to
                // 90 degrees in 3 to 6 s.
                star->runAction(RepeatForever::create(EaseInOut::create(RotateBy::create(turn, angle), 4)));
            }
    }
}
