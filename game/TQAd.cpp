/*
 * Keeps a table of sponsored words per deck, refreshes it from the server and picks the word a
 * round may show. Creation loads the cached table and requests a new one; then updateAD starts one
 * picture download, and that download's handler calls updateAD again until no picture is waiting.
 * All steps work on the same m_data tree, where a word's state tells whether its picture is usable
 * and its current flag whose turn it is. A round must fetch the due word before marking it shown,
 * because marking ends the deck's offer for the day.
 */
#include "game/TQAd.h"

#include "game/PlayRound.h"
#include "game/TQAdWordSource.h"
#include "game/TimeManager.h"

#include "framework/QMData.h"
#include "framework/QMFunctions.h"
#include "framework/QMHttp.h"
#include "framework/QMResource.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/Image.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

TQAd* g_ad = nullptr;

constexpr int kTimeoutSeconds = 10;
constexpr const char* kVersion = "version";
constexpr const char* kNoAd = "错误！没有广告";

const QMData* member(const QMData* object, const char* key)
{
    // A null object, a non-dict, a missing key and a stored null all give null, so callers have a
    // single case to test.
    if (!object || object->m_type != QMDataTypeDict)
        return nullptr;
    const QMData* value = (*object)[std::string(key)];
    return value && value->m_type != QMDataTypeNull ? value : nullptr;
}

int intOf(const QMData* object, const char* key)
{
    const QMData* value = member(object, key);
    // Numbers and bools are both read from m_int. Other types give 0, even a text such as "2".
    return value && (value->m_type == QMDataTypeNumber || value->m_type == QMDataTypeBool) ? value->m_int : 0;
}

bool boolOf(const QMData* object, const char* key) { return intOf(object, key) != 0; }

std::string textOf(const QMData* object, const char* key)
{
    const QMData* value = member(object, key);
    return value ? value->asString() : "";
}

// Writes in place, so the key keeps its position in the word.
void setValue(QMData* object, const char* key, const QMData& value) { *(*object)[std::string(key)] = value; }
void setInt(QMData* object, const char* key, int value) { setValue(object, key, QMData(static_cast<std::int32_t>(value))); }
void setBool(QMData* object, const char* key, bool value) { setValue(object, key, QMData(value)); }

std::string serverAddress(const std::string& path)
{
    // The path has no leading slash, so the configured address must end with one.
    return engine::Settings::shared().getString("gameWebServer") + path;
}

// Each segment escaped on its own, so a name with spaces or other letters
// still makes a valid address.
std::string escapedName(const std::string& name)
{
    std::string escaped;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = name.find('/', start);
        // At the last segment slash is npos, which makes the count so large that substr takes the
        // whole rest.
        escaped += QMUrlEncode(name.substr(start, slash - start).c_str());
        if (slash == std::string::npos)
            return escaped;
        escaped += '/';
        start = slash + 1;
    }
}

// One part of "a.b.c": the leading digits, clamped, then the rest after a dot.
long long versionPart(const char*& text)
{
    long long value = 0;
    bool any = false;
    while (*text >= '0' && *text <= '9') {
        any = true;
        // Further digits are skipped once the value reaches 1000000000, so a part has at most ten
        // digits and the sum in versionNumber cannot overflow.
        if (value < 1000000000LL)
            value = value * 10 + (*text - '0');
        ++text;
    }
    if (any && *text == '.')
        ++text;
    else if (!any)
        text = "";
    // Without leading digits the text is set to empty, so the later parts read as 0 too: "1.x.3"
    // counts as 1.0.0.
    return value;
}

long long versionNumber(const std::string& version)
{
    const char* text = version.c_str();
    long long major = versionPart(text);
    long long minor = versionPart(text);
    long long patch = versionPart(text);
    // "1.2.3" becomes 1002003, and "1.10" (1010000) ranks above "1.9" (1009000), which a text
    // comparison would get wrong. Minor and patch have room for three digits each.
    return major * 1000000 + minor * 1000 + patch;
}

} // namespace

TQAd* TQAd::shared()
{
    if (!g_ad) {
        g_ad = new TQAd();
        (void)g_ad->init(); // always succeeds: nothing in it can fail
    }
    return g_ad;
}

TQAd* TQAd::peek() { return g_ad; }

