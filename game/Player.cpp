/*
 * Keeps what the game remembers about its player: settings, deck lists, the black list of shown
 * words, custom decks and saved-video records. load() reads the enciphered save or starts a fresh
 * one, drops outdated downloads and builds the shelf lists from MetaData's deck table. Single
 * settings live in the save dictionary itself, while the string lists are worked on as vectors and
 * copied into it by save(). Custom decks and video records have files of their own, with separate
 * calls to load and store them.
 */
#include "game/Player.h"

#include "game/JsonText.h"
#include "game/MetaData.h"
#include "game/OnlineDeckSource.h"

#include "framework/QMArray.h"
#include "framework/QMData.h"
#include "framework/QMDict.h"
#include "framework/QMFunctions.h"
#include "framework/QMResource.h"
#include "framework/TEA.h"
#include "utils/FileFunctions.h"
#include "utils/TEA.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace {

std::unique_ptr<Player>& instance()
{
    static std::unique_ptr<Player> shared;
    return shared;
}

// Decks that upgradeSavedData() marks as played for a save older than version 2.0, unless the save
// lists them as new.
const char* const kLegacyDecks[] = {"大杂烩", "合家欢",   "演技王",   "娱乐八卦", "体育迷",  "八零九零",
                                    "无节操", "百年好合", "电玩大师", "成语大全", "动物世界", "K歌之王",
                                    "亲子时刻", "英语角", "电影达人", "动漫FAN",  "职来职往"};

// Indexed by shelf type, 1 to 5, which is why slot 0 is empty. updateChannelsArray() puts a deck
// in a group by its name here or by its channelTag.
const std::vector<std::string> kGroupNames[6] = {
    {},
    {"最新精选", "无节操", "吃货最光荣"},
    {"合家欢", "八零九零", "亲子时刻", "演技王", "情投意合", "校园生活"},
    {"体育迷", "电影达人", "大明星", "游戏&动漫", "K歌之王"},
    {"知识百科", "我是学霸", "成语大全", "我爱小动物"},
    {"足球达人", "电视达人", "武侠达人", "岳父&小四", "动漫粉丝", "超级英雄", "品牌控"},
};

constexpr const char* kCustomKeyPrefix = "custom:";
constexpr const char* kLookupFile = "file_lookup.qjs";
// Content given to a custom deck that is listed but has no file yet. Type 1 is the value
// PlayRound::newRound() takes for a custom deck.
constexpr const char* kDefaultCustomDeck =
    "{\"coverName\":\"cover_hejiahuan.jpg\",\"index\":0,\"name\":\"\",\"questions\":null,\"type\":1}";

std::string writablePath() { return engine::FileUtils::getInstance()->getWritablePath(); }

// ASCII case does not matter, so "K歌之王" equals "k歌之王"; the bytes of the Chinese characters have to
// be the same.
bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

bool containsText(const std::vector<std::string>& list, const std::string& text)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return sameText(item, text); });
}

bool pathExists(const std::string& path) { return engine::FileUtils::getInstance()->isFileExist(path); }

// Trees that are not there need no removal (and no complaint on stderr).
void removeTree(const std::string& path)
{
    if (::access(path.c_str(), F_OK) == 0)
        utils::rmrf(path);
}

// Looks a key up without adding it, since the const pointer selects the reading operator[]. A null
// or non-dictionary argument gives null, so the result can go straight into number() even when a
// table entry is malformed.
const QMData* member(const QMData* dict, const char* key)
{
    if (!dict || dict->m_type != QMDataTypeDict)
        return nullptr;
    return (*dict)[std::string(key)];
}

// Null and text values count as 0. For a price that means the deck is not taken for one of the -1
// decks, which need no purchase.
int number(const QMData* value)
{
    if (!value || (value->m_type != QMDataTypeNumber && value->m_type != QMDataTypeBool))
        return 0;
    return value->m_int;
}

// A missing, unreadable or unparsable file counts as version 0, so clearDownloadedCards() finds
// the bundle at least as new when nothing was downloaded.
int resourceVersionAt(const std::string& path)
{
    std::string text;
    if (!pathExists(path) || !utils::readFile(path, "rb", text))
        return 0;
    Json::Value root;
    if (!JsonText::parse(text, root))
        return 0;
    return JsonText::intMember(root, "version");
}

// Counterpart of writeEnciphered(); both need the same key. These two serve the custom deck files,
// while save.qjs goes through the TEA class instead.
std::string readDeciphered(const std::string& path, const std::string& key)
{
    std::string cipherText;
    if (!pathExists(path) || !utils::readFile(path, "rb", cipherText))
        return std::string();
    return utils::tea_decrypt(cipherText, key);
}

