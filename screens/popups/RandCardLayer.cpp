/*
 * Draws random decks on a timer and puts a card for each in the middle of the window, taking the
 * previous card away first. Entering the scene builds the dimming layer and starts the show, which
 * in turn schedules the drawing step. The step counter decides when drawing ends, and a tap on a
 * card goes on to the delegate.
 */
#include "screens/popups/RandCardLayer.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/ChannelsLayerDelegate.h"

#include "game/MetaData.h"

#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"

#include <cstdlib>

using namespace engine;

namespace {
constexpr int kShownDecks = 4;
} // namespace

RandCardLayer* RandCardLayer::create() { return createAutoreleased<RandCardLayer>(); }

void RandCardLayer::onEnter()
{
    Layer::onEnter();
    // The dimming layer is made on the first entry and reused afterwards; showIn relies on it
    // being there.
    if (!m_dim) {
        Size win = Director::getInstance()->getWinSize();
        m_dim = LayerColor::create(Color4B(0, 0, 0, 200), win.width, win.height);
        m_dim->setVisible(false);
        addChild(m_dim);
    }
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    showIn();
}

bool RandCardLayer::touchBegan(Touch*) { return true; }

void RandCardLayer::showIn()
{
    m_dim->setVisible(true);
    setScale(0);
    runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.1f, 1)));
    schedule(static_cast<SEL_SCHEDULE>(&RandCardLayer::callShowRand), 0.5f, kShownDecks, 0);
    m_step = 0;
}

ChannelPackNode* RandCardLayer::getShownCard() const
{
    return dynamic_cast<ChannelPackNode*>(getChildByTag(kCardTag));
}

void RandCardLayer::callShowRand(float)
{
    const int k = m_step++;
    // Steps 0 to 3 draw; step 4 leaves a card that is up alone, but draws once more if the step
    // before it left none.
    if (k == kShownDecks && getShownCard())
        return;
    if (Node* shown = getChildByTag(kCardTag))
        shown->removeFromParent();
    const auto& names = MetaData::shared()->getChannelNameByIndex();
    // An empty table has nothing to draw (and no modulo by zero).
    if (names.empty())
        return;
    // Keys are taken to count from 1: with 20 names the remainder is 0 to 19 and the key 1 to 20.
    // A gap in the keys leaves this step without a card.
    const int key = static_cast<int>(lrand48() % static_cast<long>(names.size())) + 1;
    auto found = names.find(key);
    if (found == names.end())
        return;
    ChannelPackNode* card = ChannelPackNode::createWithChannelName(found->second);
    if (!card)
        return;
    Size win = Director::getInstance()->getWinSize();
    card->setTag(kCardTag);
    card->setPosition(Point(win.width / 2, win.height / 2));
    card->setCallBack(this, menu_selector(RandCardLayer::onChannelPackClicked));
    addChild(card);
}

void RandCardLayer::onChannelPackClicked(Ref* sender)
{
    if (m_delegate)
        m_delegate->onChannelsPackClicked(dynamic_cast<ChannelPackNode*>(sender));
}
