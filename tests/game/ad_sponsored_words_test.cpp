/*
 * Runs the sponsored-word singleton TQAd against a loopback HTTP server, with frames drawn by hand
 * and a clock set by each test. A test gives the server a table, starts TQAd and calls settle()
 * with the total number of requests expected so far, then checks the table's fields, the cache
 * files and the word that is due. Since settle() demands the exact total, a superfluous download
 * fails a test as surely as a missing one. The server answers on its own thread, so its state is
 * kept under a mutex.
 */
#include "game_support.h"

#include "framework/http_test_server.h"

#include "game/TQAd.h"
#include "game/TQAdWordSource.h"

#include "framework/QMAsync.h"
#include "framework/QMHttp.h"
#include "engine/render/Image.h"

#include <curl/curl.h>

#include <map>
#include <mutex>

using gametest::GameTest;
using gametest::utcMs;

namespace {

constexpr const char* kDeck = "动物世界";
constexpr const char* kOtherDeck = "电影";

// Encodes a 2x2 RGBA picture, four bytes to a pixel, by saving it to a temporary file and reading
// that back. The result is kept in a static, so every later call returns the same bytes and they
// can be compared with a downloaded file.
std::string pngBytes()
{
    static const std::string bytes = [] {
        const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        engine::RefPtr<engine::Image> image(new engine::Image());
        // The RefPtr holds its own reference; this gives up the one that came with new, so the
        // picture is freed when the pointer goes out of scope.
        image->release();
        EXPECT_TRUE(image->initWithRawData(rgba, 2, 2, false));
        // The process id keeps test processes that run at the same time from sharing the file.
        std::string path = "/tmp/tq_ad_test_" + std::to_string(::getpid()) + ".png";
        image->saveToFile(path);
        std::string data = gametest::readBytes(path);
        ::unlink(path.c_str());
        return data;
    }();
    return bytes;
}

// The game web server's sponsored-word endpoints on loopback.
class AdServer {
public:
    AdServer()
    {
        m_server.server().Get("/ad/data_ad", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counted before the outcome is known, so failed requests are part of the totals that
            // settle() compares.
            ++m_hits["data_ad"];
            if (m_table.empty()) {
                res.status = 500;
                return;
            }
            res.set_content(m_table, "application/json");
        });
        m_server.server().Get(R"(/ad/img/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::string name = req.matches[1];
            // The count decides the answer: after failFirst(name, 2), hits 1 and 2 get a 404 and
            // hit 3 gets the picture. It is never reset, so the failures are spread over restarts
            // of TQAd too.
            int hit = ++m_hits[name];
            auto failures = m_failuresBeforeServing.find(name);
            if (failures != m_failuresBeforeServing.end() && hit <= failures->second) {
                res.status = 404;
                return;
            }
            // A name without a body of its own gets the standard picture, so tests need setBody()
            // only for unusual content.
            auto body = m_bodies.find(name);
            res.set_content(body != m_bodies.end() ? body->second : pngBytes(), "image/png");
        });
        // Not counted: the test's own marker in the request queue.
        m_server.server().Get("/probe", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        m_server.start();
    }
    std::string base() const { return m_server.url("/"); }
    // An empty string makes the table request fail with status 500, which is also the state before
    // the first call.
    void setTable(const std::string& json)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_table = json;
    }
    void failFirst(const std::string& name, int times)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failuresBeforeServing[name] = times;
    }
    void setBody(const std::string& name, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bodies[name] = body;
    }
    int hits(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_hits[name];
    }
    int totalHits()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int total = 0;
        for (const auto& [name, count] : m_hits)
            total += count;
        return total;
    }
    void release() { m_server.release(); }

private:
    httptest::LoopbackServer m_server;
    std::mutex m_mutex;
    std::string m_table;
    std::map<std::string, int> m_hits;
    std::map<std::string, int> m_failuresBeforeServing;
    std::map<std::string, std::string> m_bodies;
};

// Builds the reply's JSON text from ready-made deck fragments: table("1.0.0", "") gives
// {"version":"1.0.0"}. Nothing is escaped, so the arguments must not hold quotes or backslashes.
std::string table(const std::string& version, const std::string& decks)
{
    return R"({"version":")" + version + "\"" + (decks.empty() ? "" : "," + decks) + "}";
}

// Gives one deck as a member without outer braces, so that several can be joined with commas for
// table(): words("A", {{"B", "b.png"}}) gives "A":[{"word":"B","img":"b.png"}].
std::string words(const std::string& deck, std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::string json = "\"" + deck + "\":[";
    bool first = true;
    for (const auto& [word, img] : list) {
        json += std::string(first ? "" : ",") + R"({"word":")" + word + R"(","img":")" + img + "\"}";
        first = false;
    }
    return json + "]";
}

class SponsoredWordsTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        pngBytes(); // made here, not on the server's thread
        // A static, so that curl's global state is set up once per process and not once per test.
        static const bool curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        ASSERT_TRUE(curlReady);
        engine::Director::getInstance()->setNotificationNode(QMAsync::shared());
        // The settings are shared by the whole process, so the old address is kept for TearDown()
        // to put back. The new one must be in place before a test first calls TQAd::shared(),
        // which requests the table.
        m_savedServer = engine::Settings::shared().getString("gameWebServer");
        engine::Settings::shared().set("gameWebServer", m_server.base());
        setClock(2026, 3, 10, 12);
        QMHttp::shared()->start();
    }
    void TearDown() override
    {
        // TQAd goes first, while the request queue still exists; the queue is then stopped and
        // cleared, so that no request of this test is left for the next.
        TQAd::destroyInstance();
        m_server.release();
        QMHttp::shared()->stop();
        QMHttp::shared()->clear();
        engine::Settings::shared().set("gameWebServer", m_savedServer);
        GameTest::TearDown();
    }

    static void setClock(int year, int month, int day, int hour, int minute = 0)
    {
        engine::Director::getInstance()->setWallClockMs(utcMs(year, month, day, hour, minute));
    }
    static void frame() { engine::Director::getInstance()->drawFrame(1.0f / 60); }
    static bool frameUntil(const std::function<bool()>& done) { return httptest::waitFor(done, frame); }
    // Frames until the server has seen `hits` requests and their answers
    // were handled: a marker queued behind them comes back last. Then no
    // further request may have been made.
    void settle(int hits)
    {
        // The total runs from the start of the test, not from the last call: after settle(2), one
        // more expected request means settle(3). A failed ASSERT leaves only this function, and
        // the test's body goes on.
        ASSERT_TRUE(frameUntil([&] { return m_server.totalHits() >= hits; }));
        struct Probe : engine::Ref {
            bool done = false;
            // If the wait below times out, the probe is destroyed with its request still pending;
            // unregistering keeps a late answer from reaching a dead object.
            ~Probe() override { QMHttp::shared()->unregisterTarget(this); }
            void onDone(QMHttpStatus, const char*, int, void*) { done = true; }
        };
        engine::RefPtr<Probe> probe(new Probe());
        probe->release();
        QMHttp::shared()->http((m_server.base() + "probe").c_str(), nullptr, probe.get(),
                               qmhttp_selector(Probe::onDone), nullptr, true, false, 10);
        ASSERT_TRUE(frameUntil([&] { return probe->done; }));
        frame();
        // The wait above accepts more requests than expected; this is where a surplus one is
        // caught.
        EXPECT_EQ(m_server.totalHits(), hits);
    }

    static const QMData* word(const char* deck, int index)
    {
        const QMData* data = TQAd::shared()->getData();
        const QMData* list = data ? (*data)[std::string(deck)] : nullptr;
        return list ? (*list)[index] : nullptr;
    }
    // A missing deck, word or key gives -12345, so that it fails a comparison instead of passing
    // for a real 0.
    static int field(const char* deck, int index, const char* key)
    {
        const QMData* w = word(deck, index);
        const QMData* value = w ? (*w)[std::string(key)] : nullptr;
        return value ? value->m_int : -12345;
    }
    static std::string cachePath(const std::string& name) { return gametest::writable() + name; }
    // Stands for the next launch: memory is dropped, but the cache files stay, and the new
    // instance asks for the table again. Each restart therefore adds at least one request to the
    // total.
    void restartAd()
    {
        TQAd::destroyInstance();
        TQAd::shared();
    }

    AdServer m_server;
    std::string m_savedServer;
};

} // namespace

