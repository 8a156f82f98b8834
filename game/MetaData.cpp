/*
 * Loads the deck and category tables and draws the words of a round from them. A deck lists pairs
 * of category name and weight; the weights split 50 words among its categories, whose rows become
 * Question objects. Single decks are read straight from the tables, while the random deck uses
 * m_drawTables, a layout that has to be rebuilt whenever either table changes. Draws skip words on
 * the player's black list, and when too few are left they take words off that list and save the
 * player, so drawing can change stored data.
 */
#include "game/MetaData.h"

#include "game/GameRandom.h"
#include "game/PlayRound.h"
#include "game/Player.h"
#include "game/TableValues.h"

#include "framework/QMData.h"
#include "framework/QMUmeng.h"
#include "framework/TEA.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>

namespace {

constexpr std::size_t kRoundWords = 50;
constexpr std::size_t kFirstRoundWords = 30;

std::unique_ptr<MetaData>& instance()
{
    static std::unique_ptr<MetaData> shared;
    return shared;
}

using tables::count;
using tables::element;
using tables::member;
using tables::number;
using tables::text;
using tables::weightOf;
using tables::weightTotal;

Question questionFrom(const QMData* word)
{
    return Question(text(element(word, 0)), text(element(word, 1)), text(element(word, 2)));
}

// Tries the writable copy first and falls back to the packaged one when that does not load. The
// result is null when neither can be read.
[[nodiscard]] engine::RefPtr<QMData> loadTable(const TEA* cipher, const std::string& relative)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (QMData* table = QMDataLoadFromFile(files->getWritablePath() + relative, cipher))
        return engine::RefPtr<QMData>::adopt(table);
    // Only the app's own copy: the search paths would find the writable one
    // again.
    return engine::RefPtr<QMData>::adopt(QMDataLoadFromFile(files->getResourceRoot() + relative, cipher));
}

// A first launch logs both events, so the general one counts newcomers too.
void logClearBlackList()
{
    if (Player::shared()->isFirstTimeLaunch())
        QMUmeng::shared()->logEvent("newbie_clear_blacklist");
    QMUmeng::shared()->logEvent("clear_blacklist");
}

} // namespace

MetaData* MetaData::shared()
{
    if (!instance()) {
        instance() = std::make_unique<MetaData>();
        (void)instance()->init(); // always succeeds: nothing in it can fail
    }
    return instance().get();
}

void MetaData::destroyInstance() { instance().reset(); }

MetaData::MetaData() : m_blackListCleared(logClearBlackList) {}

MetaData::~MetaData() = default;

bool MetaData::init()
{
    loadTables();
    m_channelNameByIndex.clear();
    // Keys start at 1: the first row of the table is stored under 1, not 0.
    for (int i = 0; i < count(m_channels); ++i)
        m_channelNameByIndex[i + 1] = text(member(element(m_channels, i), "name"));
    GameRandom::seed(static_cast<long>(std::time(nullptr)));
    return true;
}

void MetaData::loadTables()
{
    // Old tables go before new ones are read, so pointers into them, such as those from
    // channelMetaWithChannelName, must not be kept across a reload.
    releaseTables();
    m_cipher = std::make_unique<TEA>();
    m_cipher->Init(engine::Settings::shared().getString("dataFileKeyText"));
    m_channels = loadTable(m_cipher.get(), "res/static/channels.qjs");
    m_category = loadTable(m_cipher.get(), "res/static/category.qjs");
    layOutTables();
}

void MetaData::layOutTables() { m_drawTables = DrawTables(m_channels, m_category); }

void MetaData::releaseTables()
{
    m_channels.reset();
    m_category.reset();
    m_cipher.reset();
    m_drawTables = DrawTables();
}

void MetaData::reload() { loadTables(); }

void MetaData::setChannels(QMData* channels)
{
    m_channels = channels;
    // The layout holds pointers to table rows, so it has to follow the new table at once. The
    // index of channel names is left as init() built it.
    layOutTables();
}

void MetaData::setCategory(QMData* category)
{
    m_category = category;
    layOutTables();
}

