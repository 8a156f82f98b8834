#include "game_support.h"

#include <map>
#include <set>

using gametest::GameTest;

namespace {

// Deck tables built per test: decks of (category, weight) pairs and
// categories of n words each.
class PickingTest : public GameTest {
protected:
    struct Deck {
        std::string name;
        std::vector<std::pair<std::string, int>> categories;
    };

    void tables(const std::vector<Deck>& decks, const std::map<std::string, int>& sizes)
    {
        std::string channels = "[";
        int order = 0;
        for (const Deck& deck : decks) {
            channels += (order ? "," : "") + std::string("{\"name\":\"") + deck.name + "\",\"order\":" +
                        std::to_string(order) + ",\"price\":-1,\"category\":[";
            for (std::size_t i = 0; i < deck.categories.size(); ++i)
                channels += (i ? "," : "") + std::string("[\"") + deck.categories[i].first + "\"," +
                            std::to_string(deck.categories[i].second) + "]";
            channels += "]}";
            ++order;
        }
        channels += "]";
        std::string category = "{";
        bool first = true;
        for (const auto& [name, size] : sizes) {
            category += (first ? "" : ",") + std::string("\"") + name + "\":" + GameTest::category(name, size);
            first = false;
        }
        category += "}";
        writeTables(channels, category);
        MetaData::shared()->setBlackListClearedHandler([this] { ++m_clearedEvents; });
        (void)Player::shared()->load();
    }

    // Words per category (the remark names it).
    static std::map<std::string, int> perCategory(const std::vector<Question>& words)
    {
        std::map<std::string, int> counts;
        for (const Question& q : words)
            ++counts[q.remark];
        return counts;
    }

    static void markPlayed(const std::string& deck) { Player::shared()->statisticPlayedRound(deck); }

    int m_clearedEvents = 0;
};

} // namespace

TEST_F(PickingTest, CategoriesShareFiftyWordsByWeight)
{
    tables({{"二", {{"A", 1}, {"B", 1}}},
            {"三", {{"C", 1}, {"D", 1}, {"E", 1}}},
            {"偏", {{"F", 3}, {"G", 1}, {"H", -5}}},
            {"零", {{"I", 0}, {"J", -2}}},
            {"缺", {{"K", 1}, {"没有", 1}}}},
           {{"A", 60}, {"B", 60}, {"C", 60}, {"D", 60}, {"E", 60}, {"F", 60}, {"G", 60}, {"H", 60}, {"I", 60},
            {"J", 60}, {"K", 60}});
    struct Case {
        const char* deck;
        std::map<std::string, int> expected;
    };
    const Case cases[] = {
        {"二", {{"A", 25}, {"B", 25}}},
        {"三", {{"C", 16}, {"D", 16}, {"E", 16}}},
        {"偏", {{"F", 37}, {"G", 12}}}, // a negative weight counts as 0
        {"零", {}},                     // no weight at all: no words, no crash
        {"缺", {{"K", 25}}},            // a category missing from the table gives nothing
        {"没这个", {}},
    };
    for (const Case& c : cases) {
        markPlayed(c.deck);
        std::vector<Question> words = MetaData::shared()->generateQuestions(c.deck, false);
        EXPECT_EQ(perCategory(words), c.expected) << c.deck;
        std::set<std::string> distinct;
        for (const Question& q : words)
            distinct.insert(q.word);
        EXPECT_EQ(distinct.size(), words.size()) << c.deck;
    }
    EXPECT_EQ(m_clearedEvents, 0);
}

TEST_F(PickingTest, FirstRoundAndTrialKeepThirtyInCategoryOrder)
{
    tables({{"先", {{"A", 3}, {"B", 2}}}, {"少", {{"C", 1}, {"D", 1}}}}, {{"A", 60}, {"B", 60}, {"C", 5}, {"D", 7}});
    EXPECT_EQ(perCategory(MetaData::shared()->generateQuestions("先", false)), (std::map<std::string, int>{{"A", 30}}));
    // Short categories: 12 words in all, kept whole (after clearing once each).
    EXPECT_EQ(MetaData::shared()->generateQuestions("少", false).size(), 12u);
    markPlayed("先");
    EXPECT_EQ(MetaData::shared()->generateQuestions("先", false).size(), 50u);
    EXPECT_EQ(MetaData::shared()->generateQuestions("先", true).size(), 30u);
}