TEST_F(SponsoredWordsTest, FetchesTheTableAndEachSharedPictureOnceThenServesTheCurrentWord)
{
    m_server.setTable(table("1.0.0", words(kDeck, {{"可乐", "cola.png"}, {"雪碧", "lemon.png"}}) + "," +
                                         words(kOtherDeck, {{"汽水", "cola.png"}})));
    TQAd::shared();
    settle(3); // the table, then cola.png and lemon.png one after the other

    EXPECT_EQ(m_server.hits("cola.png"), 1) << "two decks naming one picture share one download";
    EXPECT_EQ(m_server.hits("lemon.png"), 1);
    EXPECT_EQ(gametest::readBytes(cachePath("cola.png")), pngBytes());
    for (auto [deck, index] : {std::pair{kDeck, 0}, {kDeck, 1}, {kOtherDeck, 0}})
        EXPECT_EQ(field(deck, index, "state"), TQAdStateReady) << deck << index;
    // One word of a deck holds the turn, marked by current being 1; in a new table it is the
    // first.
    EXPECT_EQ(field(kDeck, 0, "current"), 1);
    EXPECT_EQ(field(kDeck, 1, "current"), 0);
    // A new word is dated one day back, so it counts as not yet shown today and is due at once.
    EXPECT_EQ(field(kDeck, 0, "day_shown"), TQAd::dayOfTheYear() - 1);

    EXPECT_TRUE(TQAd::shared()->HasAdOfChannel(kDeck));
    EXPECT_TRUE(TQAd::shared()->HasAdOfChannel(kOtherDeck));
    EXPECT_FALSE(TQAd::shared()->HasAdOfChannel("没有的题卡"));
    Question ad = TQAd::shared()->currentAdOfChannel(kDeck);
    EXPECT_EQ(ad.word, "可乐");
    EXPECT_EQ(ad.image, "cola.png");
    EXPECT_EQ(ad.remark, "");
    EXPECT_TRUE(ad.isAd);
    Question none = TQAd::shared()->currentAdOfChannel("没有的题卡");
    EXPECT_EQ(none.word, "错误！没有广告");
    EXPECT_FALSE(none.isAd);

    // The cache file holds the same table as plain JSON text.
    QMData* saved = QMDataLoadFromFile(cachePath("ad_data"));
    ASSERT_NE(saved, nullptr);
    // Both sides are dumped to text, so this also covers the state and turn fields that TQAd adds
    // to the server's table.
    EXPECT_STREQ(QMDataDump(saved), QMDataDump(TQAd::shared()->getData()));
    saved->release();
}

TEST_F(SponsoredWordsTest, CachedTableServesTheNextLaunchWhenTheServerFails)
{
    m_server.setTable(table("1.0.0", words(kDeck, {{"可乐", "cola.png"}})));
    TQAd::shared();
    settle(2);

    m_server.setTable("");
    restartAd();
    // The picture is not fetched again, since the cached table and file already make the word
    // ready.
    settle(3); // only the failed table request
    EXPECT_TRUE(TQAd::shared()->HasAdOfChannel(kDeck));
    EXPECT_EQ(TQAd::shared()->currentAdOfChannel(kDeck).word, "可乐");
}

TEST_F(SponsoredWordsTest, OnlyANewerVersionReplacesTheCachedTable)
{
    m_server.setTable(table("1.10.0", words(kDeck, {{"可乐", "cola.png"}})));
    TQAd::shared();
    settle(2);

    struct Case {
        const char* version;
        // Compared as text, "1.2.0" would be greater than "1.10.0"; the first case shows that the
        // parts are compared as numbers.
        bool replaces;
    } const cases[] = {{"1.2.0", false}, {"1.10.0", false}, {"1.10.1", true}};
    int hits = 2;
    for (const Case& c : cases) {
        // The word is the version itself, so the word shown tells which table is in use.
        m_server.setTable(table(c.version, words(kDeck, {{c.version, "new.png"}})));
        restartAd();
        // A refused table costs its own request only, an accepted one also fetches new.png: the
        // totals are 3, 4 and then 6.
        hits += c.replaces ? 2 : 1;
        settle(hits);
        Question ad = TQAd::shared()->currentAdOfChannel(kDeck);
        EXPECT_EQ(ad.word, c.replaces ? c.version : "可乐") << c.version;
    }
    // The result is positive when the second version is the newer one, and a missing part counts
    // as 0.
    EXPECT_GT(TQAd::compareDataVersion("1.10.0", "1.10.1"), 0);
    EXPECT_LT(TQAd::compareDataVersion("1.10.0", "1.2.0"), 0);
    EXPECT_EQ(TQAd::compareDataVersion("1.2", "1.2.0"), 0);
    EXPECT_GT(TQAd::compareDataVersion("1.0.0", "99999999999.0.0"), 0) << "huge parts must not overflow";
}

TEST_F(SponsoredWordsTest, UnusableRepliesWriteNothing)
{
    // In turn: no JSON at all, no "version" key, a version that is not a string, and a list in
    // place of the object. All arrive with a successful status, so only their content can rule
    // them out.
    for (const char* reply : {"not json", R"({"ver":"1.0.0"})", R"({"version":3})", "[1,2]"}) {
        m_server.setTable(reply);
        int before = m_server.totalHits();
        restartAd();
        settle(before + 1);
        EXPECT_EQ(TQAd::shared()->getData(), nullptr) << reply;
        EXPECT_FALSE(gametest::exists(cachePath("ad_data"))) << reply;
    }
}