bool writeEnciphered(const std::string& path, const std::string& text, const std::string& key)
{
    return utils::writeFile(path, "wb", utils::tea_encrypt(text, key));
}

// Relies on a new VideoInfo already holding a slice list to push into. Records of the shorter
// saveVideoInfo() have no "sliceUrl", so for them the array test fails and the list stays as it
// was created.
VideoInfo videoInfoFrom(const Json::Value& record)
{
    VideoInfo info;
    info.channel = JsonText::stringMember(record, "channel");
    info.date = JsonText::stringMember(record, "date");
    info.videoUrl = JsonText::stringMember(record, "videoUrl");
    info.shareUrl = JsonText::stringMember(record, "shareUrl");
    info.hasUpload = JsonText::boolMember(record, "hasUpload");
    info.hasShared = JsonText::boolMember(record, "hasShared");
    info.iCorrectCnt = JsonText::intMember(record, "iCorrectCnt");
    info.videoTimeFilePath = JsonText::stringMember(record, "videoTimeFilePath");
    info.hasOpened = JsonText::boolMember(record, "hasOpened");
    const Json::Value& slices = JsonText::member(record, "sliceUrl");
    if (slices.isArray()) {
        for (const Json::Value& slice : slices)
            info.sliceUrl->push_back(JsonText::asText(slice));
    }
    return info;
}

} // namespace

Player* Player::shared()
{
    if (!instance()) {
        instance() = std::make_unique<Player>();
        (void)instance()->init(); // always succeeds: nothing in it can fail
    }
    return instance().get();
}

void Player::destroyInstance() { instance().reset(); }

Player::Player() = default;

Player::~Player() = default;

bool Player::init()
{
    // Gives the setters a dictionary to write to before load() has run. adopt() takes over the
    // reference that new created, so there is no release() here.
    m_save = engine::RefPtr<QMData>::adopt(new QMDict());
    return true;
}

// --- the save ---

std::string Player::getKeyForTEA()
{
    // The key comes from the device id, so a save copied to another device can't be read there.
    // The id is a block the caller has to free, which is done once the digest is taken; freeing
    // null does nothing.
    char* id = QMGetDeviceIDLegally();
    std::string digest = QMMd5(id ? id : "");
    std::free(id);
    return QMMakeKeyForTea(digest.c_str());
}

std::string Player::saveFilePath() { return QMResource::shared()->getCacheFilePath("save.qjs"); }

// Turns a dotted version into one number that can be compared. Four fields are weighted by 10^12,
// 10^8, 10^4 and 1, so "2.1.3" becomes 2000100030000, and "2.1" equals "2.1.0". A fifth piece is
// ignored, and an empty piece is skipped without using up a field.
std::int64_t Player::versionNumber(const std::string& version)
{
    static constexpr std::int64_t kScale[4] = {1000000000000LL, 100000000LL, 10000LL, 1LL};
    // 9999 keeps a lower field from spilling into the next one up. The first limit keeps the whole
    // sum within 64 bits: 9223371 * 10^12 plus full lower fields is still below 2^63.
    static constexpr std::int64_t kLimit[4] = {9223371LL, 9999LL, 9999LL, 9999LL};
    std::int64_t value = 0;
    int piece = 0;
    std::size_t start = 0;
    while (start <= version.size() && piece < 4) {
        std::size_t dot = version.find('.', start);
        if (dot == std::string::npos)
            dot = version.size();
        if (dot > start) {
            // A piece too large for its field would overflow the sum; such a
            // version is not one we can order, so it counts as 0.
            const long long number = std::strtoll(version.substr(start, dot - start).c_str(), nullptr, 10);
            // strtoll() stops at the largest value for an overlong number, so that case ends up
            // here as well.
            if (number < 0 || number > kLimit[piece])
                return 0;
            value += number * kScale[piece];
            ++piece;
        }
        start = dot + 1;
    }
    return value;
}

// Table decks count under their bare name, other decks under a prefixed one, so a name the player
// typed can't hit another user-default key. A custom deck called "SharedNum" counts under
// "custom:SharedNum" and leaves the mission counter of that name alone.
std::string Player::roundCounterKey(const std::string& deckName)
{
    if (MetaData::shared()->isTableDeckName(deckName))
        return deckName;
    return kCustomKeyPrefix + deckName;
}

bool Player::qmArrayHasStringElement(const QMData* array, const std::string& text)
{
    if (!array || array->m_type != QMDataTypeArray)
        return false;
    for (int i = 0; i < array->size(); ++i) {
        const QMData* item = (*array)[i];
        if (item && sameText(item->asString(), text))
            return true;
    }
    return false;
}

