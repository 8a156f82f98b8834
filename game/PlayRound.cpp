/*
 * Holds the state of one round of the word game. newRound() resets it and takes words from a
 * custom deck, the random deck or a table deck; judge() and jumpThisQuestion() then move m_index
 * through the list, and the round is out of words when the index reaches its size. The scoring
 * methods work from the verdicts judge() stored, which stay readable until the next newRound().
 * Player supplies the custom decks and keeps the black list of shown words.
 */
#include "game/PlayRound.h"

#include "game/Card.h"
#include "game/GameRandom.h"
#include "game/MetaData.h"
#include "game/Player.h"
#include "game/SponsoredWordSource.h"

#include "engine/base/String.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::unique_ptr<PlayRound>& instance()
{
    static std::unique_ptr<PlayRound> shared;
    return shared;
}

// The sponsored word goes third, so the first words set the mood.
constexpr std::size_t kAdPosition = 2;

// Bounds of the base score, indexed by the right answers capped at 10, hence 11 entries; four
// right answers give 40 to 45.
constexpr int kPrivityLow[11] = {1, 5, 10, 25, 40, 50, 65, 70, 80, 90, 98};
constexpr int kPrivityHigh[11] = {5, 10, 20, 35, 45, 55, 70, 80, 90, 98, 99};

const char* const kTier0[] = {"请认真对待本游戏…", "千万不要辜负小伙伴，伤不起…", "不怕神一样的对手，就怕那啥一样的队友",
                              "不用再怀疑了，队友一定是高级黑。", "遇到难猜的题，别忘了赶快跳过！",
                              "不要自责…或许是打开的方式有问题…"};
const char* const kTier1[] = {"别难为小伙伴了，快换个人猜吧…", "一定可以做得更好，再来一局！", "你们是在猜词还是在互黑？！",
                              "就当这一局从没发生过吧…", "费了这么半天劲才猜出来，不会是想歪了吧…", "久猜不对，累觉不爱了！"};
const char* const kTier2[] = {"节奏还未调整到最佳的状态，继续努力！", "如果用更奇葩的方式表演，小伙伴或许会更好猜。",
                              "有一句成语叫“对牛弹琴”，你有同感了么？", "来自星星的小伙伴，或许不懂地球人的梗…",
                              "才过了这么几个词…时间都去哪儿了？", "明明会的那些词都去哪儿了？"};
const char* const kTier3[] = {"还差得远呢，再加把劲儿啊！", "再练练，绝对能猜得更多！", "将近及格吧，还不行哦~！",
                              "光顾着笑，忘了猜了~", "恭喜您，您和小伙伴已击败了全国40%的玩家！", "你的心里一定没有我。",
                              "难道说才猜对了这么点？不可能！"};
const char* const kTier4[] = {"共藏多少意，不说两相知。", "新鲜出炉！黄金搭档！", "就这样被你们征服了，快去挑战下个难度吧！",
                              "众人拾材火焰高，多找些朋友再来试试！", "如此有默契，我又相信爱情了~",
                              "白天不懂夜的黑，天若有情天亦老，再来一局吧。", "能够到达这个等级，不错呦~再接再厉！~"};
const char* const kTier5[] = {"遇到这么默契的小伙伴就嫁了吧。", "高山流水遇知音，一鼓作气再一局！", "精彩的配合，喜大普奔！",
                              "配合得漂亮！有没有吓坏不明真相的围观群众？", "神助攻神猜词，一定要分享给更多小伙伴看看！",
                              "全明星般的流畅合作，帅爆了！"};
const char* const kTier6[] = {"谁能超过我们？还有谁！", "心灵相通，无人可挡！", "这是什么节奏？天作之合的节奏！",
                              "猜对这么多，其实我们其实是一个人...", "这一局如同神一般！Godlike！",
                              "默契度这么高，可以直接开房了！"};
const char* const kTier7[] = {"这样的神同步，不去买张彩票庆祝一下都对不起这样的好成绩！", "所谓“心有灵犀一点通”也不过如此吧。",
                              "天妒英才，离满分就差那么一点点。", "如果你们是男人，恭喜你可以直接出柜了，就他了。",
                              "配合得堪称珠联璧合，完美无缺，一起吃大餐庆祝一下！",
                              "考试不作弊来年当学弟，快招！你们有没有作弊！"};