TEST_F(PickingTest, ShortCategoryIsClearedFromTheBlackListOnce)
{
    tables({{"短", {{"S", 1}, {"L", 1}}}}, {{"S", 10}, {"L", 60}});
    markPlayed("短");
    Player* player = Player::shared();
    for (int i = 1; i <= 4; ++i)
        player->addToBlackList("S" + std::to_string(i));
    player->addToBlackList("L1");
    std::vector<Question> words = MetaData::shared()->generateQuestions("短", false);
    EXPECT_EQ(perCategory(words), (std::map<std::string, int>{{"S", 10}, {"L", 25}}));
    EXPECT_EQ(m_clearedEvents, 1);
    EXPECT_EQ(player->getBlackList(), std::vector<std::string>{"L1"}) << "only the short category's words go";
    for (const Question& q : words)
        EXPECT_NE(q.word, "L1");
    // The clearing was saved at once.
    restart();
    (void)Player::shared()->load();
    EXPECT_EQ(Player::shared()->getBlackList(), std::vector<std::string>{"L1"});
}

TEST_F(PickingTest, EveryWordRecentlyPlayedStillGivesWords)
{
    tables({{"满", {{"A", 1}, {"B", 1}}}}, {{"A", 30}, {"B", 30}});
    markPlayed("满");
    for (int i = 1; i <= 30; ++i) {
        Player::shared()->addToBlackList("A" + std::to_string(i));
        Player::shared()->addToBlackList("B" + std::to_string(i));
    }
    EXPECT_EQ(MetaData::shared()->generateQuestions("满", false).size(), 50u);
    EXPECT_EQ(m_clearedEvents, 2);
}

TEST_F(PickingTest, BlackListKeepsTheNewest150)
{
    tables({}, {});
    Player* player = Player::shared();
    for (int i = 0; i < 160; ++i)
        player->addToBlackList("w" + std::to_string(i));
    player->addToBlackList("w159");
    const auto& list = player->getBlackList();
    ASSERT_EQ(list.size(), 150u);
    EXPECT_EQ(list[0], "w159");
    EXPECT_EQ(list[1], "w159") << "duplicates allowed";
    EXPECT_EQ(list[149], "w11");
    EXPECT_TRUE(player->isInBlackList("w20"));
    EXPECT_FALSE(player->isInBlackList("w10"));
    EXPECT_FALSE(player->isInBlackList("W20")) << "exact comparison";
    player->eraseBlackListByName("w159");
    EXPECT_EQ(list.size(), 148u);
    player->eraseBlackList();
    EXPECT_TRUE(list.empty());
}

TEST_F(PickingTest, RandomDeckDrawsFiftyFromEveryDeck)
{
    tables({{"甲", {{"A", 1}, {"B", 1}}}, {"零", {{"Z", 0}}}, {"乙", {{"C", 1}}}},
           {{"A", 40}, {"B", 40}, {"C", 60}, {"Z", 40}});
    std::vector<Question> words = MetaData::shared()->generateRandQuestions(false);
    EXPECT_EQ(words.size(), 50u);
    std::map<std::string, int> counts = perCategory(words);
    EXPECT_EQ(counts.count("Z"), 0u) << "a deck without weight is skipped";
    EXPECT_GT(counts["C"], 0);
    EXPECT_GT(counts["A"], 0);
}

