/*
 * Checks the deck tables and the shelf lists built from them. The fixture enciphers two small JSON
 * tables into the app's resource directory; MetaData reads them through its singleton, and Player
 * combines them with online decks, purchases and custom cards. MetaData keeps what it has read, so
 * a test that changes a file must call reload(), and a change to the player or the online source
 * is checked after updateChannelsArray(). The last test uses the bare GameTest fixture and reads
 * the tables of the real build instead.
 */
#include "game_support.h"

#include "game/OnlineDeckSource.h"

#include <algorithm>
#include <cstring>
#include <set>

using gametest::GameTest;
using gametest::writable;

namespace {

// File position and "order" disagree on purpose: the rows carry orders 3, 1, 2, 0, so a test can
// tell which of the two a result follows. Two rows have no channelTag, for which the lookup
// answers 0. The names in each "category" list must be keys of categoryTable().
const char* kChannels = R"([
  {"name":"合家欢","order":3,"price":-1,"channelTag":2,"cover":"cover_hejiahuan.jpg","description":"全家","missionType":0,
   "category":[["合家欢·一",1],["合家欢·二",1]]},
  {"name":"足球达人","order":1,"price":50,"cover":"cover_zuqiu.jpg","description":"球","missionType":2,
   "category":[["足球达人·一",1]]},
  {"name":"新品","order":2,"price":30,"channelTag":4,"cover":"cover_new.jpg","description":"新","missionType":0,
   "category":[["新品·一",1]]},
  {"name":"Abc","order":0,"price":-1,"cover":"cover_abc.jpg","description":"abc","missionType":0,
   "category":[["Abc·一",1]]}
])";

// Each deck has its own word prefix. 合家欢 draws on two categories of 40 words, the other decks on
// one of 60.
std::string categoryTable()
{
    return "{\"合家欢·一\":" + GameTest::category("h", 40) + ",\"合家欢·二\":" + GameTest::category("j", 40) +
           ",\"足球达人·一\":" + GameTest::category("z", 60) + ",\"新品·一\":" + GameTest::category("x", 60) +
           ",\"Abc·一\":" + GameTest::category("a", 60) + "}";
}

// The third field of an OnlineDeck is the list it belongs to. Clearing announced hides the decks
// even while the vector is still filled.
struct FakeOnlineDecks : OnlineDeckSource {
    bool hasNewResourcesVersion() override { return announced; }
    std::string packageSize() override { return "2.5M"; }
    std::vector<OnlineDeck> newCards() override { return decks; }
    bool announced = true;
    std::vector<OnlineDeck> decks;
};

// Keeps order and duplicates, so one comparison checks membership, sorting and double entries.
std::vector<std::string> names(const std::vector<SimpleChannel>& list)
{
    std::vector<std::string> out;
    for (const SimpleChannel& entry : list)
        out.push_back(entry.name);
    return out;
}

class DeckTablesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Has to follow the base SetUp, which empties the app directory and would delete tables
        // written earlier.
        writeTables(kChannels, categoryTable());
    }
};

} // namespace