void TQAd::destroyInstance()
{
    // The pointer is cleared first, so peek answers null during the teardown.
    TQAd* ad = std::exchange(g_ad, nullptr);
    if (!ad)
        return;
    PlayRound* round = PlayRound::shared();
    // A source that someone else has set meanwhile stays in place.
    if (round->getSponsoredWordSource() == TQAdWordSource::shared())
        round->setSponsoredWordSource(nullptr);
    ad->release();
}

TQAd::~TQAd()
{
    // The HTTP service holds this object as the target of its callbacks, so it must forget it
    // before the memory goes.
    QMHttp::shared()->unregisterTarget(this);
    if (g_ad == this)
        g_ad = nullptr;
}

bool TQAd::init()
{
    // The keys come first because refreshFailAdData checks words against them. The cached table is
    // loaded before the request, so rounds can use it while the answer is under way.
    m_requiredKeys = {"word", "img", "state", "current", "connect_times", "day_shown"};
    loadDeviceData();
    refreshFailAdData();
    PlayRound::shared()->setSponsoredWordSource(TQAdWordSource::shared());
    updateData();
    return true;
}

// --- the cache file ---

void TQAd::loadDeviceData()
{
    // Dropped up front, so a missing or unusable file leaves no table rather than the previous
    // one.
    m_data.reset();
    QMData* table = QMDataLoadFromFile(QMResource::shared()->getCacheFilePath(kDataFile));
    if (table && table->m_type != QMDataTypeDict) {
        table->release();
        table = nullptr;
    }
    // adopt takes over the reference that loading returned, without adding another.
    m_data = engine::RefPtr<QMData>::adopt(table);
}

bool TQAd::saveDeviceData()
{
    if (!m_data)
        return false;
    return QMDataDumpToFile(QMResource::shared()->getCacheFilePath(kDataFile), m_data);
}

// --- the table ---

std::vector<QMData*> TQAd::deckMembers(QMData* table)
{
    std::vector<QMData*> decks;
    if (!table || table->m_type != QMDataTypeDict || !table->m_dict)
        return decks;
    for (const auto& entry : *table->m_dict) {
        // The version sits beside the decks in the same dict and is no deck; its case is ignored.
        if (strcasecmp(entry.key.c_str(), kVersion) == 0)
            continue;
        auto* words = dynamic_cast<QMData*>(entry.object);
        if (words && words->m_type == QMDataTypeArray)
            decks.push_back(words);
    }
    return decks;
}

bool TQAd::checkAdData(const QMData* word) const
{
    if (!word || word->m_type != QMDataTypeDict)
        return false;
    for (const std::string& key : m_requiredKeys) {
        const QMData* value = member(word, key.c_str());
        // An empty text counts as missing, while a 0 or false is a valid value.
        if (!value || (value->m_type == QMDataTypeString && value->size() == 0))
            return false;
    }
    const QMData* text = member(word, "word");
    const QMData* img = member(word, "img");
    // The picture name becomes a file name: it must stay in the cache.
    return text->m_type == QMDataTypeString && img->m_type == QMDataTypeString &&
           QMResource::isSafeFileName(img->asString());
}

void TQAd::initData()
{
    // Any day but today lets a word be shown at once. On 1 January 2024 this is 124000 - 1 =
    // 123999, no real day but still different from today.
    const int yesterday = dayOfTheYear() - 1;
    for (QMData* words : deckMembers(m_data)) {
        for (int i = 0; i < words->size(); ++i) {
            QMData* word = (*words)[i];
            // checkAdData is not used here, since it demands the very fields that are filled in
            // below.
            if (!word || word->m_type != QMDataTypeDict)
                continue;
            setInt(word, "state", TQAdStateToFetch);
            setInt(word, "connect_times", 0);
            // The first word starts with the turn, so a deck has one current word.
            setBool(word, "current", i == 0);
            setInt(word, "day_shown", yesterday);
        }
    }
}

// Runs once per start: a picture given up in an earlier run gets a full set of attempts again,
// while ready pictures are not fetched twice.
void TQAd::refreshFailAdData()
{
    for (QMData* words : deckMembers(m_data)) {
        for (int i = 0; i < words->size(); ++i) {
            QMData* word = (*words)[i];
            if (checkAdData(word) && intOf(word, "state") == TQAdStateGivenUp) {
                setInt(word, "connect_times", 0);
                setInt(word, "state", TQAdStateToFetch);
            }
        }
    }
}