// An empty handler turns the report off. Only _pickQuestions calls it; the random deck's clearing
// of the whole list does not.
void MetaData::setBlackListClearedHandler(std::function<void()> handler) { m_blackListCleared = std::move(handler); }

const QMData* MetaData::channelMetaWithChannelName(const char* name) const
{
    if (!name)
        return nullptr;
    // A linear scan by exact name; if two rows share a name, the first one wins.
    for (int i = 0; i < count(m_channels); ++i) {
        const QMData* deck = element(m_channels, i);
        if (std::strcmp(text(member(deck, "name")), name) == 0)
            return deck;
    }
    return nullptr;
}

bool MetaData::isTableDeckName(const std::string& name) const
{
    return name == kRandomDeckName || name == kTutorialDeckName || name == kCustomEntranceName ||
           channelMetaWithChannelName(name.c_str()) != nullptr;
}

// Callers have to tell two misses apart: a null name gives "", an unknown name gives nullptr. The
// three cards that are not table rows are answered first with fixed images.
const char* MetaData::getImageNameWithChannelName(const char* name) const
{
    if (!name)
        return "";
    if (std::strcmp(name, kRandomDeckName) == 0)
        return "cover_random.png";
    if (std::strcmp(name, kTutorialDeckName) == 0)
        return "cover_tutorial.png";
    if (std::strcmp(name, kCustomEntranceName) == 0)
        return "cover_custom_entrance.png";
    const QMData* deck = channelMetaWithChannelName(name);
    return deck ? text(member(deck, "cover")) : nullptr;
}

const char* MetaData::getDescripitonWithChannelName(const char* name) const
{
    if (!name)
        return "";
    const QMData* deck = channelMetaWithChannelName(name);
    return deck ? text(member(deck, "description")) : nullptr;
}

int MetaData::getPriceWithChannelName(const char* name) const
{
    const QMData* deck = channelMetaWithChannelName(name);
    // -1 marks a missing deck, which keeps it distinct from a price of 0.
    return deck ? number(member(deck, "price")) : -1;
}

int MetaData::getMissionTypeWithChannelName(const char* name) const
{
    const QMData* deck = channelMetaWithChannelName(name);
    return deck ? number(member(deck, "missionType")) : -1;
}

int MetaData::getChannelTagWithChannelName(const char* name) const
{
    const QMData* deck = channelMetaWithChannelName(name);
    return deck ? number(member(deck, "channelTag")) : 0;
}

std::vector<Question> MetaData::generateQuestions(const std::string& deckName, bool isTrial)
{
    std::vector<Question> list;
    const QMData* deck = channelMetaWithChannelName(deckName.c_str());
    if (!deck)
        return list;
    const QMData* categories = member(deck, "category");
    const std::uint64_t total = static_cast<std::uint64_t>(weightTotal(deck));
    if (total > 0) {
        for (int i = 0; i < count(categories); ++i) {
            const QMData* pair = element(categories, i);
            // The share is rounded down and widened to 64 bits before multiplying. Three
            // categories of weight 1 get 1 * 50 / 3 = 16 words each, so the round has 48, and
            // nothing tops it up to 50.
            const unsigned n = static_cast<unsigned>(static_cast<std::uint64_t>(weightOf(pair)) * kRoundWords / total);
            const QMData* words = member(m_category, text(element(pair, 0)));
            if (count(words) < 1)
                continue;
            std::vector<Question> picked = _pickQuestions(words, n, isTrial);
            list.insert(list.end(), picked.begin(), picked.end());
        }
    }
    // The cut comes before the shuffle and so favours the categories listed first. With three
    // shares of 16, the 30 words kept are all 16 of the first and 14 of the second.
    if ((isTrial || PlayRound::shared()->isFirstPlay(deckName)) && list.size() > kFirstRoundWords)
        list.resize(kFirstRoundWords);
    GameRandom::shuffle(list);
    return list;
}