bool Player::load()
{
    // A repeated call changes nothing and answers false, even when the first one answered true for
    // a first launch.
    if (m_loaded)
        return false;
    const std::string path = saveFilePath();
    // Noted apart from the result of reading, because a missing save and an unreadable one are
    // treated differently below.
    const bool present = pathExists(path);
    QMData* data = nullptr;
    if (present) {
        TEA cipher;
        cipher.Init(getKeyForTEA());
        data = QMDataLoadFromFile(path, &cipher);
        if (data && data->m_type != QMDataTypeDict) {
            data->release();
            data = nullptr;
        }
    }

    const std::string w = writablePath();
    if (data) {
        m_save = engine::RefPtr<QMData>::adopt(data);
        m_firstTimeLaunch = false;
        readListsFromSave();
        // An older save may lack some of these keys. A missing one gets the same starting value as
        // in freshSave(), and a stored one is kept; a new setting has to be added in both places.
        if (!m_save->has("readAgreement"))
            setBoolValue("readAgreement", false);
        if (!m_save->has("VDMissionState"))
            setIntValue("VDMissionState", TQVDMissionStateAuthorise);
        if (!m_save->has("reviewSwitcher"))
            setBoolValue("reviewSwitcher", false);
        if (!m_save->has("ShareMissionState"))
            setIntValue("ShareMissionState", TQShareMissionStateOpen);
        if (!m_save->has("CurrentShareMissionStatus"))
            setIntValue("CurrentShareMissionStatus", TQShareMissionStatusNotAccepted);
        if (!m_save->has("FreshPlayerState"))
            setIntValue("FreshPlayerState", TQFreshPlayerStateNew);
        if (!m_save->has("pills"))
            setIntValue("pills", 0);
        if (!m_save->has("needClickFace"))
            setBoolValue("needClickFace", false);
        // This step and the next compare the running version with the stored one, so both have to
        // come before the new version is written. Removing downloads first also lets the table
        // reload see the folders as they will stay.
        clearDownloadedCards();
        upgradeSavedData();
        *(*m_save)[std::string("version")] = QMData(QMGetCurrentVersion());
        save();
    } else {
        m_firstTimeLaunch = true;
        if (present) {
            // Unreadable (another device's key, a torn write): keep it for
            // rescue and leave the player's decks and downloads alone.
            const std::string aside = path + ".bad";
            if (utils::renameFile(path, aside))
                engine::log("save.qjs could not be read; kept as %s", aside.c_str());
        } else {
            // Without a save whatever lies under "res" is dropped, custom decks included, since
            // their folder is inside it.
            removeTree(w + "res");
        }
        // The new dictionary exists in memory only; on this path the file is written by the next
        // save().
        freshSave();
    }

    // Created after the removal above, which may have taken these folders, and listed parent
    // first.
    for (const char* folder : {"res/", "res/dynamic/", "res/dynamic/custom_cards/"})
        if (!utils::createDirectory(w + folder))
            engine::log("cannot create %s%s", w.c_str(), folder);
    m_loaded = true;
    // Has to follow the steps above, because the shelf entries copy the played and bought state at
    // this moment.
    updateChannelsArray();
    return m_firstTimeLaunch;
}

// Starts a new dictionary and clears the lists with it, so nothing from an earlier state gets into
// the next save().
void Player::freshSave()
{
    m_save = engine::RefPtr<QMData>::adopt(new QMDict());
    m_boughtChannels.clear();
    m_playedChannels.clear();
    m_blackList.clear();
    m_newChannels.clear();
    const QMData* table = MetaData::shared()->getChannels();
    for (int i = 0; table && i < table->size(); ++i) {
        const QMData* deck = (*table)[i];
        // Price -1 marks a deck owned without buying, as in updateChannelsArray(); these decks
        // start out as new.
        if (number(member(deck, "price")) == -1)
            m_newChannels.push_back(member(deck, "name") ? member(deck, "name")->asString() : "");
    }
    setStringList("bought", {});
    setStringList("new", m_newChannels);
    setStringList("played", {});
    *(*m_save)[std::string("version")] = QMData(QMGetCurrentVersion());
    setStringList("blackList", {});
    setBoolValue("readAgreement", false);
    setIntValue("VDMissionState", TQVDMissionStateAuthorise);
    setIntValue("ShareMissionState", TQShareMissionStateOpen);
    setIntValue("CurrentShareMissionStatus", TQShareMissionStatusNotAccepted);
    setBoolValue("reviewSwitcher", false);
    setIntValue("FreshPlayerState", TQFreshPlayerStateNew);
    setIntValue("pills", 0);
    setBoolValue("needClickFace", false);
}

bool Player::save()
{
    if (!m_save)
        return false;
    // Has to come before the dump: the vectors may have changed since they were read, and the
    // dictionary still holds the older copies.
    writeListsToSave();
    TEA cipher;
    cipher.Init(getKeyForTEA());
    return QMDataDumpToFile(saveFilePath(), m_save, &cipher);
}