void TQAd::setADState(const std::string& img, int state)
{
    for (QMData* words : deckMembers(m_data)) {
        for (int i = 0; i < words->size(); ++i) {
            QMData* word = (*words)[i];
            // Words may share a picture, so every match in every deck changes with the one
            // download.
            if (checkAdData(word) && strcasecmp(textOf(word, "img").c_str(), img.c_str()) == 0)
                setInt(word, "state", state);
        }
    }
}

long long TQAd::compareDataVersion(const std::string& older, const std::string& newer)
{
    return versionNumber(newer) - versionNumber(older);
}

// --- the server ---

void TQAd::updateData()
{
    QMHttp::shared()->http(serverAddress("ad/data_ad").c_str(), nullptr, this,
                           qmhttp_selector(TQAd::onUpdateDataHandled), nullptr, true, false, kTimeoutSeconds);
}

void TQAd::onUpdateDataHandled(QMHttpStatus status, const char* body, int length, void*)
{
    if (status == QMHttpStatusDone) {
        // The body comes with a length, so it is copied into a string to get a terminated text for
        // the parser.
        QMData* reply = QMDataLoad(std::string(body, static_cast<std::size_t>(length)).c_str());
        const QMData* version = member(reply, kVersion);
        if (!version || version->m_type != QMDataTypeString) {
            if (reply)
                reply->release();
            return;
        }
        const QMData* cached = member(m_data, kVersion);
        // Only a greater version replaces the table, as that resets states, turns and shown days.
        // Cached 1.2.0 against 1.3.0 gives 1000 and is replaced; an equal version gives 0 and
        // keeps the progress.
        if (!cached || cached->m_type != QMDataTypeString ||
            compareDataVersion(cached->asString(), version->asString()) > 0) {
            // The table now owns the reply, so this branch must not release it; cached pointed
            // into the old table and is no longer valid.
            m_data = engine::RefPtr<QMData>::adopt(reply);
            initData();
        } else {
            reply->release();
        }
    }
    // Also reached when the request failed, so a cached table still gets its pictures.
    if (m_data) {
        saveDeviceData();
        updateAD();
    }
}

// Starts at most one download per call and relies on onUpdateImgHandled to call it again.
void TQAd::updateAD()
{
    for (QMData* words : deckMembers(m_data)) {
        for (int i = 0; i < words->size(); ++i) {
            QMData* word = (*words)[i];
            if (!checkAdData(word))
                continue;
            int state = intOf(word, "state");
            // Only a picture still waiting is given up: a ready one that
            // needed its third attempt stays ready.
            if (state == TQAdStateToFetch && intOf(word, "connect_times") >= kMostAttempts) {
                setInt(word, "state", TQAdStateGivenUp);
                state = TQAdStateGivenUp;
            }
            if (state == TQAdStateToFetch) {
                // Counted before the request, so a failure needs no bookkeeping. The count goes 0,
                // 1, 2, 3 over three requests; the next pass finds 3 and gives the word up, then
                // looks at the following one.
                setInt(word, "connect_times", intOf(word, "connect_times") + 1);
                updateImg(textOf(word, "img"));
                return;
            }
        }
    }
}

void TQAd::updateImg(const std::string& name)
{
    m_pendingImg = name;
    QMHttp::shared()->http(serverAddress("ad/img/" + escapedName(name)).c_str(), nullptr, this,
                           qmhttp_selector(TQAd::onUpdateImgHandled), nullptr, true, false, kTimeoutSeconds);
}

