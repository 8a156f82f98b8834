#pragma once

#include "screens/main/PackNode.h"

#include <string>

struct Card;
class PackCover;

// One deck card of the shelf.
class ChannelPackNode : public PackNode {
public:
    enum PackType : int {
        kTableDeck = 0,
        kTutorialDeck = 1,
        kRandomDeck = 2,
        kCustomDeck = 3,
        kCustomEntrance = 4,
        kOnlineDeck = 5,
    };

    [[nodiscard]] static ChannelPackNode* createWithChannelName(const std::string& name);
    [[nodiscard]] static ChannelPackNode* createWithChannelName(const std::string& name, const std::string& coverURL,
                                                  const std::string& coverSize);
    [[nodiscard]] static ChannelPackNode* createWithModel(Card* card);

    [[nodiscard]] virtual bool initWithChannelName(const std::string& name);
    [[nodiscard]] virtual bool initWithChannelName(const std::string& name, const std::string& coverURL,
                                     const std::string& coverSize);
    [[nodiscard]] virtual bool initWithModel(Card* card);

    // Flies the card from the window's centre to its home point, or back.
    void runShowIn(bool instant, float delay);
    void runShowOut(bool instant, float delay);
    bool isInScreen() const;

    void setIsNew(bool isNew);
    void setPrice(int price);

    PackCover* getCover() const { return m_cover; }
    // The custom deck's name when the card holds one.
    std::string getChannelName() const;
    Card* getCard() const { return m_card; }
    void setCard(Card* card) { m_card = card; }
    const std::string& getCoverURL() const { return m_coverURL; }
    const std::string& getCoverSize() const { return m_coverSize; }
    bool getIsNew() const { return m_isNew; }
    int getPrice() const { return m_price; }
    int getGameCNT() const { return m_gameCNT; }
    void setGameCNT(int seconds) { m_gameCNT = seconds; }
    float getscale() const { return m_baseScale; }

    // Home point set by the shelf's layout.
    engine::Point getDefaultPoint() const;

    int packType = kTableDeck;

private:
    bool build();

    std::string m_name;
    Card* m_card = nullptr; // owned by the player's list
    std::string m_coverURL;
    std::string m_coverSize;
    bool m_isNew = false;
    int m_price = -1;
    int m_gameCNT = 60;
    float m_baseScale = 1;
    PackCover* m_cover = nullptr; // child of the inner node
};
