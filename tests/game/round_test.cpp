/*
 * Plays rounds through PlayRound and checks the word list, the counters, the black list and the
 * texts and scores that follow from them. newRound() picks the words, judge() and
 * jumpThisQuestion() move through them, and the results are read afterwards. The fixture supplies
 * a 60-word deck and a one-word deck, plus a fake source of sponsored words. Where chance matters,
 * GameRandom gets a fixed source so that the outcome can be computed by hand.
 */
#include "game_support.h"

#include "game/SponsoredWordSource.h"

#include "engine/base/String.h"

#include <algorithm>

using gametest::GameTest;

namespace {

// Offers its one word for the deck named in dueDeck and logs each report that it was shown, so a
// test can count the reports.
struct FakeSponsor : SponsoredWordSource {
    bool hasAdOfChannel(const std::string& deck) override { return deck == dueDeck; }
    Question currentAdOfChannel(const std::string&) override
    {
        Question q("赞助词", "", "img");
        q.isAd = true;
        return q;
    }
    void setAdShowedOfChannel(const std::string& deck) override { shown.push_back(deck); }
    std::string dueDeck;
    std::vector<std::string> shown;
};

class RoundTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        writeTables(R"([{"name":"大","order":0,"price":-1,"category":[["A",1]]},
                        {"name":"单","order":1,"price":-1,"category":[["O",1]]}])",
                    "{\"A\":" + category("A", 60) + ",\"O\":" + category("O", 1) + "}");
        (void)Player::shared()->load();
        // With one round on record the deck is past its first play, so a normal round gets 50
        // words instead of 30.
        Player::shared()->statisticPlayedRound("大");
        PlayRound::shared()->setSponsoredWordSource(&m_sponsor);
    }
    void TearDown() override
    {
        // PlayRound outlives the fixture and would otherwise keep a pointer to the destroyed
        // m_sponsor.
        PlayRound::shared()->setSponsoredWordSource(nullptr);
        GameTest::TearDown();
    }
    static PlayRound* round() { return PlayRound::shared(); }
    static const std::vector<std::string>& blackList() { return Player::shared()->getBlackList(); }

    FakeSponsor m_sponsor;
};

} // namespace

TEST_F(RoundTest, SponsoredWordGoesThirdAndIsNeverBlackListed)
{
    m_sponsor.dueDeck = "大";
    round()->newRound("大", false, nullptr);
    const auto& words = round()->getQuestions();
    // The 50 picked words plus the sponsored one.
    ASSERT_EQ(words.size(), 51u);
    EXPECT_TRUE(words[2].isAd);
    EXPECT_EQ(words[2].word, "赞助词");
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const Question& q) { return q.isAd; }), 1);
    // newRound() already black-lists the opening word, before anything is judged. Judging it adds
    // it a second time, while the word jumped over next is not added.
    const std::string first = words[0].word;
    EXPECT_EQ(blackList(), std::vector<std::string>{first});

    round()->judge(true);
    round()->jumpThisQuestion();
    EXPECT_TRUE(round()->currentQuestionIsAd());
    EXPECT_STREQ(round()->currentQuestionImgName()->getCString(), "img");
    round()->judge(false);
    EXPECT_EQ(m_sponsor.shown, std::vector<std::string>{"大"});
    // The first word is listed twice; the sponsored one not at all.
    EXPECT_EQ(blackList(), (std::vector<std::string>{first, first}));
    // The first word and the sponsored one were judged; the jumped word counts in neither total.
    EXPECT_EQ(round()->getAllCnt(), 2);
    EXPECT_EQ(round()->getCorrectCnt(), 1);
    EXPECT_EQ(round()->getResults()[1].word, "赞助词");
    EXPECT_FALSE(round()->getResults()[1].correct);
}