// Does more than ask: a readable save replaces m_save, along with settings changed but not yet
// saved. The string lists are not read again here, so a following save() writes the ones in memory
// over those of the file. An empty dictionary answers false but is still taken over.
bool Player::hasData()
{
    TEA cipher;
    cipher.Init(getKeyForTEA());
    QMData* data = QMDataLoadFromFile(saveFilePath(), &cipher);
    if (!data)
        return false;
    if (data->m_type != QMDataTypeDict) {
        data->release();
        return false;
    }
    m_save = engine::RefPtr<QMData>::adopt(data);
    return m_save->size() > 0;
}

// A key that is absent leaves its list as it stands; a key that is there but holds no array
// empties it, because stringList() then answers an empty list.
void Player::readListsFromSave()
{
    if (m_save->has("bought"))
        m_boughtChannels = stringList("bought");
    if (m_save->has("new"))
        m_newChannels = stringList("new");
    if (m_save->has("played"))
        m_playedChannels = stringList("played");
    if (m_save->has("blackList"))
        m_blackList = stringList("blackList");
}

void Player::writeListsToSave()
{
    setStringList("bought", m_boughtChannels);
    setStringList("new", m_newChannels);
    setStringList("played", m_playedChannels);
    setStringList("blackList", m_blackList);
}

std::vector<std::string> Player::stringList(const char* key) const
{
    std::vector<std::string> list;
    const QMData* array = member(m_save, key);
    if (!array || array->m_type != QMDataTypeArray)
        return list;
    for (int i = 0; i < array->size(); ++i) {
        const QMData* item = (*array)[i];
        // A null item becomes an empty text, so the list keeps the length and positions of the
        // array.
        list.push_back(item ? item->asString() : "");
    }
    return list;
}

void Player::setStringList(const char* key, const std::vector<std::string>& list)
{
    QMArray array;
    for (const std::string& text : list) {
        auto* item = new QMData(text);
        array.m_array->addObject(item);
        // The array holds its own reference after addObject(), so the one from new is given up
        // here; without this the item would leak.
        item->release();
    }
    *(*m_save)[std::string(key)] = array;
}

int Player::intValue(const char* key, int fallback) const
{
    const QMData* value = member(m_save, key);
    if (!value || (value->m_type != QMDataTypeNumber && value->m_type != QMDataTypeBool))
        return fallback;
    // Booleans are read through m_int too, which lets the flag getters test intValue() against 0
    // on values stored by setBoolValue().
    return value->m_int;
}

// The non-const operator[] creates a missing entry, so the result can be dereferenced at once. The
// change stays in memory until save().
void Player::setIntValue(const char* key, int value) { *(*m_save)[std::string(key)] = QMData(static_cast<std::int32_t>(value)); }

void Player::setBoolValue(const char* key, bool value) { *(*m_save)[std::string(key)] = QMData(value); }

int Player::getPills() const { return intValue("pills", 0); }
void Player::setPills(int pills) { setIntValue("pills", pills); }
// A negative amount takes pills away; the total is not clamped.
void Player::addPills(int pills) { setPills(getPills() + pills); }

bool Player::getReviewSwitch() const { return intValue("reviewSwitcher", 0) != 0; }
void Player::setReviewSwitch(bool on) { setBoolValue("reviewSwitcher", on); }
TQFreshPlayerState Player::getFreshPlayerState() const
{
    return static_cast<TQFreshPlayerState>(intValue("FreshPlayerState", TQFreshPlayerStateNew));
}
void Player::setFreshPlayerState(TQFreshPlayerState state) { setIntValue("FreshPlayerState", state); }
bool Player::getNeedClickFace() const { return intValue("needClickFace", 0) != 0; }
void Player::setNeedClickFace(bool need) { setBoolValue("needClickFace", need); }
TQVDMissionState Player::getVDMissionState() const
{
    return static_cast<TQVDMissionState>(intValue("VDMissionState", TQVDMissionStateAuthorise));
}
void Player::setVDMissionState(TQVDMissionState state) { setIntValue("VDMissionState", state); }
TQShareMissionState Player::getShareMissionState() const
{
    return static_cast<TQShareMissionState>(intValue("ShareMissionState", TQShareMissionStateOpen));
}
void Player::setShareMissionState(TQShareMissionState state) { setIntValue("ShareMissionState", state); }
TQShareMissionStatus Player::getCurrentShareMissionStatus() const
{
    return static_cast<TQShareMissionStatus>(intValue("CurrentShareMissionStatus", TQShareMissionStatusNotAccepted));
}
void Player::setCurrentShareMissionStatus(TQShareMissionStatus status)
{
    setIntValue("CurrentShareMissionStatus", status);
}
bool Player::getReadAgreement() const { return intValue("readAgreement", 0) != 0; }
void Player::setReadAgreement(bool read) { setBoolValue("readAgreement", read); }