TEST_F(DeckTablesTest, LookupsByDeckName)
{
    MetaData* meta = MetaData::shared();
    struct Case {
        const char* name;
        const char* image;       // null: no such deck
        const char* description; // null: no such deck
        // -1 is the price of a free row as well as the answer for an unknown deck, so the price
        // alone does not tell whether a deck exists.
        int price;
        int missionType;
        int tag;
    };
    const Case cases[] = {
        {"合家欢", "cover_hejiahuan.jpg", "全家", -1, 0, 2},
        {"足球达人", "cover_zuqiu.jpg", "球", 50, 2, 0},
        // The shelf's own cards are no rows of the table.
        {"随机题卡", "cover_random.png", nullptr, -1, -1, 0},
        {"教学卡", "cover_tutorial.png", nullptr, -1, -1, 0},
        {"自定义卡", "cover_custom_entrance.png", nullptr, -1, -1, 0},
        {"abc", nullptr, nullptr, -1, -1, 0}, // exact comparison
        {"不存在", nullptr, nullptr, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* image = meta->getImageNameWithChannelName(c.name);
        const char* description = meta->getDescripitonWithChannelName(c.name);
        // Image and description are checked apart because the shelf's own cards have an image but
        // a null description.
        if (c.image)
            EXPECT_STREQ(image, c.image);
        else
            EXPECT_EQ(image, nullptr);
        if (c.description)
            EXPECT_STREQ(description, c.description);
        else
            EXPECT_EQ(description, nullptr);
        EXPECT_EQ(meta->getPriceWithChannelName(c.name), c.price);
        EXPECT_EQ(meta->getMissionTypeWithChannelName(c.name), c.missionType);
        EXPECT_EQ(meta->getChannelTagWithChannelName(c.name), c.tag);
    }
    // A null name gives an empty string here, while an unknown name gives a null pointer.
    EXPECT_STREQ(meta->getImageNameWithChannelName(nullptr), "");
    EXPECT_STREQ(meta->getDescripitonWithChannelName(nullptr), "");
    EXPECT_EQ(meta->getPriceWithChannelName(nullptr), -1);
    EXPECT_EQ(meta->channelMetaWithChannelName(nullptr), nullptr);

    // The index counts from 1 in file order and ignores "order": 合家欢 has order 3 but is number 1,
    // and Abc has order 0 but is number 4.
    const std::map<int, std::string> expected{{1, "合家欢"}, {2, "足球达人"}, {3, "新品"}, {4, "Abc"}};
    EXPECT_EQ(meta->getChannelNameByIndex(), expected);
    // Lookups insert nothing.
    EXPECT_EQ(meta->getChannels()->size(), 4);
}

TEST_F(DeckTablesTest, WritableCopyShadowsTheAppCopyWholeAndBrokenOnesFallBack)
{
    const std::string downloaded = writable() + "res/static/";
    writeTable(downloaded + "channels.qjs", R"([{"name":"下载的","order":0,"price":-1,"category":[]}])");
    writeTable(downloaded + "category.qjs", "{}");
    // First use of the singleton in this test, after both downloaded files are in place.
    EXPECT_NE(MetaData::shared()->channelMetaWithChannelName("下载的"), nullptr);
    EXPECT_EQ(MetaData::shared()->channelMetaWithChannelName("合家欢"), nullptr) << "never merged";

    // Enciphered with another key: unreadable, so the app copy is used.
    QMData* data = QMDataLoad(R"([{"name":"坏的"}])");
    TEA other;
    other.Init("01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10");
    ASSERT_TRUE(QMDataDumpToFile(downloaded + "channels.qjs", data, &other));
    data->release();
    // Only the downloaded channels table was overwritten; the reload is what makes MetaData look
    // at the files again.
    MetaData::shared()->reload();
    EXPECT_NE(MetaData::shared()->channelMetaWithChannelName("合家欢"), nullptr);
    EXPECT_EQ(MetaData::shared()->getChannelNameByIndex().at(1), "下载的") << "the index stays as first built";

    // With the app copy gone and the downloaded channels table unreadable, no source is left: the
    // table is null and the lookups and question generators give their empty answers.
    gametest::removeTree(gametest::rootDirectory() + "app/res");
    MetaData::shared()->reload();
    EXPECT_EQ(MetaData::shared()->getChannels(), nullptr);
    EXPECT_EQ(MetaData::shared()->getPriceWithChannelName("合家欢"), -1);
    EXPECT_TRUE(MetaData::shared()->generateQuestions("合家欢", false).empty());
    EXPECT_TRUE(MetaData::shared()->generateRandQuestions(false).empty());
}

TEST_F(DeckTablesTest, ShelfListsGroupSortAndMarkDecks)
{
    FakeOnlineDecks online;
    // Types 3 and 6 show up in the lists for groups 3 and 6 below; the type 7 deck is expected
    // only in the list of all.
    online.decks = {{"线上一", "http://x/1.png", 3}, {"线上七", "http://x/7.png", 7}, {"线上六", "http://x/6.png", 6}};
    Player* player = Player::shared();
    player->setOnlineDeckSource(&online);
    (void)player->load();
    player->addBoughtChannel("足球达人");
    player->addBoughtChannel("abc"); // free and bought: still once in list 7
    player->removeNewChannel("合家欢");
    Card custom;
    custom.name = "我的题";
    custom.type = 1;
    player->addCustomCard(custom);
    // One rebuild after all the changes, so the expectations do not depend on which setters
    // rebuild the lists themselves.
    player->updateChannelsArray();

    // Online decks come first in their own order, then the table's decks by rising price: -1, -1,
    // 30, 50, the two at -1 by order 0 and 3. The custom card is not included.
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeAll)),
              (std::vector<std::string>{"线上一", "线上七", "线上六", "Abc", "合家欢", "新品", "足球达人"}));
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeOwned)),
              (std::vector<std::string>{"Abc", "足球达人", "合家欢"})); // price 0 there: by order
    // 足球达人 has a price too but was bought above, which leaves one deck for sale.
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeForSale)), std::vector<std::string>{"新品"});
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeGroup2)), std::vector<std::string>{"合家欢"});
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeGroup3)), std::vector<std::string>{"线上一"});
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeGroup4)), std::vector<std::string>{"新品"});
    // 足球达人 is the one row whose missionType is not 0. Abc has no channelTag either, yet is not
    // listed here.
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeGroup5)), std::vector<std::string>{"足球达人"});
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeOnlineGroup6)), std::vector<std::string>{"线上六"});
    EXPECT_EQ(names(player->channelArrayWithType(TQChannelTypeCustom)), std::vector<std::string>{"我的题"});
    EXPECT_TRUE(player->channelArrayWithType(99).empty());

    // Index 0 is 线上一, so the cover is its own URL and the size comes from packageSize().
    EXPECT_EQ(player->getChannelCoverURL(TQChannelTypeAll, 0), "http://x/1.png");
    EXPECT_EQ(player->getChannelCoverSize(TQChannelTypeAll, 0), "2.5M");
    EXPECT_FALSE(player->getChannelIsNew(TQChannelTypeGroup2, 0)); // played
    EXPECT_TRUE(player->getChannelIsNew(TQChannelTypeAll, 3));
    EXPECT_EQ(player->getChannelPrice(TQChannelTypeAll, 6), 50);
    // The list has seven entries, so index 7 is one past the end and gives an empty name.
    EXPECT_EQ(player->getChannelName(TQChannelTypeAll, 7), "");
    // Bought as "abc" and asked for as "ABC": purchases ignore case, unlike the exact table
    // lookup.
    EXPECT_TRUE(player->isChannelBought("ABC"));

    online.announced = false;
    player->updateChannelsArray();
    // Seven entries less the three online decks.
    EXPECT_EQ(player->getChannelsCount(TQChannelTypeAll), 4);
}

