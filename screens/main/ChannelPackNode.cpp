/*
 * Builds one deck card around a PackCover and animates it between the window's centre and its
 * place on the shelf. The create functions store a name, cover data or a Card and then share
 * build, which makes the cover and works out the resting scale. The shelf leaves the home point in
 * the user object; getDefaultPoint reads it back and runShowIn flies there.
 */
#include "screens/main/ChannelPackNode.h"

#include "screens/main/PackCover.h"

#include "game/Card.h"

#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Float.h"
#include "engine/platform/Director.h"

#include <cstdlib>

using namespace engine;

namespace {

// Hands a node to the autorelease pool when its init succeeded; otherwise deletes it, so callers
// get null and never a half-built card.
ChannelPackNode* finish(ChannelPackNode* node, bool ok)
{
    if (ok) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Uniform in [low, high), as the card turns want it.
float uniform(float low, float high)
{
    return low + static_cast<float>(lrand48()) / 2147483648.0f * (high - low);
}

} // namespace

ChannelPackNode* ChannelPackNode::createWithChannelName(const std::string& name)
{
    auto* node = new ChannelPackNode();
    return finish(node, node->initWithChannelName(name));
}

ChannelPackNode* ChannelPackNode::createWithChannelName(const std::string& name, const std::string& coverURL,
                                                        const std::string& coverSize)
{
    auto* node = new ChannelPackNode();
    return finish(node, node->initWithChannelName(name, coverURL, coverSize));
}

ChannelPackNode* ChannelPackNode::createWithModel(Card* card)
{
    auto* node = new ChannelPackNode();
    return finish(node, node->initWithModel(card));
}

bool ChannelPackNode::initWithChannelName(const std::string& name)
{
    if (!PackNode::init())
        return false;
    m_name = name;
    return build();
}

bool ChannelPackNode::initWithChannelName(const std::string& name, const std::string& coverURL,
                                          const std::string& coverSize)
{
    if (!PackNode::init())
        return false;
    m_name = name;
    m_coverURL = coverURL;
    m_coverSize = coverSize;
    return build();
}

bool ChannelPackNode::initWithModel(Card* card)
{
    if (!card || !PackNode::init())
        return false;
    // Stored before build, since the cover is created from this node. The pointer is not owned:
    // the Card must outlive this node.
    m_card = card;
    return build();
}

bool ChannelPackNode::build()
{
    m_isNew = false;
    m_price = -1;
    m_gameCNT = 60;
    Node* inner = Node::create();
    m_cover = PackCover::createWithPackNode(this);
    if (!m_cover)
        return false;
    inner->addChild(m_cover);
    addChild(inner);
    setTouchNode(m_cover);
    Size size = m_cover->getContentSize();
    setContentSize(size);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    // The card rests at the window height divided by 1.6, whatever the cover's size. With a window
    // 640 high and a cover 500 high the scale is 400 / 500 = 0.8.
    m_baseScale = (Director::getInstance()->getWinSize().height / 1.6f) / size.height;
    setScale(m_baseScale);
    inner->setPosition(Point(size.width / 2, size.height / 2));
    return true;
}

std::string ChannelPackNode::getChannelName() const { return m_card ? m_card->name : m_name; }

void ChannelPackNode::setIsNew(bool isNew)
{
    m_isNew = isNew;
    if (m_cover)
        m_cover->setIsNew(isNew);
}

void ChannelPackNode::setPrice(int price)
{
    m_price = price;
    if (m_cover)
        m_cover->setPrice(price);
}

// Each coordinate falls back to the current position when its entry is missing, so a card that was
// never laid out counts as being at home where it stands.
Point ChannelPackNode::getDefaultPoint() const
{
    auto* info = dynamic_cast<Dictionary*>(getUserObject());
    if (!info)
        return getPosition();
    auto* x = dynamic_cast<Float*>(info->objectForKey("default_x"));
    auto* y = dynamic_cast<Float*>(info->objectForKey("default_y"));
    return Point(x ? x->getValue() : getPositionX(), y ? y->getValue() : getPositionY());
}

void ChannelPackNode::runShowIn(bool instant, float delay)
{
    Node* parent = getParent();
    if (!parent)
        return;
    Point home = getDefaultPoint();
    if (instant) {
        setVisible(true);
        setScale(m_baseScale);
        setPosition(home);
        return;
    }
    stopAllActions();
    setScale(0);
    Size win = Director::getInstance()->getWinSize();
    // Positions are relative to the parent, which may be scrolled, so the window's centre is
    // converted first.
    Point centre = parent->convertToNodeSpace(Point(win.width / 2, win.height / 2));
    float e = uniform(-40, 40);
    float g = uniform(-90, 90);
    // The card waits at scale 0, jumps to the centre, then moves, grows and turns together. The
    // zenith runs from e to e - e = 0, so the card ends face on.
    runAction(Sequence::create(
        DelayTime::create(delay), Place::create(centre),
        Spawn::create(EaseBackOut::create(MoveTo::create(0.5f, home)),
                      EaseBackOut::create(ScaleTo::create(0.5f, m_baseScale)),
                      EaseBackOut::create(OrbitCamera::create(0.5f, 1, 0, e, -e, 0, g)))));
}

void ChannelPackNode::runShowOut(bool instant, float delay)
{
    Node* parent = getParent();
    if (!parent)
        return;
    Size win = Director::getInstance()->getWinSize();
    Point centre = parent->convertToNodeSpace(Point(win.width / 2, win.height / 2));
    if (instant) {
        setVisible(true);
        setScale(0);
        setPosition(centre);
        return;
    }
    stopAllActions();
    setScale(m_baseScale);
    float c = uniform(-40, 40);
    float d = uniform(-90, 90);
    // The reverse flight tilts the card by c and d while it shrinks to 0. The last orbit takes no
    // time and brings both angles back to 0 while the card is too small to be seen, so no tilt is
    // left for the next show.
    runAction(Sequence::create(DelayTime::create(delay),
                               Spawn::create(EaseIn::create(MoveTo::create(0.3f, centre), 3),
                                             EaseBackIn::create(ScaleTo::create(0.3f, 0)),
                                             EaseBackIn::create(OrbitCamera::create(0.3f, 1, 0, 0, c, 0, d))),
                               OrbitCamera::create(0, 1, 0, c, -c, d, -d)));
}

// Both side edges must lie within the window: in a window 960 wide, a card from -10 to 200 counts
// as off screen. At scale 0, where runShowOut leaves a card, both edges fall on its centre, so the
// centre alone decides.
bool ChannelPackNode::isInScreen() const
{
    if (!isVisible())
        return false;
    float width = Director::getInstance()->getWinSize().width;
    float left = convertToWorldSpace(Point(0, 0)).x;
    float right = convertToWorldSpace(Point(getContentSize().width, 0)).x;
    return left >= 0 && left <= width && right >= 0 && right <= width;
}
