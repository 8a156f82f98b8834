/*
 * Declares the deck card's face, a layer built from a pack node and then adjusted through setIsNew
 * and setPrice, which take turns with one tag sprite.
 */
#pragma once

#include "ui/QMLayer.h"

namespace engine {
class LabelTTF;
class Sprite;
}
class ChannelPackNode;

enum TQPackCoverTagType : int {
    TQPackCoverTagTypeNew = 1, // also the online mark
    TQPackCoverTagTypeLock = 2,
    TQPackCoverTagTypeTask = 3,
};

// The face of a deck card: background, cover picture, name and at most one
// tag (new, online or lock).
class PackCover : public QMLayer {
public:
    // Null when the pack node is null or the background picture cannot be made.
    [[nodiscard]] static PackCover* createWithPackNode(ChannelPackNode* card);
    [[nodiscard]] virtual bool initWithPackNode(ChannelPackNode* card);

    void updateUI();
    void setIsNew(bool isNew);
    void setPrice(int price);
    // Makes a detached sprite whose node tag is the type; the caller positions and adds it. An
    // unknown type gives null.
    engine::Sprite* getTag(int type, int value);

    bool getIsNew() const { return m_isNew; }
    int getPrice() const { return m_price; }
    bool getIsOnline() const { return m_isOnline; }
    engine::Sprite* getTagSprite() const { return m_tagSprite; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::Sprite* getBackground() const { return m_background; }
    engine::Node* getCoverPicture() const { return m_coverPicture; }
    ChannelPackNode* getPackNode() const { return m_packNode; }

private:
    void removeTagSprite();

    // updateUI and setPrice read it again, so it must still be alive when they are called.
    ChannelPackNode* m_packNode = nullptr; // not retained
    int m_price = -1;
    bool m_isNew = false;
    bool m_isOnline = false;
    engine::Sprite* m_tagSprite = nullptr; // children
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::Sprite* m_background = nullptr;
    engine::Node* m_coverPicture = nullptr;
};