TEST_F(RoundTest, SponsoredWordFollowsASingleWord)
{
    m_sponsor.dueDeck = "单";
    Player::shared()->statisticPlayedRound("单");
    round()->newRound("单", false, nullptr);
    // The usual third place does not exist in a list of one word, so the sponsored word is
    // appended.
    ASSERT_EQ(round()->getQuestions().size(), 2u);
    EXPECT_EQ(round()->getQuestions()[0].word, "O1");
    EXPECT_TRUE(round()->getQuestions()[1].isAd);
}

TEST_F(RoundTest, TrialRoundBlackListsNothing)
{
    round()->newRound("大", true, nullptr);
    EXPECT_EQ(round()->getQuestions().size(), 30u);
    round()->judge(true);
    round()->judge(true);
    EXPECT_TRUE(blackList().empty());
    EXPECT_TRUE(round()->getIsTrial());
    EXPECT_FALSE(round()->getIsFirstPlay());
}

TEST_F(RoundTest, EmptyListsAndCallsPastTheEndAreHarmless)
{
    Card custom;
    custom.type = 1;
    Player::shared()->currentCustomCardIndex = 3; // no such custom deck
    round()->newRound("我的", false, &custom);
    EXPECT_TRUE(round()->isNoWords());
    round()->judge(true);
    round()->jumpThisQuestion();
    EXPECT_TRUE(round()->isNoWords());
    EXPECT_EQ(round()->getAllCnt(), 0);
    // Even with no words the call has to return a string object, since its result is used without
    // a check.
    EXPECT_STREQ(round()->currentQuestionWord()->getCString(), "");
    EXPECT_EQ(round()->currentQuestion(), "");
    EXPECT_TRUE(blackList().empty());

    round()->newRound("教学卡", false, nullptr); // the tutorial deck has no words
    EXPECT_TRUE(round()->isNoWords());

    round()->newRound("大", false, nullptr);
    const std::string first = round()->currentQuestion();
    while (!round()->isNoWords())
        round()->jumpThisQuestion();
    round()->jumpThisQuestion();
    EXPECT_TRUE(round()->isNoWords()) << "jumping past the end stays at the end";
    // Asking for the current question at the end goes back to the first word, which is why
    // isNoWords() is false afterwards. The order of these checks matters.
    EXPECT_EQ(round()->currentQuestion(), first);
    EXPECT_FALSE(round()->isNoWords());
}

TEST_F(RoundTest, CustomDeckRoundShufflesTheDeckItself)
{
    Card custom;
    custom.type = 1;
    custom.name = "我的";
    for (int i = 0; i < 8; ++i)
        custom.addQuestion(Question("c" + std::to_string(i), "", ""));
    Player::shared()->addCustomCard(custom);
    Player::shared()->currentCustomCardIndex = 0;
    m_sponsor.dueDeck = "我的";
    GameRandom::setSource([] { return 0L; }); // every swap with element 0
    round()->newRound("我的", false, &custom);
    std::vector<std::string> played;
    for (const Question& q : round()->getQuestions())
        played.push_back(q.word);
    // Swapping each position in turn with element 0 moves the last word to the front: c0 c1 c2
    // becomes c1 c0 c2, then c2 c0 c1. Eight words also show that no sponsored word was inserted,
    // although one is due for this deck.
    EXPECT_EQ(played, (std::vector<std::string>{"c7", "c0", "c1", "c2", "c3", "c4", "c5", "c6"}));
    const Card* kept = Player::shared()->getCustomCardAtIndex(0);
    EXPECT_EQ(kept->questions[0].word, "c7") << "the deck keeps the new order";
    round()->judge(true);
    // A single entry: unlike a table deck, a custom deck does not list its opening word when the
    // round starts.
    EXPECT_EQ(blackList(), std::vector<std::string>{"c7"}) << "judged words of a custom deck count as played";
    EXPECT_TRUE(m_sponsor.shown.empty());
}