// Walks the words in random order and takes those not black-listed until it has n. If the first
// pass falls short, the whole category comes off the black list and a second pass starts afresh.
// With 20 words, 15 of them listed, and n = 8, the first pass finds 5 and the second finds 8. A
// category smaller than n is cleared too and returns all it has.
std::vector<Question> MetaData::_pickQuestions(const QMData* words, unsigned n, bool /*isTrial*/)
{
    std::vector<Question> result;
    const int size = count(words);
    if (n == 0 || size == 0)
        return result;
    Player* player = Player::shared();
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<int> order(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            order[static_cast<std::size_t>(i)] = i;
        GameRandom::shuffle(order);
        // Drops the first pass's partial picks, which the second pass could otherwise pick again.
        result.clear();
        for (int index : order) {
            const QMData* word = element(words, index);
            if (!player->isInBlackList(text(element(word, 0))))
                result.push_back(questionFrom(word));
            if (result.size() >= n)
                return result;
        }
        if (attempt == 0) {
            for (int i = 0; i < size; ++i)
                player->eraseBlackListByName(text(element(element(words, i), 0)));
            if (m_blackListCleared)
                m_blackListCleared();
            player->save();
        }
    }
    return result;
}

std::vector<Question> MetaData::generateRandQuestions(bool /*isTrial*/)
{
    // Words are kept as table entries until the final cut; only the 50 kept
    // are copied out.
    std::vector<const QMData*> result;
    // The black list looked up by hash for this draw only: nothing is kept between plays.
    BlackListSet blackList = blackListSet();
    // Points at a local set, so it has to be null again before this function returns.
    m_drawBlackList = &blackList;
    // The second pass runs only if the first gave fewer than 50 words; by then pickRandWords may
    // have emptied the black list.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_availableWordCount = 0;
        result.clear();
        const std::vector<DrawTables::Deck>& decks = m_drawTables.decks();
        int lastDrawn = -1;
        // Decks without weight are skipped below, so the last one that really draws is found
        // first. Testing for the last index alone could leave m_isLastDeck unset for the whole
        // pass.
        for (std::size_t d = 0; d < decks.size(); ++d)
            if (decks[d].total > 0)
                lastDrawn = static_cast<int>(d);
        for (std::size_t d = 0; d < decks.size(); ++d) {
            // A deck whose weights add up to nothing has no share to give.
            if (decks[d].total <= 0)
                continue;
            m_isLastDeck = static_cast<int>(d) == lastDrawn;
            const std::int64_t total = decks[d].total;
            for (const DrawTables::Category& category : decks[d].categories) {
                // The extra 1 makes up for rounding down and gives even a tiny weight one word.
                // Three equal weights ask for 16 + 1 each, 51 in all, so a single well-stocked
                // deck can fill the round.
                const int n = static_cast<int>(category.weight * static_cast<std::int64_t>(kRoundWords) / total) + 1;
                pickRandWords(category.words, n, result);
            }
        }
        m_isLastDeck = false;
        if (result.size() >= kRoundWords)
            break;
    }
    m_drawBlackList = nullptr;
    // Shuffled before the cut, so the 50 kept can come from any deck and not just the first ones.
    GameRandom::shuffle(result);
    if (result.size() > kRoundWords)
        result.resize(kRoundWords);
    std::vector<Question> list;
    list.reserve(result.size());
    for (const QMData* word : result)
        list.push_back(questionFrom(word));
    return list;
}

// The set holds views of the player's strings, not copies, so it is valid only while that list
// stays unchanged.
MetaData::BlackListSet MetaData::blackListSet()
{
    const std::vector<std::string>& list = Player::shared()->getBlackList();
    return BlackListSet(list.begin(), list.end());
}

// On failure out keeps its old content. Outside a random-deck draw m_isLastDeck is false, so a
// shortage here does not empty the black list.
bool MetaData::_pickRandQuestions(const QMData* words, int n, bool /*isTrial*/, std::vector<Question>& out)
{
    std::vector<DrawTables::Word> scratch;
    std::vector<const QMData*> picked;
    if (!pickRandWords(m_drawTables.wordsOf(words, scratch), n, picked))
        return false;
    out.clear();
    out.reserve(picked.size());
    for (const QMData* word : picked)
        out.push_back(questionFrom(word));
    return true;
}