// The shelves show the purchase after the next updateChannelsArray(), which sorts decks into owned
// and for sale.
void Player::addBoughtChannel(const std::string& name) { m_boughtChannels.push_back(name); }

bool Player::isChannelBought(const std::string& name) const { return containsText(m_boughtChannels, name); }

// Marks the deck as played and leaves m_newChannels as it is, so checkIsNewPackWithName() answers
// the same as before. getChannelIsNew() follows at the next updateChannelsArray(), because shelf
// entries carry a copy of the mark.
void Player::removeNewChannel(const std::string& name)
{
    // Called after every round: the list must not grow each time.
    if (!containsText(m_playedChannels, name))
        m_playedChannels.push_back(name);
}

void Player::addNewChannel(const std::string& name) { m_newChannels.push_back(name); }

bool Player::checkIsNewPackWithName(const std::string& name) const { return containsText(m_newChannels, name); }

// The count goes to the user defaults, not to the save, and is flushed at once.
// PlayRound::isFirstPlay() reads it under the same key, so calling this before newRound() would
// make a first round look like a later one.
void Player::statisticPlayedRound(const std::string& deckName)
{
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    const std::string key = roundCounterKey(deckName);
    defaults->setIntegerForKey(key.c_str(), defaults->getIntegerForKey(key.c_str(), 0) + 1);
    defaults->flush();
}

int Player::getBundleResourceVersion() const
{
    return resourceVersionAt(engine::FileUtils::getInstance()->getResourceRoot() + "res/update/local_resources.cfg");
}

int Player::getDownloadResourceVersion() const
{
    return resourceVersionAt(writablePath() + "res/update/local_resources.cfg");
}

// Downloads go when the app version has changed and the bundle is at least as new. Bundle 12 with
// download 12 removes them, download 13 stays. Custom decks lie under "res/dynamic" and are not
// touched.
void Player::clearDownloadedCards()
{
    const QMData* saved = member(m_save, "version");
    if (versionNumber(QMGetCurrentVersion()) == versionNumber(saved ? saved->asString() : ""))
        return;
    if (getBundleResourceVersion() >= getDownloadResourceVersion()) {
        const std::string w = writablePath();
        removeTree(w + "res/update");
        removeTree(w + "res/image");
        removeTree(w + "res/static");
    }
}

void Player::upgradeSavedData()
{
    const QMData* saved = member(m_save, "version");
    const std::int64_t savedVersion = versionNumber(saved ? saved->asString() : "");
    // The constant is versionNumber("2.0"). A save with no usable version counts as 0 and takes
    // this branch too.
    if (savedVersion < 2000000000000LL) {
        // The stored played list is replaced, not extended: afterwards it holds just the legacy
        // decks that are not listed as new.
        m_playedChannels.clear();
        for (const char* name : kLegacyDecks) {
            if (!containsText(m_newChannels, name))
                m_playedChannels.push_back(name);
        }
    }
    // The deck tables are read again only for a save from a lower version; an equal or higher one
    // keeps the tables as loaded.
    if (savedVersion < versionNumber(QMGetCurrentVersion()))
        reloadNewChannelsData();
}

// Rebuilds the played and new lists from the current table and saves. Only decks priced -1 take
// part: one listed as new stays new, any other becomes played. With A and B at -1, C at 6, and A
// and C listed as new, the result is new A and played B.
void Player::reload()
{
    reloadNewChannelsData();
    std::vector<std::string> played;
    std::vector<std::string> fresh;
    const QMData* table = MetaData::shared()->getChannels();
    for (int i = 0; table && i < table->size(); ++i) {
        const QMData* deck = (*table)[i];
        if (number(member(deck, "price")) != -1)
            continue;
        const std::string name = member(deck, "name") ? member(deck, "name")->asString() : "";
        (containsText(m_newChannels, name) ? fresh : played).push_back(name);
    }
    // Assigned after the loop, because the loop still tests names against the old m_newChannels.
    m_playedChannels = played;
    m_newChannels = fresh;
    save();
}

// --- black list ---

void Player::addToBlackList(const std::string& word)
{
    // The newest word stands in front, so cutting the list to kBlackListSize drops the oldest ones
    // at the back. A word added twice takes two places.
    m_blackList.insert(m_blackList.begin(), word);
    if (m_blackList.size() > kBlackListSize)
        m_blackList.resize(kBlackListSize);
}

// Words are compared exactly, whereas deck names ignore ASCII case.
bool Player::isInBlackList(const std::string& word) const
{
    return std::find(m_blackList.begin(), m_blackList.end(), word) != m_blackList.end();
}