TEST_F(PickingTest, RandomDeckWithTooFewWordsEndsAfterOneRetry)
{
    tables({{"甲", {{"A", 1}}}, {"乙", {{"B", 1}}}}, {{"A", 30}, {"B", 10}});
    // Each category is asked for share + 1: A 51 of 30, B 51 of 10 - neither
    // can give them, so nothing comes, and the last deck empties the list.
    Player::shared()->addToBlackList("A1");
    std::vector<Question> words = MetaData::shared()->generateRandQuestions(false);
    EXPECT_TRUE(words.empty());
    EXPECT_TRUE(Player::shared()->getBlackList().empty());
    EXPECT_EQ(MetaData::shared()->getAvailableWordCount(), 40);
}

TEST_F(PickingTest, RandomDeckSkipsShortCategoriesAndKeepsTheRest)
{
    tables({{"甲", {{"A", 1}, {"B", 1}}}}, {{"A", 60}, {"B", 10}});
    std::vector<Question> words = MetaData::shared()->generateRandQuestions(false);
    // A gives 26, B (asked 26 of 10) none; under 50, so a retry with the same outcome.
    EXPECT_EQ(perCategory(words), (std::map<std::string, int>{{"A", 26}}));
}

TEST_F(PickingTest, ScriptedRandomnessGivesTheDrawItMust)
{
    tables({{"二", {{"A", 1}, {"B", 1}}}}, {{"A", 60}, {"B", 60}});
    markPlayed("二");
    // With every draw 0 the forward swap shuffle moves the last item to the
    // front: [0 .. n-1] becomes [n-1, 0, 1, .., n-2]. So each category gives
    // its 60th word and then its first 24, and the list's shuffle moves its
    // last word (B24) to the front.
    GameRandom::setSource([] { return 0L; });
    std::vector<std::string> expected = {"B24", "A60"};
    for (int i = 1; i <= 24; ++i)
        expected.push_back("A" + std::to_string(i));
    expected.push_back("B60");
    for (int i = 1; i <= 23; ++i)
        expected.push_back("B" + std::to_string(i));
    std::vector<std::string> drawn;
    for (const Question& q : MetaData::shared()->generateQuestions("二", false))
        drawn.push_back(q.word);
    EXPECT_EQ(drawn, expected);
}

TEST_F(PickingTest, ScriptedRandomnessGivesTheRandomDeckDrawItMust)
{
    // Two decks, one of them shared by two categories, and the same category
    // named by two decks: every pair draws on its own.
    tables({{"甲", {{"A", 1}, {"B", 1}}}, {"乙", {{"C", 1}}}, {"丙", {{"A", 0}, {"C", 0}}}},
           {{"A", 30}, {"B", 30}, {"C", 60}});
    for (const char* word : {"A2", "A30", "C5"})
        Player::shared()->addToBlackList(word);
    // Each pair asks for share + 1: A and B 26, C 51. With every draw 0 a
    // category's available words, in table order, turn into
    // [last, first, second, ...]; the 103 words picked then do the same, and
    // the first 50 stay.
    GameRandom::setSource([] { return 0L; });
    std::vector<std::string> expected = {"C51", "A29", "A1"};
    for (int i = 3; i <= 26; ++i)
        expected.push_back("A" + std::to_string(i));
    expected.push_back("B30");
    for (int i = 1; i <= 22; ++i)
        expected.push_back("B" + std::to_string(i));
    std::vector<std::string> drawn;
    for (const Question& q : MetaData::shared()->generateRandQuestions(false))
        drawn.push_back(q.word);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(MetaData::shared()->getAvailableWordCount(), 28 + 30 + 59);
}

TEST_F(PickingTest, SeededGeneratorGivesThe48BitSequence)
{
    // lrand48: X' = (0x5DEECE66D X + 0xB) mod 2^48, seeded with the seed in
    // the high 32 bits and 0x330E below; each draw is X' >> 17.
    GameRandom::setSource(nullptr);
    const long seed = 20240601;
    GameRandom::seed(seed);
    std::uint64_t x = (static_cast<std::uint64_t>(seed) << 16) | 0x330E;
    for (int i = 0; i < 5; ++i) {
        x = (0x5DEECE66DULL * x + 0xB) & ((1ULL << 48) - 1);
        EXPECT_EQ(GameRandom::next(), static_cast<long>(x >> 17)) << "draw " << i;
    }
}