bool MetaData::pickRandWords(std::span<const DrawTables::Word> words, int n, std::vector<const QMData*>& out)
{
    Player* player = Player::shared();
    std::optional<BlackListSet> own;
    // Within a draw the shared set is used; a call from outside builds its own for this one
    // category.
    if (!m_drawBlackList)
        own = blackListSet();
    const BlackListSet& blackList = m_drawBlackList ? *m_drawBlackList : *own;
    std::vector<const QMData*> available;
    available.reserve(words.size());
    for (const DrawTables::Word& word : words) {
        if (blackList.count(word))
            continue;
        available.push_back(word.entry);
        ++m_availableWordCount;
    }
    GameRandom::shuffle(available);
    // All or nothing: with 5 words free and n = 6 none are added, though the 5 still count in
    // m_availableWordCount. n = 0 succeeds and adds nothing; a negative n fails.
    if (n >= 0 && available.size() >= static_cast<std::size_t>(n)) {
        out.insert(out.end(), available.begin(), available.begin() + n);
        return true;
    }
    // The black list is emptied only when a category of the last deck falls short and fewer than
    // 50 free words were counted in the pass so far. One short category earlier on is not enough.
    if (m_isLastDeck && m_availableWordCount < static_cast<int>(kRoundWords)) {
        player->eraseBlackList();
        player->save();
        // The views point into the list just emptied.
        if (m_drawBlackList)
            m_drawBlackList->clear();
    }
    return false;
}

std::vector<Question> MetaData::generateQuestionsFirst(const std::string& deckName)
{
    std::vector<Question> list;
    const QMData* deck = channelMetaWithChannelName(deckName.c_str());
    if (!deck)
        return list;
    const QMData* categories = member(deck, "category");
    Player* player = Player::shared();
    int trialIndex = -1;
    // Stops at the first category whose name contains the marker; trialIndex stays -1 if there is
    // none.
    for (int i = 0; i < count(categories) && trialIndex < 0; ++i) {
        const std::string name = text(element(element(categories, i), 0));
        if (name.find("试玩") != std::string::npos)
            trialIndex = i;
    }
    if (trialIndex >= 0) {
        const std::string trialName = text(element(element(categories, trialIndex), 0));
        const QMData* words = member(m_category, trialName.c_str());
        for (int i = 0; i < count(words); ++i) {
            const QMData* word = element(words, i);
            if (!player->isInBlackList(text(element(word, 0))))
                list.push_back(questionFrom(word));
        }
        GameRandom::shuffle(list);
        if (list.size() < 10)
            engine::UserDefault::getInstance()->setBoolForKey(("Trial" + trialName).c_str(), true);
    }
    if (list.size() >= kRoundWords)
        return list;
    const std::int64_t remaining = static_cast<std::int64_t>(kRoundWords - list.size());
    std::int64_t otherTotal = 0;
    for (int i = 0; i < count(categories); ++i) {
        if (i != trialIndex)
            otherTotal += weightOf(element(categories, i));
    }
    // A total below 1 skips the loop, which also keeps the division below from dividing by zero.
    for (int i = 0; i < count(categories) && otherTotal >= 1; ++i) {
        if (i == trialIndex)
            continue;
        const QMData* pair = element(categories, i);
        const QMData* words = member(m_category, text(element(pair, 0)));
        if (count(words) < 1)
            continue;
        // With 20 trial words, 30 remain, and weights 1 and 2 get 10 and 20. A share that rounds
        // to 0 is raised to 1, because _pickQuestions returns nothing for 0.
        const std::int64_t share = std::max<std::int64_t>(1, remaining * weightOf(pair) / otherTotal);
        std::vector<Question> picked = _pickQuestions(words, static_cast<unsigned>(share), false);
        GameRandom::shuffle(picked);
        // Inserted at the front, so the trial words stay at the end of the round.
        list.insert(list.begin(), picked.begin(), picked.end());
        if (list.size() >= kRoundWords)
            break;
    }
    return list;
}

bool MetaData::isFirstTrialChildChannel(const std::string& name) const
{
    return engine::UserDefault::getInstance()->getBoolForKey((name + "Trial").c_str(), false);
}
