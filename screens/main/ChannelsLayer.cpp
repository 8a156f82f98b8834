/*
 * Fills the deck shelf and lays it out. updateTargetDict makes the cards of one list plus the
 * tutorial, random and entrance cards and keeps them by name in m_dictionary; updatePackState then
 * gives places, depths and prices, and rebuilds the player's own decks in m_customPacks. The show
 * methods animate only the dictionary's cards, one after another, and run their completion as an
 * action of the shelf. Taps pass through onChannelPackClicked to the delegate.
 */
#include "screens/main/ChannelsLayer.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/ChannelsLayerDelegate.h"

#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/MetaData.h"
#include "game/Player.h"
#include "ui/CallLambda.h"

#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

ChannelsLayer* ChannelsLayer::create()
{
    auto* layer = new ChannelsLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

ChannelsLayer::~ChannelsLayer() = default;

bool ChannelsLayer::init()
{
    if (!QMLayer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    m_packWidth = win.height / 1.68f / 1.68f;
    // Windows wider than 3:2 take four cards, others three. At 960 x 640 a card is about 226.8
    // wide and the padding is (960 - 680.3) / 3, about 93.2, so three cards with their paddings
    // fill the window exactly.
    int perWindow = win.width / win.height * 2 > 3 ? 4 : 3;
    m_packPadding = (win.width - static_cast<float>(perWindow) * m_packWidth) / static_cast<float>(perWindow);

    m_dictionary = RefPtr<Dictionary>::adopt(new Dictionary());
    m_customPacks = RefPtr<Array>::adopt(new Array());
    Player::shared()->updateChannelsArray();
    // Must differ from the list asked for next, or updateTargetDict would return at once and leave
    // the shelf empty.
    m_currentList = kNoList;
    updateTargetDict(1);

    std::vector<Card>& decks = Player::shared()->getCustomCards();
    for (int i = 0; i < static_cast<int>(decks.size()); ++i) {
        if (ChannelPackNode* card = makeCustomPack(i)) {
            addChild(card);
            m_customPacks->addObject(card);
        }
    }
    // Runs after both stores are filled, because it sets the layout width used on the next line.
    updatePackState(0);
    setContentSize(Size(m_layoutWidth, 0));
    setPosition(Point(0, win.height / 2));
    return true;
}

ChannelPackNode* ChannelsLayer::makeCustomPack(int index)
{
    ChannelPackNode* card = ChannelPackNode::createWithModel(Player::shared()->getCustomCardAtIndex(index));
    if (!card)
        return nullptr;
    card->packType = ChannelPackNode::kCustomDeck;
    // Carries the deck's index for onChannelPackClicked: deck 2 gets tag 202.
    card->setTag(kCustomPackTagBase + index);
    card->setCallBack(this, menu_selector(ChannelsLayer::onChannelPackClicked));
    return card;
}

ChannelPackNode* ChannelsLayer::packNamed(const char* name) const
{
    return m_dictionary ? m_dictionary->at<ChannelPackNode>(name) : nullptr;
}

// Replaces the shelf's named cards with those of another list; asking for the current list does
// nothing. The new cards get no position here, so updatePackState has to follow.
void ChannelsLayer::updateTargetDict(int list)
{
    if (list == m_currentList)
        return;
    for (const auto& entry : *m_dictionary)
        if (auto* card = dynamic_cast<Node*>(entry.object))
            card->removeFromParentAndCleanup(true);
    m_dictionary = RefPtr<Dictionary>::adopt(new Dictionary());
    m_currentList = list;

    Player* player = Player::shared();
    auto add = [this](ChannelPackNode* card, int type, const std::string& name) {
        if (!card)
            return;
        card->packType = type;
        card->setCallBack(this, menu_selector(ChannelsLayer::onChannelPackClicked));
        addChild(card);
        m_dictionary->setObject(card, name);
    };
    for (int i = 0; i < player->getChannelsCount(list); ++i) {
        std::string name = player->getChannelName(list, i);
        // The name is the key used to find the card again, so a deck without one is left out.
        if (name.empty())
            continue;
        std::string url = player->getChannelCoverURL(list, i);
        // A cover URL marks the deck as online. Without one the list number decides: up to 6 is a
        // table deck, above that a custom deck, which here has neither a Card nor a tag.
        if (!url.empty())
            add(ChannelPackNode::createWithChannelName(name, url, player->getChannelCoverSize(list, i)),
                ChannelPackNode::kOnlineDeck, name);
        else
            add(ChannelPackNode::createWithChannelName(name),
                list <= 6 ? ChannelPackNode::kTableDeck : ChannelPackNode::kCustomDeck, name);
    }
    add(ChannelPackNode::createWithChannelName(MetaData::kTutorialDeckName), ChannelPackNode::kTutorialDeck,
        MetaData::kTutorialDeckName);
    add(ChannelPackNode::createWithChannelName(MetaData::kRandomDeckName), ChannelPackNode::kRandomDeck,
        MetaData::kRandomDeckName);
    add(ChannelPackNode::createWithChannelName(MetaData::kCustomEntranceName), ChannelPackNode::kCustomEntrance,
        MetaData::kCustomEntranceName);
}

// Records the home point before moving, so getDefaultPoint gives the final place even while the
// card is still sliding. A time of 0 or less puts it there at once.
void ChannelsLayer::place(ChannelPackNode* card, float x, float y, int index, float seconds)
{
    Dictionary* info = Dictionary::create();
    info->setObject(Integer::create(index), "index");
    info->setObject(Float::create(x), "default_x");
    info->setObject(Float::create(y), "default_y");
    card->setUserObject(info);
    // An earlier slide or flight would otherwise go on pulling the card away from its new place.
    card->stopAllActions();
    if (seconds > 0)
        card->runAction(EaseInOut::create(MoveTo::create(seconds, Point(x, y)), 3));
    else
        card->setPosition(Point(x, y));
}

void ChannelsLayer::updatePackState(float seconds)
{
    const float w = m_packWidth;
    const float p = m_packPadding;
    // Centre of the first card. With a width of 226.8 and a padding of 93.2 it is at about 299.8,
    // and each further card is 320 to the right.
    float x = 2 * p + w / 2;
    Player* player = Player::shared();

    // Depth falls by one per card so that the left one covers its right neighbour: tutorial 1000,
    // random 999, then the list from 998. A missing card leaves no gap in place or depth.
    int z = 1000;
    if (ChannelPackNode* tutorial = packNamed(MetaData::kTutorialDeckName)) {
        reorderChild(tutorial, 1000);
        tutorial->setPrice(-1);
        place(tutorial, x, 60, -1, seconds);
        x += w + p;
        z = 999;
    }
    if (ChannelPackNode* random = packNamed(MetaData::kRandomDeckName)) {
        reorderChild(random, z);
        random->setPrice(-1);
        place(random, x, -10, -1, seconds);
        x += w + p;
        --z;
    }
    for (int i = 0; i < player->getChannelsCount(m_currentList); ++i) {
        ChannelPackNode* card = packNamed(player->getChannelName(m_currentList, i).c_str());
        if (!card)
            continue;
        reorderChild(card, z);
        card->setIsNew(player->getChannelIsNew(m_currentList, i));
        card->setPrice(player->getChannelPrice(m_currentList, i));
        place(card, x, -10, i, seconds);
        x += w + p;
        --z;
    }

    // Remade each time: decks may have been added or removed since.
    for (Ref* old : *m_customPacks)
        static_cast<Node*>(old)->removeFromParentAndCleanup(true);
    m_customPacks->removeAllObjects();
    const int customCount = static_cast<int>(player->getCustomCards().size());
    for (int d = 0; d < customCount; ++d) {
        ChannelPackNode* card = makeCustomPack(d);
        if (!card)
            continue;
        addChild(card, z - d);
        m_customPacks->addObject(card);
        card->setPrice(-1);
        place(card, x, -10, d, seconds);
        x += w + p;
    }
    x += 20;

    if (ChannelPackNode* entrance = packNamed(MetaData::kCustomEntranceName)) {
        // The entrance is offered only while the player has fewer than three own decks. With three
        // it leaves the shelf without cleanup but stays in m_dictionary, so it can be added again
        // once there is room.
        if (customCount < 3) {
            if (!entrance->getParent())
                addChild(entrance, z - customCount);
            else
                reorderChild(entrance, z - customCount);
            entrance->setPrice(-1);
            place(entrance, x, -12, 0, seconds);
            x += w + p;
        } else if (entrance->getParent()) {
            entrance->removeFromParentAndCleanup(false);
        }
    }
    // The content width includes the step past the last card, which leaves space at the right end
    // of the scroll.
    m_layoutWidth = x;
    setContentSize(Size(x, 0));
}

void ChannelsLayer::runShowIn(float delay, std::function<void()> completion)
{
    Analyse* analyse = Analyse::shared();
    const bool newbie = Player::shared()->isFirstTimeLaunch();
    analyse->enterCardSelecting();
    UserDefault* defaults = UserDefault::getInstance();
    // The flag is written out before the event is sent, so the first visit is reported once across
    // launches.
    if (!defaults->getBoolForKey("hasEnteredCardSelecting", false)) {
        defaults->setBoolForKey("hasEnteredCardSelecting", true);
        defaults->flush();
        analyse->firstEnterCardSelecting();
    }
    if (newbie)
        analyse->newbieEnterCardSelecting();
    analyse->begin_stayCardSelecting();
    if (newbie)
        analyse->begin_newbieStayCardSelecting();

    setVisible(true);
    // Puts cards back at their home points first: runShowOut leaves them at the window's centre,
    // where isInScreen would give the wrong answer.
    updatePackState(0);
    // Also drops a completion still waiting from an earlier show, which then does not run.
    stopAllActions();
    int onScreen = 0;
    for (const auto& entry : *m_dictionary) {
        auto* card = dynamic_cast<ChannelPackNode*>(entry.object);
        if (!card)
            continue;
        // Must come before isInScreen, which is false for a hidden card.
        card->setVisible(true);
        if (card->isInScreen())
            card->runShowIn(false, delay + 0.1f * static_cast<float>(onScreen++));
        else
            card->runShowIn(true, 0);
    }
    // Fires one step after the last visible card has started, not when it lands: with three cards
    // and no delay that is at 0.3 s, while the third flies from 0.2 to 0.7 s.
    runAction(Sequence::create(DelayTime::create(0.1f * static_cast<float>(onScreen) + delay),
                               CallLambda::create(std::move(completion))));
}

void ChannelsLayer::runShowOut(float delay, std::function<void()> completion)
{
    Analyse::shared()->end_stayCardSelecting();
    if (Player::shared()->isFirstTimeLaunch())
        Analyse::shared()->end_newbieStayCardSelecting();
    stopAllActions();
    int onScreen = 0;
    for (const auto& entry : *m_dictionary) {
        auto* card = dynamic_cast<ChannelPackNode*>(entry.object);
        if (!card)
            continue;
        if (card->isInScreen())
            card->runShowOut(false, delay + 0.1f * static_cast<float>(onScreen++));
        else
            card->runShowOut(true, 0);
    }
    // The extra 0.3 is the length of one flight out, so the last card is gone before the
    // completion runs: three cards finish at 0.5 s and it fires at 0.6 s.
    runAction(Sequence::create(DelayTime::create(0.1f * static_cast<float>(onScreen) + 0.3f + delay),
                               CallLambda::create(std::move(completion))));
}

ChannelPackNode* ChannelsLayer::getFirstPackNode() const
{
    Player* player = Player::shared();
    int count = player->getChannelsCount(m_currentList);
    if (count == 0)
        return nullptr;
    std::string name = player->getChannelName(m_currentList, 0);
    // This deck gives way to the second one while getReviewSwitch() is false, unless it is the
    // only deck in the list.
    if (name == "无节操" && !player->getReviewSwitch() && count > 1)
        name = player->getChannelName(m_currentList, 1);
    return packNamed(name.c_str());
}

// Passes the setting to cards that exist now. Cards rebuilt later by updatePackState do not
// receive it, so callers set it again after a rebuild.
void ChannelsLayer::setTouchEnabled(bool enabled)
{
    QMLayer::setTouchEnabled(enabled);
    if (m_dictionary)
        for (const auto& entry : *m_dictionary)
            if (auto* card = dynamic_cast<ChannelPackNode*>(entry.object))
                card->setTouchEnabled(enabled);
    if (m_customPacks)
        for (Ref* object : *m_customPacks)
            static_cast<ChannelPackNode*>(object)->setTouchEnabled(enabled);
}

void ChannelsLayer::onChannelPackClicked(Ref* sender)
{
    auto* card = dynamic_cast<ChannelPackNode*>(sender);
    if (!card)
        return;
    switch (card->packType) {
    case ChannelPackNode::kTableDeck:
        Analysis::home_click_normal_card();
        break;
    case ChannelPackNode::kTutorialDeck:
        Analysis::home_click_tutorial_card();
        break;
    case ChannelPackNode::kRandomDeck:
        Analysis::home_click_random_card();
        break;
    case ChannelPackNode::kCustomDeck:
        // Only the player's own decks carry a custom-deck tag.
        if (card->getTag() >= kCustomPackTagBase)
            Player::shared()->currentCustomCardIndex = card->getTag() - kCustomPackTagBase;
        Analysis::home_click_custom_card();
        break;
    case ChannelPackNode::kCustomEntrance:
        Analysis::home_click_custom_card_entrance();
        break;
    default:
        break;
    }
    // Told after currentCustomCardIndex is updated, so the delegate can rely on it. Online decks
    // have no case above but are still reported.
    if (m_delegate)
        m_delegate->onChannelsPackClicked(card);
}