TEST_F(RoundTest, RapportScoreTable)
{
    struct Case {
        int correct;
        int wrong;
        long draw; // raw 31-bit value: 0 is the lowest draw, 0x7fffffff the highest
        int score;
    };
    // The correct count sets a range, the draw picks a point in it that is rounded to a whole
    // number, and the share of correct answers sets a factor. The product is cut off, not rounded:
    // 6 of 10 at the lowest draw gives 65 * 0.7 = 45.5, so 45, and 1 of 10 gives 8 * 0.6 = 4.8, so
    // 4.
    const Case cases[] = {
        {0, 0, 0, 1},           {0, 0, 0x7fffffff, 5},  // no results: base unchanged
        {12, 0, 0, 98},         {12, 0, 0x7fffffff, 99}, // capped at 10 correct
        {3, 7, 0, 15},          {3, 7, 0x7fffffff, 21},  // 25..35 times 0.6
        {6, 4, 0, 45},          {6, 4, 0x7fffffff, 49},  // 65..70 times 0.7 (ratio 0.6)
        {8, 2, 0, 64},          {9, 1, 0, 81},           // 0.8 and 0.9 tiers
        {10, 1, 0x40000000, 99}, // 98.5 rounds away from zero; ratio 0.91 keeps it
        {1, 9, 0x40000000, 4},   // 7.5 -> 8, times 0.6
    };
    for (const Case& c : cases) {
        round()->newRound("大", false, nullptr);
        for (int i = 0; i < c.correct; ++i)
            round()->judge(true);
        for (int i = 0; i < c.wrong; ++i)
            round()->judge(false);
        const long draw = c.draw;
        // Set after newRound(), so the fixed draw steers the score and not the choice of words.
        GameRandom::setSource([draw] { return draw; });
        EXPECT_EQ(round()->getPrivity(), c.score) << c.correct << "/" << c.correct + c.wrong << " draw " << c.draw;
        GameRandom::setSource(nullptr);
    }
    // Describes the last case of the table, which had one correct answer.
    EXPECT_EQ(round()->getResultDesc(), "答对1题");
}

TEST_F(RoundTest, CommentTiersByScore)
{
    GameRandom::setSource([] { return 0L; });
    // Draw 0 selects the first text of a tier, so these rows show where tiers lie: 15 still gets
    // the lowest text and 16 the next one. A score above 100 falls back to the lowest tier.
    const std::pair<unsigned, const char*> firsts[] = {
        {0, "请认真对待本游戏…"},
        {15, "请认真对待本游戏…"},
        {16, "别难为小伙伴了，快换个人猜吧…"},
        {49, "节奏还未调整到最佳的状态，继续努力！"},
        {69, "还差得远呢，再加把劲儿啊！"},
        {70, "共藏多少意，不说两相知。"},
        {89, "遇到这么默契的小伙伴就嫁了吧。"},
        {94, "谁能超过我们？还有谁！"},
        {100, "这样的神同步，不去买张彩票庆祝一下都对不起这样的好成绩！"},
        {101, "请认真对待本游戏…"},
    };
    for (const auto& [score, text] : firsts)
        EXPECT_EQ(round()->getPrivityDescription(score), text) << score;
    // The highest draw must select the last text and not run one past the end.
    GameRandom::setSource([] { return 0x7fffffffL; });
    EXPECT_EQ(round()->getPrivityDescription(60), "难道说才猜对了这么点？不可能！") << "last of a seven-text tier";
}

TEST_F(RoundTest, MemoryRoundReportsItsStoredCount)
{
    round()->newRound("大", false, nullptr);
    round()->judge(true);
    EXPECT_EQ(round()->getCurCorrectNum(), 1u);
    // The count follows judge() until it is set by hand; the stored 7 then replaces the 1, and the
    // next round starts from 0.
    round()->setCurCorrectNum(7);
    EXPECT_EQ(round()->getCurCorrectNum(), 7u);
    round()->newRound("大", false, nullptr);
    EXPECT_EQ(round()->getCurCorrectNum(), 0u);
}