void TQAd::onUpdateImgHandled(QMHttpStatus status, const char* body, int length, void*)
{
    // Taken out before updateAD below, which may store the name of the next picture there.
    std::string name = std::exchange(m_pendingImg, std::string());
    if (status == QMHttpStatusDone && length > 0 && QMResource::isSafeFileName(name)) {
        // Only a picture is ever written into the cache.
        engine::RefPtr<engine::Image> picture(new engine::Image());
        // The RefPtr holds its own reference, so the one from new is given back and the image goes
        // at the end of the scope.
        picture->release();
        if (picture->initWithImageData(reinterpret_cast<const unsigned char*>(body), static_cast<std::size_t>(length))) {
            std::string path = QMResource::shared()->getCacheFilePath(name.c_str());
            // The state becomes ready only after the written file has been read back as a picture,
            // so a partial write stays waiting.
            if (engine::FileUtils::getInstance()->createDirectories(QMGetDirectoryFromPath(path.c_str()))
                && QMFileWrite(path.c_str(), body, static_cast<std::size_t>(length)) && pictureLoads(name)) {
                setADState(name, TQAdStateReady);
                saveDeviceData();
            }
        } else {
            engine::log("TQAd: the picture %s is no picture", name.c_str());
        }
    }
    // Runs after success and failure alike: it retries the same picture or moves on to the next.
    updateAD();
}

// --- the rounds ---

bool TQAd::pictureLoads(const std::string& name)
{
    engine::RefPtr<engine::Image> picture(new engine::Image());
    picture->release();
    return picture->initWithImageFile(QMResource::shared()->getCacheFilePath(name.c_str()));
}

QMData* TQAd::wordsOf(const std::string& deckName) const
{
    if (!m_data || strcasecmp(deckName.c_str(), kVersion) == 0)
        return nullptr;
    // member takes and returns const, but the setters need to change words of this table.
    auto* words = const_cast<QMData*>(member(m_data, deckName.c_str()));
    return words && words->m_type == QMDataTypeArray ? words : nullptr;
}

int TQAd::dueWord(const std::string& deckName) const
{
    QMData* words = wordsOf(deckName);
    if (!words)
        return -1;
    for (int i = 0; i < words->size(); ++i) {
        const QMData* word = (*words)[i];
        // The picture is loaded again although the state says ready, because the cached file may
        // have gone since.
        if (!checkAdData(word) || !boolOf(word, "current") || intOf(word, "state") != TQAdStateReady ||
            !pictureLoads(textOf(word, "img")))
            continue;
        // The day is checked over the whole deck, not just for this word, which may have received
        // its turn only today.
        return shownToday(words) ? -1 : i;
    }
    return -1;
}

bool TQAd::shownToday(const QMData* words) const
{
    // The turn passes as soon as a word was shown; the next word must wait
    // for the next day all the same.
    const int today = dayOfTheYear();
    for (int i = 0; i < words->size(); ++i) {
        const QMData* word = (*words)[i];
        if (checkAdData(word) && intOf(word, "day_shown") == today)
            return true;
    }
    return false;
}

bool TQAd::HasAdOfChannel(const std::string& deckName) { return dueWord(deckName) >= 0; }

Question TQAd::currentAdOfChannel(const std::string& deckName)
{
    int due = dueWord(deckName);
    if (due < 0)
        return Question(kNoAd, "", "");
    // A due index implies that wordsOf finds the deck, so the result cannot be null here.
    const QMData* word = (*wordsOf(deckName))[due];
    Question question(textOf(word, "word"), "", textOf(word, "img"));
    question.isAd = true;
    return question;
}

void TQAd::setAdShowedOfChannel(const std::string& deckName)
{
    // Must be found before day_shown is written: afterwards shownToday makes dueWord answer -1.
    // For the same reason a second call on the same day changes nothing.
    int shown = dueWord(deckName);
    if (shown < 0)
        return;
    QMData* words = wordsOf(deckName);
    QMData* word = (*words)[shown];
    setBool(word, "current", false);
    setInt(word, "day_shown", dayOfTheYear());
    // Wraps around: after index 2 of 3 words comes 0. A single word is its own successor and gets
    // the turn back below.
    int next = shown + 1 < words->size() ? shown + 1 : 0;
    QMData* following = (*words)[next];
    if (checkAdData(following) && intOf(following, "state") == TQAdStateReady)
        setBool(following, "current", true);
    else
        setBool(word, "current", true);
    saveDeviceData();
}

int TQAd::dayOfTheYear()
{
    // Milliseconds to seconds, as localtime_r expects.
    std::time_t seconds = static_cast<std::time_t>(TimeManager::getCurrentTime() / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The year is part of the number, so the same day in two years differs: 1 March 2024 is 124 *
    // 1000 + 60 = 124060.
    return local.tm_year * 1000 + local.tm_yday;
}