// Removes every copy of the word, since addToBlackList() does not filter repeats.
void Player::eraseBlackListByName(const std::string& word) { std::erase(m_blackList, word); }

void Player::eraseBlackList() { m_blackList.clear(); }

// --- shelf lists ---

const std::vector<SimpleChannel>& Player::channelArrayWithType(int type) const
{
    // The result is a reference, so an unknown type needs an empty list that outlives the call.
    static const std::vector<SimpleChannel> none;
    if (type < 0 || type >= TQChannelTypeCount)
        return none;
    return m_channelLists[static_cast<std::size_t>(type)];
}

int Player::getChannelsCount(int type) const { return static_cast<int>(channelArrayWithType(type).size()); }

namespace {
// Shared range check of the getters below. They turn null into "", 0 or false, so a price of 0 can
// also mean that the index was out of range.
const SimpleChannel* entryAt(const std::vector<SimpleChannel>& list, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}
} // namespace

std::string Player::getChannelName(int type, int index) const
{
    const SimpleChannel* entry = entryAt(channelArrayWithType(type), index);
    return entry ? entry->name : std::string();
}

int Player::getChannelPrice(int type, int index) const
{
    const SimpleChannel* entry = entryAt(channelArrayWithType(type), index);
    return entry ? entry->price : 0;
}

std::string Player::getChannelCoverURL(int type, int index) const
{
    const SimpleChannel* entry = entryAt(channelArrayWithType(type), index);
    return entry ? entry->url : std::string();
}

std::string Player::getChannelCoverSize(int type, int index) const
{
    const SimpleChannel* entry = entryAt(channelArrayWithType(type), index);
    return entry ? entry->size : std::string();
}

bool Player::getChannelIsNew(int type, int index) const
{
    const SimpleChannel* entry = entryAt(channelArrayWithType(type), index);
    return entry && !entry->played;
}

// Rebuilds the shelf lists from nothing: table decks first, then announced online decks, then the
// sort, and the custom decks last. Entries are copies, so a change to the played, bought or custom
// decks shows after another call.
void Player::updateChannelsArray()
{
    for (std::vector<SimpleChannel>& list : m_channelLists)
        list.clear();
    const QMData* table = MetaData::shared()->getChannels();
    for (int i = 0; table && table->m_type == QMDataTypeArray && i < table->size(); ++i) {
        const QMData* deck = (*table)[i];
        SimpleChannel entry;
        entry.name = member(deck, "name") ? member(deck, "name")->asString() : "";
        entry.order = number(member(deck, "order"));
        entry.price = number(member(deck, "price"));
        entry.played = containsText(m_playedChannels, entry.name);
        const int tag = number(member(deck, "channelTag"));
        m_channelLists[TQChannelTypeAll].push_back(entry);

        // Owned and for-sale entries carry just name and order. In these two lists
        // getChannelPrice() therefore answers 0 and getChannelIsNew() answers true, whatever the
        // deck's own price and played state.
        SimpleChannel plain{entry.name, entry.order, 0, "", false, 0, ""};
        const bool owned = entry.price == -1 || containsText(m_boughtChannels, entry.name);
        m_channelLists[owned ? TQChannelTypeOwned : TQChannelTypeForSale].push_back(plain);

        // The first match wins, so a deck joins at most one group and the order of the numbers
        // matters: "成语大全" is named in group 4, but with tag 3 it lands in group 3, which is tried
        // earlier.
        for (int group : {1, 3, 4, 2, 5}) {
            if (containsText(kGroupNames[group], entry.name) || tag == group) {
                m_channelLists[static_cast<std::size_t>(group)].push_back(entry);
                break;
            }
        }
    }
    if (m_onlineDecks && m_onlineDecks->hasNewResourcesVersion()) {
        const std::string size = m_onlineDecks->packageSize();
        for (const OnlineDeck& deck : m_onlineDecks->newCards()) {
            // Online decks have no price, order or played state yet. They share one size text, the
            // one given for the whole package.
            SimpleChannel entry{deck.name, 0, 0, size, false, 1, deck.url};
            m_channelLists[TQChannelTypeAll].push_back(entry);
            // A tag outside 1 to 6 leaves the deck in the full list alone and keeps the index
            // within m_channelLists.
            if (deck.channelTag >= 1 && deck.channelTag <= 6)
                m_channelLists[static_cast<std::size_t>(deck.channelTag)].push_back(entry);
        }
    }
    // Online decks come first, then lower prices, then unplayed before played, then the table's
    // order number. A deck at -1 thus stands before one at 6, even when it has been played and the
    // other has not.
    auto before = [](const SimpleChannel& a, const SimpleChannel& b) {
        if (a.online != b.online)
            return a.online > b.online;
        if (a.price != b.price)
            return a.price < b.price;
        if (a.played != b.played)
            return !a.played;
        return a.order < b.order;
    };
    // The sort is stable, so decks equal in all four points keep the order in which they were
    // added.
    for (int type = TQChannelTypeAll; type <= TQChannelTypeForSale; ++type)
        std::stable_sort(m_channelLists[static_cast<std::size_t>(type)].begin(),
                         m_channelLists[static_cast<std::size_t>(type)].end(), before);
    // Added after the sort and in deck order, so a position in this list is also the index
    // getCustomCardAtIndex() expects.
    for (std::size_t i = 0; i < m_customCards.size(); ++i)
        m_channelLists[TQChannelTypeCustom].push_back({m_customCards[i].name, static_cast<int>(i), 0, "", false, 0, ""});
}