TEST_F(SponsoredWordsTest, APictureIsTriedThreeTimesPerLaunch)
{
    m_server.setTable(table("1.0.0", words(kDeck, {{"可乐", "cola.png"}})));
    m_server.failFirst("cola.png", 3);
    TQAd::shared();
    // One request for the table and three for the picture.
    settle(4);
    EXPECT_EQ(m_server.hits("cola.png"), 3);
    EXPECT_EQ(field(kDeck, 0, "state"), TQAdStateGivenUp);
    EXPECT_FALSE(TQAd::shared()->HasAdOfChannel(kDeck)) << "nothing until the next launch";

    // The next launch gives it a new chance, and this time it arrives.
    restartAd();
    // The table again and the picture's fourth request, the first that the server does not fail.
    // The version is unchanged, so the retry comes from the restart and not from a new table.
    settle(6);
    EXPECT_EQ(field(kDeck, 0, "state"), TQAdStateReady);
    EXPECT_EQ(field(kDeck, 0, "connect_times"), 1);
    EXPECT_TRUE(TQAd::shared()->HasAdOfChannel(kDeck));
}

TEST_F(SponsoredWordsTest, APictureThatArrivedOnTheThirdAttemptStaysReady)
{
    m_server.setTable(table("1.0.0", words(kDeck, {{"可乐", "cola.png"}})));
    m_server.failFirst("cola.png", 2);
    TQAd::shared();
    settle(4);
    ASSERT_EQ(field(kDeck, 0, "state"), TQAdStateReady);
    ASSERT_EQ(field(kDeck, 0, "connect_times"), 3);

    // The attempts are already at the limit of three. Refreshing must not take that for failure,
    // nor fetch the picture again: only the table request is added.
    TQAd::shared()->updateData();
    settle(5);
    EXPECT_EQ(field(kDeck, 0, "state"), TQAdStateReady);
    EXPECT_TRUE(TQAd::shared()->HasAdOfChannel(kDeck));
}

TEST_F(SponsoredWordsTest, PictureNamesStayInTheCacheAndOnlyPicturesAreWritten)
{
    // Served with a picture's content type and a good status, so that only the bytes show it is
    // none.
    m_server.setBody("notes.png", "this is not a picture");
    m_server.setTable(table("1.0.0", words(kDeck, {{"逃出", "../escape.png"}, {"绝对", "/tmp/abs.png"}}) + "," +
                                         words(kOtherDeck, {{"空格", "a b.png"}}) + "," +
                                         words("文字", {{"文字", "notes.png"}})));
    TQAd::shared();
    // The unsafe names are never asked for; the text is tried three times
    // and never written.
    settle(5);
    EXPECT_EQ(m_server.hits("notes.png"), 3);
    EXPECT_EQ(m_server.hits("a b.png"), 1) << "names are escaped into the address";
    EXPECT_FALSE(gametest::exists(cachePath("notes.png")));
    EXPECT_FALSE(gametest::exists(gametest::rootDirectory() + "escape.png"));
    EXPECT_FALSE(TQAd::shared()->HasAdOfChannel(kDeck));
    EXPECT_FALSE(TQAd::shared()->HasAdOfChannel("文字"));
    EXPECT_EQ(TQAd::shared()->currentAdOfChannel(kOtherDeck).word, "空格");
}