// The enciphered tables the resource build makes from res/decks.
TEST_F(GameTest, RealBuiltInTablesLoadAndGiveRounds)
{
    // A table in the writable directory would shadow the built one under test.
    gametest::removeTree(writable() + "res");
    engine::FileUtils::getInstance()->setResourceRoot(TQ_BINARY_DIR);
    ASSERT_FALSE(keyText().empty());
    MetaData* meta = MetaData::shared();
    // Asserted rather than expected, because the pointer is dereferenced below.
    ASSERT_NE(meta->getChannels(), nullptr) << "build/res/static tables missing or not readable";
    ASSERT_NE(meta->getCategory(), nullptr);
    EXPECT_GE(meta->getChannels()->size(), 20);
    for (const char* shelfCard : {"随机题卡", "教学卡", "自定义卡"})
        EXPECT_EQ(meta->channelMetaWithChannelName(shelfCard), nullptr) << shelfCard;
    EXPECT_TRUE(meta->generateQuestions("教学卡", false).empty());

    (void)Player::shared()->load();
    for (const char* deck : {"合家欢", "体育迷", "成语大全"}) {
        SCOPED_TRACE(deck);
        ASSERT_NE(meta->channelMetaWithChannelName(deck), nullptr);
        PlayRound::shared()->newRound(deck, false, nullptr);
        const auto& words = PlayRound::shared()->getQuestions();
        EXPECT_EQ(words.size(), 30u) << "first round";
        std::set<std::string> distinct;
        for (const Question& q : words) {
            EXPECT_FALSE(q.word.empty());
            distinct.insert(q.word);
        }
        EXPECT_EQ(distinct.size(), words.size());
        // Recording the round ends the deck's first-play state: the round before it had 30
        // questions, the next draw has 50.
        Player::shared()->statisticPlayedRound(deck);
        EXPECT_EQ(meta->generateQuestions(deck, false).size(), 50u);
    }
    // The random card is no row of the table, yet a round with it works and has the full 50
    // questions without any recorded play.
    PlayRound::shared()->newRound("随机题卡", false, nullptr);
    EXPECT_EQ(PlayRound::shared()->getQuestions().size(), 50u);
}