void Player::reloadNewChannelsData()
{
    MetaData::shared()->reload();
    updateChannelsArray();
}

// --- custom decks ---

std::string Player::customCardsDirectory() { return writablePath() + "res/dynamic/custom_cards/"; }

// The names come from a file on the device: each must stay inside the deck
// folder and must not stand for the lookup file itself.
bool Player::isCustomCardFileName(const std::string& name)
{
    return QMResource::isSafeFileName(name) && name != kLookupFile;
}

// Reads the list of file names, then one deck for each name, so that m_customCards[i] belongs to
// m_customCardFiles[i]. Both lists are appended to without being cleared, so they should be empty
// at the call. The custom shelf shows the decks after the next updateChannelsArray().
void Player::loadCustomCardsAndFiles()
{
    const std::string key = getKeyForTEA();
    const std::string directory = customCardsDirectory();
    Json::Value lookup;
    if (JsonText::parse(readDeciphered(directory + kLookupFile, key), lookup)) {
        const Json::Value& names = JsonText::member(lookup, "customCards");
        if (names.isArray()) {
            for (const Json::Value& name : names) {
                const std::string file = JsonText::asText(name);
                if (isCustomCardFileName(file))
                    m_customCardFiles.push_back(file);
                else
                    engine::log("custom deck file name refused: %s", file.c_str());
            }
        }
    }
    for (const std::string& name : m_customCardFiles) {
        const std::string path = directory + name;
        std::string text;
        if (pathExists(path)) {
            text = readDeciphered(path, key);
        } else {
            text = kDefaultCustomDeck;
            // Stored right away, so a listed deck has a file from now on; a failed write is not
            // reported, and the default deck is used in memory all the same.
            writeEnciphered(path, text, key);
        }
        Card card;
        // An unreadable deck stays as an empty one, so the decks keep the
        // places of their files.
        if (!card.initWithJson(text))
            engine::log("custom deck %s unreadable", name.c_str());
        m_customCards.push_back(card);
    }
}

// The pointer leads into the vector, so it is valid only until decks are added or removed. Changes
// made through it, such as the shuffle in PlayRound::newRound(), alter the deck that
// saveCustomCards() writes.
Card* Player::getCustomCardAtIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_customCards.size())
        return nullptr;
    return &m_customCards[static_cast<std::size_t>(index)];
}

// Goes together with removeCustomCardAtIndex() for the same index. With files a, b, c, removing
// just the first name would have deck 0 saved into b. The file itself stays on disk.
void Player::removeCustomCardFilesAtIndex(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_customCardFiles.size())
        m_customCardFiles.erase(m_customCardFiles.begin() + index);
}

void Player::removeCustomCardAtIndex(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_customCards.size())
        m_customCards.erase(m_customCards.begin() + index);
}

bool Player::saveCustomCardFiles()
{
    Json::Value root(Json::objectValue);
    Json::Value names(Json::arrayValue);
    for (const std::string& name : m_customCardFiles)
        names.append(name);
    root["customCards"] = names;
    return writeEnciphered(customCardsDirectory() + kLookupFile, JsonText::styled(root), getKeyForTEA());
}

// Writes deck i to file name i. It stops at the first deck that has no usable name or can't be
// written; decks before it are already stored by then.
bool Player::saveCustomCards()
{
    const std::string key = getKeyForTEA();
    const std::string directory = customCardsDirectory();
    for (std::size_t i = 0; i < m_customCards.size(); ++i) {
        if (i >= m_customCardFiles.size() || !isCustomCardFileName(m_customCardFiles[i]) ||
            !writeEnciphered(directory + m_customCardFiles[i], m_customCards[i].toJson(), key))
            return false;
    }
    return true;
}

// The name list goes first, and the decks are skipped when it fails. A listed deck without a file
// gets default content at the next load, while an unlisted file would not be looked for.
bool Player::saveCustomCardsAndFiles() { return saveCustomCardFiles() && saveCustomCards(); }