TEST_F(SponsoredWordsTest, EachDeckShowsOneWordADayAndThenPassesTheTurn)
{
    m_server.setTable(table("1.0.0", words(kDeck, {{"可乐", "cola.png"}, {"雪碧", "lemon.png"}}) + "," +
                                         words(kOtherDeck, {{"汽水", "soda.png"}})));
    TQAd::shared();
    settle(4);
    TQAd* ad = TQAd::shared();

    // Showing a word closes the deck for the day and hands the turn on, so the second word already
    // holds it but is not due until tomorrow.
    ad->setAdShowedOfChannel(kDeck);
    EXPECT_FALSE(ad->HasAdOfChannel(kDeck)) << "shown today, though the second word is ready";
    EXPECT_TRUE(ad->HasAdOfChannel(kOtherDeck)) << "each deck counts on its own";
    EXPECT_EQ(field(kDeck, 1, "current"), 1);
    EXPECT_EQ(field(kDeck, 0, "current"), 0);
    setClock(2026, 3, 10, 23, 59);
    EXPECT_FALSE(ad->HasAdOfChannel(kDeck));
    ad->setAdShowedOfChannel(kDeck); // nothing due: nothing changes
    EXPECT_EQ(field(kDeck, 1, "current"), 1);

    // Two minutes after the last check, but past midnight: the calendar day counts, not the hours
    // elapsed.
    setClock(2026, 3, 11, 0, 1);
    ASSERT_TRUE(ad->HasAdOfChannel(kDeck));
    EXPECT_EQ(ad->currentAdOfChannel(kDeck).word, "雪碧");
    ad->setAdShowedOfChannel(kDeck);
    EXPECT_EQ(field(kDeck, 0, "current"), 1) << "after the last word the turn wraps to the first";

    // The same day of the year in another year is another day.
    setClock(2027, 3, 11, 12);
    EXPECT_TRUE(ad->HasAdOfChannel(kDeck));
    EXPECT_EQ(ad->currentAdOfChannel(kDeck).word, "可乐");

    // A deck's single word keeps its turn.
    ad->setAdShowedOfChannel(kOtherDeck);
    EXPECT_EQ(field(kOtherDeck, 0, "current"), 1);
    EXPECT_FALSE(ad->HasAdOfChannel(kOtherDeck));

    // The turn survives a restart through the cache file.
    restartAd();
    // Only the table is requested. Its version equals the cached one, so the cached turns stay:
    // the single-word deck was shown on this day, while the other was last shown a year before.
    settle(5);
    EXPECT_FALSE(TQAd::shared()->HasAdOfChannel(kOtherDeck));
    EXPECT_TRUE(TQAd::shared()->HasAdOfChannel(kDeck));
}

TEST_F(SponsoredWordsTest, TheTurnStaysWhenTheNextPictureIsNotReady)
{
    m_server.setTable(table("1.0.0", words(kDeck, {{"可乐", "cola.png"}, {"雪碧", "lemon.png"}})));
    m_server.failFirst("lemon.png", 3);
    TQAd::shared();
    // One request for the table, one for cola.png and three failed ones for lemon.png, which is
    // then given up.
    settle(5);
    // The second word has no picture, so passing it the turn would leave the deck with nothing to
    // show; the first word keeps the turn and is due again the next day.
    TQAd::shared()->setAdShowedOfChannel(kDeck);
    EXPECT_EQ(field(kDeck, 0, "current"), 1);
    EXPECT_EQ(field(kDeck, 1, "current"), 0);
    setClock(2026, 3, 11, 12);
    EXPECT_EQ(TQAd::shared()->currentAdOfChannel(kDeck).word, "可乐");
}

TEST_F(SponsoredWordsTest, ARoundOfTheDeckGetsTheWordThirdOnceADay)
{
    writeTables(R"([{"name":"动物世界","order":0,"price":-1,"category":[["A",1]]}])",
                "{\"A\":" + category("A", 60) + "}");
    (void)Player::shared()->load();
    Player::shared()->statisticPlayedRound(kDeck);
    m_server.setTable(table("1.0.0", words(kDeck, {{"可乐", "cola.png"}})));
    TQAd::shared();
    settle(2);
    // Starting TQAd is what connects the word source to the rounds; the end of the test checks
    // that destroying it disconnects the source again.
    EXPECT_EQ(PlayRound::shared()->getSponsoredWordSource(), TQAdWordSource::shared());

    PlayRound* round = PlayRound::shared();
    round->newRound(kDeck, false, nullptr);
    const auto& questions = round->getQuestions();
    // The checks below read up to index 3, so a shorter round must stop the test here.
    ASSERT_GT(questions.size(), 3u);
    EXPECT_TRUE(questions[2].isAd);
    EXPECT_EQ(questions[2].word, "可乐");
    EXPECT_EQ(questions[2].image, "cola.png");
    EXPECT_FALSE(questions[0].isAd);
    EXPECT_FALSE(questions[3].isAd);

    // These two judge the ordinary questions at indexes 0 and 1; the third call judges the
    // sponsored word at index 2, and only that uses up the deck's word for the day.
    round->judge(true);
    round->judge(false);
    EXPECT_TRUE(TQAd::shared()->HasAdOfChannel(kDeck)) << "due until the word is judged";
    round->judge(true);
    EXPECT_FALSE(TQAd::shared()->HasAdOfChannel(kDeck));

    // A second round on the same day must consist of ordinary questions only.
    round->newRound(kDeck, false, nullptr);
    for (const Question& q : round->getQuestions())
        EXPECT_FALSE(q.isAd) << q.word;

    TQAd::destroyInstance();
    EXPECT_EQ(PlayRound::shared()->getSponsoredWordSource(), nullptr);
}