template <std::size_t N>
std::vector<std::string> tier(const char* const (&texts)[N])
{
    return std::vector<std::string>(texts, texts + N);
}

} // namespace

PlayRound* PlayRound::shared()
{
    if (!instance()) {
        instance() = std::make_unique<PlayRound>();
        (void)instance()->init(); // always succeeds: nothing in it can fail
    }
    return instance().get();
}

void PlayRound::destroyInstance() { instance().reset(); }

bool PlayRound::init()
{
    m_comments = {tier(kTier0), tier(kTier1), tier(kTier2), tier(kTier3),
                  tier(kTier4), tier(kTier5), tier(kTier6), tier(kTier7)};
    return true;
}

void PlayRound::newRound(const std::string& deckName, bool isTrial, const Card* card)
{
    // Asked now and kept for the round, because Player::statisticPlayedRound() raises the counter
    // behind the answer.
    m_isFirstPlay = isFirstPlay(deckName);
    m_channel = deckName;
    m_isTrial = isTrial;
    m_results.clear();
    m_index = 0;
    m_memoryCorrectCount = 0;
    m_faceCount = 0;
    m_threeComboTimes = 0;
    m_fourComboTimes = 0;
    m_isInMemory = false;
    // Emptied before the custom branch, so an index without a deck leaves a round with no words
    // instead of the former round's.
    m_questions.clear();

    if (card && card->type == 1) {
        Player* player = Player::shared();
        // The deck keeps the shuffled order; the next write of the decks stores it.
        if (Card* custom = player->getCustomCardAtIndex(player->currentCustomCardIndex)) {
            // Shuffled before the copy, so deck and round share one order; the round then plays
            // its own copy and later edits of the deck do not reach it.
            GameRandom::shuffle(custom->questions);
            m_questions = custom->questions;
        }
        // Custom rounds get no sponsored word and no black list entry at the start; outside trials
        // judge() still lists their words.
        return;
    }

    MetaData* meta = MetaData::shared();
    m_questions = deckName == MetaData::kRandomDeckName ? meta->generateRandQuestions(isTrial)
                                                         : meta->generateQuestions(deckName, isTrial);
    if (m_questions.empty())
        return;
    if (m_adSource && m_adSource->hasAdOfChannel(deckName)) {
        Question ad = m_adSource->currentAdOfChannel(deckName);
        ad.isAd = true;
        // With one word in the list the ad goes to position 1, its end; with two or more, to
        // position 2. The front is therefore an ordinary word when it is listed below.
        m_questions.insert(m_questions.begin() + static_cast<std::ptrdiff_t>(std::min(kAdPosition, m_questions.size())),
                           ad);
    }
    if (!isTrial)
        Player::shared()->addToBlackList(m_questions.front().word);
}

const Question* PlayRound::current() const { return isNoWords() ? nullptr : &m_questions[m_index]; }

// Stores the verdict and steps to the next word. A sponsored word is reported to its source
// instead of the black list but still counts as a result, so it weighs in getAllCnt() and
// getPrivity().
void PlayRound::judge(bool correct)
{
    const Question* question = current();
    if (!question)
        return;
    m_results.push_back({question->word, question->remark, correct});
    if (question->isAd) {
        if (m_adSource)
            m_adSource->setAdShowedOfChannel(m_channel);
    } else if (!m_isTrial) {
        Player::shared()->addToBlackList(question->word);
    }
    ++m_index;
}

// A skipped word leaves no result and so does not lower the share of right answers, unlike
// judge(false).
void PlayRound::jumpThisQuestion()
{
    if (!isNoWords())
        ++m_index;
}

engine::String* PlayRound::currentQuestionWord() const
{
    const Question* question = current();
    return engine::String::create(question ? question->word : std::string());
}

engine::String* PlayRound::currentQuestionRemark() const
{
    const Question* question = current();
    return engine::String::create(question ? question->remark : std::string());
}