// --- saved-video records ---

std::string Player::videoInfoFilePath() { return writablePath() + "videoInfo/information.json"; }

// Adds one record by reading the whole document, appending and writing it back. Content of the
// wrong shape is first copied to a ".bad" file, and a new document is begun.
bool Player::appendVideoRecord(const Json::Value& record)
{
    const std::string w = writablePath();
    if (!utils::createDirectory(w + "videoInfo/"))
        return false;
    const std::string path = videoInfoFilePath();
    Json::Value root(Json::objectValue);
    std::string text;
    // An empty file is a normal state, because generateVideoInfoVec() creates one; it starts a new
    // document without a backup.
    if (pathExists(path) && utils::readFile(path, "rb", text) && !text.empty()) {
        Json::Value parsed;
        // "videoInfo" may be absent or an array. Any other type would make the append() below
        // fail, so such a document is not used.
        const bool usable = JsonText::parse(text, parsed) && parsed.isObject() &&
                            (JsonText::member(parsed, "videoInfo").isNull() ||
                             JsonText::member(parsed, "videoInfo").isArray());
        if (usable) {
            root = parsed;
        } else if (!utils::writeFile(path + ".bad", "wb", text)) {
            // Without a backup the old records would be lost: leave the file.
            return false;
        }
    }
    // append() turns a missing member into an array, so a new document needs no setup.
    root["videoInfo"].append(record);
    return utils::writeFile(path, "wb", JsonText::styled(root));
}

bool Player::saveVideoInfo(const VideoInfo& info)
{
    Json::Value record(Json::objectValue);
    record["channel"] = info.channel;
    record["date"] = info.date;
    record["shareUrl"] = info.shareUrl;
    record["videoUrl"] = info.videoUrl;
    record["hasUpload"] = info.hasUpload;
    record["hasShared"] = info.hasShared;
    record["iCorrectCnt"] = info.iCorrectCnt;
    record["hasOpened"] = info.hasOpened;
    Json::Value slices(Json::arrayValue);
    // sliceUrl is a pointer and may be null; the record then gets an empty array.
    if (info.sliceUrl) {
        for (const std::string& url : *info.sliceUrl)
            slices.append(url);
    }
    record["sliceUrl"] = slices;

    const std::string w = writablePath();
    const bool timesFolder = utils::createDirectory(w + "VideoTime");
    // The millisecond clock gives each video its own file name. It is kept relative to the
    // writable path, so a reader has to put that path in front.
    const std::string name = "VideoTime/" + std::to_string(QMGetCurrentTimeMS());
    const std::string source =
        m_wordTimePath ? m_wordTimePath() : engine::FileUtils::getInstance()->getExternalStoragePath() + "tumblequiz_slice";
    if (timesFolder && pathExists(source)) {
        // The word times are parsed and written out again instead of copied as bytes, so a source
        // that can't be parsed produces no file.
        if (QMData* times = QMDataLoadFromFile(source)) {
            QMDataDumpToFile(w + name, times);
            times->release();
        }
    }
    // Recorded whether or not the times were copied, so the file it names may be missing.
    record["videoTimeFilePath"] = name;
    return appendVideoRecord(record);
}

bool Player::saveVideoInfo(const std::string& channel, const std::string& date, const std::string& videoUrl,
                           int correctCount)
{
    // This shorter form leaves out "sliceUrl" and "videoTimeFilePath"; videoInfoFrom() copes with
    // their absence.
    Json::Value record(Json::objectValue);
    record["channel"] = channel;
    record["date"] = date;
    record["shareUrl"] = "";
    record["videoUrl"] = videoUrl;
    record["hasUpload"] = false;
    record["hasShared"] = false;
    record["iCorrectCnt"] = correctCount;
    record["hasOpened"] = false;
    return appendVideoRecord(record);
}

// Builds the list aside and swaps it in at the end, so a missing or unreadable file gives an empty
// list, not a null one. Records saved later appear after another call.
void Player::generateVideoInfoVec()
{
    auto list = std::make_unique<std::vector<VideoInfo>>();
    const std::string path = videoInfoFilePath();
    std::string text;
    if (!pathExists(path)) {
        // Leaves an empty file for the next call to read, which appendVideoRecord() accepts as a
        // document without records.
        if (utils::createDirectory(writablePath() + "videoInfo/"))
            utils::writeFile(path, "wb", std::string());
    } else if (utils::readFile(path, "rb", text)) {
        Json::Value root;
        if (JsonText::parse(text, root)) {
            const Json::Value& records = JsonText::member(root, "videoInfo");
            if (records.isArray()) {
                for (const Json::Value& record : records)
                    list->push_back(videoInfoFrom(record));
            }
        }
    }
    m_videoInfo = std::move(list);
}
