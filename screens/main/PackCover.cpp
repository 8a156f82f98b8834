/*
 * Draws a deck card's face and manages the one tag shown on it. initWithPackNode takes the
 * background, picture and name from the pack node and MetaData, and settles whether the card is
 * online, which later decides the tags it can carry. setIsNew and setPrice share a single tag
 * slot, so call setIsNew first and setPrice second to let a lock replace the new mark.
 */
#include "screens/main/PackCover.h"

#include "screens/main/ChannelPackNode.h"

#include "game/Card.h"
#include "game/MetaData.h"
#include "game/Player.h"
#include "ui/WebSprite.h"

#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

PackCover* PackCover::createWithPackNode(ChannelPackNode* card)
{
    auto* cover = new PackCover();
    if (cover->initWithPackNode(card)) {
        cover->autorelease();
        return cover;
    }
    delete cover;
    return nullptr;
}

bool PackCover::initWithPackNode(ChannelPackNode* card)
{
    if (!card || !QMLayer::init())
        return false;
    m_packNode = card;
    const std::string name = card->getChannelName();
    m_price = MetaData::shared()->getPriceWithChannelName(name.c_str());
    m_isNew = false;

    m_background = Sprite::create(m_price > 0 ? "res/image/tp_pack_front_price.png" : "res/image/tp_pack_front.png");
    if (!m_background)
        return false;
    Size size = m_background->getContentSize();
    setContentSize(size);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    m_background->setPosition(Point(size.width / 2, size.height / 2));
    addChild(m_background);
    // The scale leaves the content size at the background's full size, and that is what
    // PackEntrance reads to lay itself out.
    setScale(0.9f);

    Node* picture = nullptr;
    // The first source that applies wins: a local Card's cover, then a cover URL, then the image
    // MetaData names. Only the URL case marks the card online, so one with both a Card and a URL
    // is not. Without a source the cover is still valid and m_coverPicture stays null.
    if (Card* deck = card->getCard()) {
        picture = Sprite::create("res/image/" + deck->coverName);
    } else if (!card->getCoverURL().empty()) {
        picture = WebSprite::create(card->getCoverURL(), "res/image/img_empty.png");
        m_isOnline = true;
    } else if (const char* image = MetaData::shared()->getImageNameWithChannelName(name.c_str()); image && *image) {
        picture = Sprite::create(std::string("res/image/") + image);
    }
    if (picture) {
        picture->setPosition(Point(size.width / 2, size.height / 2 + 6));
        picture->setScale(1.19f);
        addChild(picture);
        m_coverPicture = picture;
    }

    m_nameLabel = LabelTTF::create("一二三四五六七", "Arial", 60, Size(400, 200), TextHAlignment::Center,
                                   TextVAlignment::Center);
    m_nameLabel->setPosition(Point(size.width / 2, 108));
    addChild(m_nameLabel);
    if (name == MetaData::kTutorialDeckName) {
        // A hidden background keeps its size, so the layout still follows it and only the name
        // moves.
        m_background->setVisible(false);
        m_nameLabel->setPosition(Point(size.width / 2, -25));
    } else if (name == MetaData::kCustomEntranceName) {
        m_background->setVisible(false);
        m_nameLabel->setPosition(Point(size.width / 2, 105));
    }
    updateUI();
    return true;
}

void PackCover::updateUI()
{
    if (!m_packNode || !m_nameLabel)
        return;
    std::string name = m_packNode->getChannelName();
    m_nameLabel->setString(name.empty() ? "我的题卡" : name);
}

Sprite* PackCover::getTag(int type, int)
{
    const char* file = nullptr;
    Point anchor(0, 1);
    switch (type) {
    case TQPackCoverTagTypeLock:
        file = "res/image/tp_cover_tag_lock.png";
        anchor = Point(0.5f, 0.5f);
        break;
    case TQPackCoverTagTypeTask:
        file = "res/image/tp_cover_tag_task.png";
        break;
    case TQPackCoverTagTypeNew:
        file = m_isOnline ? "res/image/tp_cover_tag_online.png" : "res/image/tp_cover_tag_new.png";
        break;
    default:
        return nullptr;
    }
    Sprite* tag = Sprite::create(file);
    if (!tag)
        return nullptr;
    tag->setAnchorPoint(anchor);
    tag->setTag(type);
    return tag;
}

void PackCover::removeTagSprite()
{
    if (m_tagSprite) {
        m_tagSprite->removeFromParentAndCleanup(true);
        m_tagSprite = nullptr;
    }
}

void PackCover::setIsNew(bool isNew)
{
    m_isNew = isNew;
    removeTagSprite();
    if (!isNew)
        return;
    m_tagSprite = getTag(TQPackCoverTagTypeNew, 0);
    if (m_tagSprite) {
        // With the tag's top-left anchor this hangs it 5 units outside the corner: a cover 400
        // high puts it at (-5, 405).
        m_tagSprite->setPosition(Point(-5, getContentSize().height + 5));
        addChild(m_tagSprite);
    }
}

void PackCover::setPrice(int price)
{
    m_price = price;
    // Online, free and already bought cards get no lock. Returning here keeps whatever tag is
    // shown; setIsNew is what clears it.
    if (m_isOnline || price <= 0 || !m_packNode || Player::shared()->isChannelBought(m_packNode->getChannelName()))
        return;
    removeTagSprite();
    m_tagSprite = getTag(TQPackCoverTagTypeLock, 0);
    if (m_tagSprite) {
        Size size = getContentSize();
        m_tagSprite->setPosition(Point(size.width / 2 + 5, size.height / 2));
        addChild(m_tagSprite);
    }
}