engine::String* PlayRound::currentQuestionImgName() const
{
    const Question* question = current();
    return engine::String::create(question ? question->image : std::string());
}

bool PlayRound::currentQuestionIsAd() const
{
    const Question* question = current();
    return question && question->isAd;
}

// Unlike the other readers it moves the index: after the last word it goes back to 0, and
// isNoWords() is false again unless the list is empty.
std::string PlayRound::currentQuestion()
{
    if (m_index >= m_questions.size())
        m_index = 0;
    const Question* question = current();
    return question ? question->word : std::string();
}

int PlayRound::getCorrectCnt() const
{
    return static_cast<int>(
        std::count_if(m_results.begin(), m_results.end(), [](const QuestionResult& r) { return r.correct; }));
}

bool PlayRound::isFirstPlay(const std::string& deckName) const
{
    return engine::UserDefault::getInstance()->getIntegerForKey(Player::roundCounterKey(deckName).c_str(), 0) <= 0;
}

bool PlayRound::hasPlayedAllTrialCards(const std::string& name) const
{
    return engine::UserDefault::getInstance()->getBoolForKey(("Trial" + name).c_str(), false);
}

// From here until newRound() or setIsInMemory(false), getCurCorrectNum() gives this count;
// getPrivity() and getResultDesc() go on counting the stored verdicts.
void PlayRound::setCurCorrectNum(unsigned count)
{
    m_isInMemory = true;
    m_memoryCorrectCount = count;
}

unsigned PlayRound::getCurCorrectNum() const
{
    return m_isInMemory ? m_memoryCorrectCount : static_cast<unsigned>(getCorrectCnt());
}

std::string PlayRound::getResultDesc() const
{
    char text[64];
    std::snprintf(text, sizeof text, "答对%u题", static_cast<unsigned>(getCorrectCnt()));
    return text;
}

int PlayRound::getPrivity() const
{
    const int correct = getCorrectCnt();
    const int all = getAllCnt();
    const int k = std::min(correct, 10);
    const int low = kPrivityLow[k];
    const int high = kPrivityHigh[k];
    // Example: 4 right answers and a draw of 0.5 give 40 + 2.5, rounded to 43.
    const int base = static_cast<int>(std::lround(low + GameRandom::uniform() * (high - low)));
    // Without results there is no ratio to form; correct is 0 too, so the base comes from the 1 to
    // 5 band.
    if (all == 0)
        return base;
    // Both sides of the tests below are floats, so 3 of 10 equals 0.3f and takes the lowest step:
    // a base of 30 becomes 18.
    const float ratio = static_cast<float>(correct) / static_cast<float>(all);
    // Integer tenths so that 3 of 10 is exactly 0.6 times the base.
    if (ratio <= 0.3f)
        return base * 6 / 10;
    if (ratio <= 0.6f)
        return base * 7 / 10;
    if (ratio <= 0.8f)
        return base * 8 / 10;
    if (ratio <= 0.9f)
        return base * 9 / 10;
    return base;
}

std::string PlayRound::getPrivityDescription(unsigned score) const
{
    // Tier 0 serves 0 to 15 and also scores above 100, which match no test below; 72 gives tier 4.
    std::size_t tierIndex = 0;
    if (score >= 16 && score <= 29)
        tierIndex = 1;
    else if (score >= 30 && score <= 49)
        tierIndex = 2;
    else if (score >= 50 && score <= 69)
        tierIndex = 3;
    else if (score >= 70 && score <= 79)
        tierIndex = 4;
    else if (score >= 80 && score <= 89)
        tierIndex = 5;
    else if (score >= 90 && score <= 94)
        tierIndex = 6;
    else if (score >= 95 && score <= 100)
        tierIndex = 7;
    if (tierIndex >= m_comments.size() || m_comments[tierIndex].empty())
        return std::string();
    const std::vector<std::string>& texts = m_comments[tierIndex];
    std::size_t i = static_cast<std::size_t>(std::floor(GameRandom::uniform() * static_cast<double>(texts.size())));
    // With 6 texts a draw of 0.99 gives index 5; the cap covers a draw of exactly 1.
    return texts[std::min(i, texts.size() - 1)];
}
