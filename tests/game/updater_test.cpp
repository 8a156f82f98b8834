/*
 * Tests the updater against a loopback server, from the version check through download, digest
 * check and unpacking to the recorded version. The server's handlers answer from members of the
 * fixture and note what they were asked; they run on other threads, so both sides share that state
 * under m_mutex. offer() publishes a package and checks the version, and install() goes on to
 * download it and waits for the end. Results arrive in m_recorder as texts such as "success 2" or
 * "error 5", and a test that runs several rounds replaces the recorder between them. Besides the
 * events, the tests look at the files left on disk.
 */
#include "updater_support.h"

#include <atomic>
#include <mutex>

using namespace updatertest;
using gametest::exists;
using gametest::readBytes;
using gametest::rootDirectory;
using gametest::writable;

namespace {

// A loopback game API server whose replies each test sets.
class UpdaterTest : public UpdaterFixture {
protected:
    void SetUp() override
    {
        UpdaterFixture::SetUp();
        httplib::Server& server = m_server.server();
        // The reply is read from members at each request, so a test can change the server's answer
        // between two checks.
        server.Get("/version/iosInfo", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queries.push_back(request.get_param_value("localVersion"));
            response.status = m_versionStatus;
            response.set_content(m_versionReply, "application/json");
        });
        server.Get("/pkg.zip", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_packageHits++;
            // An absent header is stored as an empty text, so m_ranges has one element per
            // request.
            m_ranges.push_back(request.get_header_value("Range"));
            if (m_packageStatus != 200) {
                response.status = m_packageStatus;
                response.set_content("<html>not here</html>", "text/html");
                return;
            }
            // The whole package is set even for a range request; httplib itself cuts out the part
            // that was asked for.
            response.set_content(m_package, "application/zip");
        });
        // Sends the package in small pieces until released.
        server.Get("/trickle.zip", [this](const httplib::Request&, httplib::Response& response) {
            // The copy lets the slow transfer run without holding the mutex, which the test and
            // the other handlers need.
            std::string bytes;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                bytes = m_package;
            }
            // The library calls this again and again with the new offset. One byte every 10 ms
            // keeps the download running long enough to be cancelled, and false ends it once the
            // server is released.
            response.set_content_provider(bytes.size(), "application/zip",
                                          [this, bytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              sink.write(bytes.data() + offset, 1);
                                              std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                              return !m_server.released();
                                          });
        });
        server.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
            // Set before the handler blocks, so a test can wait until the request has really
            // arrived.
            m_hanging = true;
            m_server.hang();
            response.set_content("late", "text/plain");
        });
        m_server.start();
        useApiServer(m_server.url("/"));
    }

    // A version reply naming the package at path with that digest.
    void offer(const std::string& package, const std::string& digest, const std::string& path = "/pkg.zip",
               int version = 2)
    {
        {
            // The lock must end before check() is called: check() waits for the version handler,
            // which takes the same mutex, so holding it would leave both waiting.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_package = package;
            m_versionReply = "{\"version\":" + std::to_string(version) + ",\"url\":\"" + m_server.url(path)
                             + "\",\"md5\":\"" + digest
                             + "\",\"size\":\"1.5MB\",\"new_cards\":[{\"name\":\"新题卡\",\"url\":\"http://pic/a.png\","
                               "\"channelTag\":3},{\"name\":\"旧题卡\",\"url\":\"http://pic/b.png\"}]}";
        }
        check();
        // The comparison is with the whole list, so the recorder must be empty before an offer.
        // The offered version, 2 by default, must also be newer than the local one.
        ASSERT_EQ(m_recorder.events, std::vector<std::string>{"success 1"});
    }

    // Offers the package, downloads and unpacks it, and waits for the end.
    void install(const std::string& package, const std::string& digest)
    {
        offer(package, digest);
        updater()->startUpdateRemoteResources();
        // Either outcome ends the wait, so each caller still has to check which event came.
        ASSERT_TRUE(pumpUntil([this] { return m_recorder.ended(); }));
    }

    static std::string localCfg() { return updatePath() + "local_resources.cfg"; }

    static std::string basicPackage()
    {
        // Folders come before the files in them, because unpacking does not make a missing folder.
        // The five entries also set the progress steps of 20 percent that one test expects.
        return makeZip({{"res/", ""},
                        {"res/static/", ""},
                        {"res/static/new_table.qjs", "table bytes"},
                        {"res/image/", ""},
                        {"res/image/new_cover.png", std::string(3000, 'p')}});
    }

    httptest::LoopbackServer m_server;
    std::mutex m_mutex;
    std::string m_versionReply = "{\"version\":1}";
    int m_versionStatus = 200;
    std::string m_package;
    int m_packageStatus = 200;
    int m_packageHits = 0;
    std::vector<std::string> m_queries;
    std::vector<std::string> m_ranges;
    // Atomic because the test thread polls it without taking m_mutex.
    std::atomic<bool> m_hanging{false};
};

TEST_F(UpdaterTest, AsksWithTheLocalVersionFromTheWritableCopyThenTheAppsCopy)
{
    // The writable copy wins as soon as it exists, even if it cannot be used: with "not json"
    // there and version 3 in the app's copy the query is 0, not 3. The app's copy counts only when
    // there is no writable one.
    struct Case {
        const char* writableCopy; // null: none
        const char* appCopy;
        const char* query;
    } cases[] = {
        {nullptr, nullptr, "0"},
        {nullptr, "{\"version\":3}", "3"},
        {"{\"version\":5}", "{\"version\":3}", "5"},
        {"not json", "{\"version\":3}", "0"},
        {"{\"other\":1}", nullptr, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        gametest::removeTree(localCfg());
        gametest::removeTree(rootDirectory() + "app/res/update");
        // check() then makes a new updater, so nothing read in the previous case carries over.
        UpdateManager::destroyInstance();
        if (c.writableCopy)
            utils::writeFile(localCfg(), "wb", c.writableCopy);
        if (c.appCopy) {
            EXPECT_TRUE(utils::createDirectory(rootDirectory() + "app/res/"));
            EXPECT_TRUE(utils::createDirectory(rootDirectory() + "app/res/update/"));
            utils::writeFile(rootDirectory() + "app/res/update/local_resources.cfg", "wb", c.appCopy);
        }
        m_queries.clear();
        check();
        // The handler adds to this list on a server thread, so it is read under the lock, and only
        // after check() has returned.
        std::lock_guard<std::mutex> lock(m_mutex);
        EXPECT_EQ(m_queries, std::vector<std::string>{c.query});
    }
}

TEST_F(UpdaterTest, ReportsNothingUnlessTheServerHasANewerVersion)
{
    utils::writeFile(localCfg(), "wb", "{\"version\":4}");
    // Against local version 4 these are an equal version, an older one, text that is not JSON,
    // JSON that is not an object, and a larger version given as text. A version that is not a
    // number does not count, whatever it says.
    for (const char* reply : {"{\"version\":4}", "{\"version\":3}", "not json at all", "[5]", "{\"version\":\"9\"}"}) {
        SCOPED_TRACE(reply);
        m_versionReply = reply;
        check();
        EXPECT_TRUE(m_recorder.events.empty());
        EXPECT_FALSE(updater()->hasNewResourcesVersion());
        EXPECT_FALSE(updater()->needUpdateRemoteResources());
    }
    // Without a known newer version the download does not start.
    updater()->startUpdateRemoteResources();
    // Tag 2 marks the download's request and tag 1 the version check. None with tag 2 right after
    // the call means that nothing was queued.
    EXPECT_FALSE(utils::NetworkQueue::getInstance()->getRequestByTag(2));
}

TEST_F(UpdaterTest, ANewerVersionIsAnnouncedWithItsDecks)
{
    utils::writeFile(localCfg(), "wb", "{\"version\":1}");
    // The package is not downloaded in this test, so its bytes and digest do not matter.
    offer("zip", "digest", "/pkg.zip", 7);
    UpdateManager* u = updater();
    EXPECT_TRUE(u->hasNewResourcesVersion());
    EXPECT_TRUE(u->needUpdateRemoteResources());
    EXPECT_EQ(u->remoteResourcesVersion(), 7);
    EXPECT_STREQ(u->remoteResourcesVersionJson()["size"].GetString(), "1.5MB");

    // Reads the same reply through the OnlineDeckSource interface, which hands out finished decks
    // where the call above gives the JSON.
    OnlineDeckSource* decks = u;
    EXPECT_EQ(decks->packageSize(), "1.5MB");
    std::vector<OnlineDeck> cards = decks->newCards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].name, "新题卡");
    EXPECT_EQ(cards[0].url, "http://pic/a.png");
    EXPECT_EQ(cards[0].channelTag, 3);
    // The second deck in the reply has no channelTag, and a missing one becomes 0.
    EXPECT_EQ(cards[1].channelTag, 0);
    // The listener was called on the thread that made the recorder, which here is the test's own.
    EXPECT_FALSE(m_recorder.offThread);

    // The menu clears the flag after an installation.
    u->setHasNewResourcesVersion(false);
    EXPECT_FALSE(decks->hasNewResourcesVersion());
}

TEST_F(UpdaterTest, DownloadsChecksUnpacksAndRecordsThePackage)
{
    const std::string package = basicPackage();
    offer(package, md5(package));
    updater()->startUpdateRemoteResources();
    updater()->startUpdateRemoteResources(); // a second tap starts nothing more
    ASSERT_TRUE(pumpUntil([this] { return m_recorder.ended(); }));

    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"success 1", "success 2"}));
    EXPECT_FALSE(m_recorder.offThread);
    // One request in all shows that the second start call was ignored and not just queued behind
    // the first.
    EXPECT_EQ(m_packageHits, 1);
    EXPECT_EQ(readBytes(writable() + "res/static/new_table.qjs"), "table bytes");
    EXPECT_EQ(readBytes(writable() + "res/image/new_cover.png"), std::string(3000, 'p'));
    EXPECT_EQ(readBytes(localCfg()), "{\"version\":2}");
    // After an installation neither the package nor a temporary file may remain.
    EXPECT_FALSE(exists(updatePath() + "package.zip"));
    EXPECT_FALSE(exists(updatePath() + "package.temp"));
    EXPECT_FALSE(exists(writable() + "res/static/new_table.qjs.tmp"));

    ASSERT_FALSE(m_recorder.download.empty());
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(m_recorder.download.begin(), m_recorder.download.end()));
    EXPECT_EQ(m_recorder.download.back(), 100);
    // 0 first, one report per entry (20, 40, ... 100), then 100 once more.
    EXPECT_EQ(m_recorder.uncompress, (std::vector<int>{0, 20, 40, 60, 80, 100, 100}));

    // Local and offered version are now both 2, so no update is needed any more.
    EXPECT_EQ(updater()->readLocalResourcesVersion(), 2);
    EXPECT_FALSE(updater()->needUpdateRemoteResources());
}

TEST_F(UpdaterTest, APackageWhoseDigestDiffersIsDeletedNotInstalled)
{
    const std::string package = basicPackage();
    std::string upper = md5(package);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A digest made of digits alone would be the same in upper case, and the first case below
    // would then test nothing.
    ASSERT_NE(upper, md5(package));
    // The right digest in capitals, a wrong one and an empty one. The comparison is exact, so
    // capitals do not match, and an empty digest does not skip the check.
    for (const std::string& digest : {upper, std::string(32, '0'), std::string()}) {
        SCOPED_TRACE(digest);
        m_recorder = UpdateRecorder();
        install(package, digest);
        EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"success 1", "error 6"}));
        // Both files go, so the next try starts from the beginning and does not resume on bytes
        // that already failed.
        EXPECT_FALSE(exists(updatePath() + "package.zip"));
        EXPECT_FALSE(exists(updatePath() + "package.temp"));
        EXPECT_FALSE(exists(writable() + "res/static/new_table.qjs"));
        EXPECT_FALSE(exists(localCfg()));
        // The newer version is still known: the player may try again.
        EXPECT_TRUE(updater()->hasNewResourcesVersion());
    }
}

TEST_F(UpdaterTest, HttpErrorsReportErrorOne)
{
    // The version check.
    m_versionStatus = 500;
    // An HTTP error status is still an answer and is reported. A server that cannot be reached is
    // not, as the next test shows.
    check();
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"error 1"});
    EXPECT_FALSE(updater()->hasNewResourcesVersion());

    // The package: the error page is not kept as a package.
    m_versionStatus = 200;
    m_recorder = UpdateRecorder();
    m_packageStatus = 404;
    // The digest is not reached: the 404 ends the download first, so the result is error 1 and not
    // error 6.
    install(basicPackage(), "whatever");
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"success 1", "error 1"}));
    EXPECT_FALSE(exists(updatePath() + "package.zip"));
    EXPECT_FALSE(exists(updatePath() + "package.temp"));
    EXPECT_FALSE(exists(localCfg()));
}

TEST_F(UpdaterTest, NetworkFailuresReportOnlyForTheDownload)
{
    // Nobody listens: a failed version check says nothing.
    useApiServer("http://127.0.0.1:" + std::to_string(httptest::unusedPort()) + "/");
    // The wait ends when the request has left the queue, so the empty list below is seen after the
    // failure.
    check();
    EXPECT_TRUE(m_recorder.events.empty());

    useApiServer(m_server.url("/"));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The version check succeeds here and only the package address leads nowhere, so the
        // failure belongs to the download alone.
        m_versionReply = "{\"version\":2,\"url\":\"http://127.0.0.1:" + std::to_string(httptest::unusedPort())
                         + "/pkg.zip\",\"md5\":\"x\"}";
    }
    check();
    updater()->startUpdateRemoteResources();
    ASSERT_TRUE(pumpUntil([this] { return m_recorder.ended(); }));
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"success 1", "error 1"}));
}

TEST_F(UpdaterTest, AnInterruptedDownloadResumesFromTheTemporaryFile)
{
    const std::string package = basicPackage();
    const std::size_t half = package.size() / 2;
    // This is the state a broken transfer leaves behind: the first half of the package under the
    // temporary name.
    utils::writeFile(updatePath() + "package.temp", "wb", package.substr(0, half));
    install(package, md5(package));
    EXPECT_EQ(m_recorder.events.back(), "success 2");
    std::lock_guard<std::mutex> lock(m_mutex);
    // For a package of 900 bytes this would be "bytes=450-". The list has one element, so there
    // was no full download besides. The digest covers the whole package, so the two halves must
    // have been joined correctly.
    EXPECT_EQ(m_ranges, std::vector<std::string>{"bytes=" + std::to_string(half) + "-"});
    EXPECT_EQ(readBytes(writable() + "res/static/new_table.qjs"), "table bytes");
}

TEST_F(UpdaterTest, EntriesThatWouldLeaveTheWritableDirectoryAreRefused)
{
    // Each archive lists a harmless entry first: nothing at all is written.
    const std::string longName = "res/" + std::string(600, 'a');
    // In order: a parent step, one hidden behind res/, an absolute path, backslashes, a bare "..",
    // the long name, and a NUL inside the name. The NUL is patched in afterwards, replacing five
    // characters by five so that the archive's offsets stay right. Its length is given explicitly
    // because the text would otherwise end before the NUL.
    const std::string cases[] = {
        makeZip({{"res/ok.txt", "ok"}, {"../escaped.txt", "evil"}}),
        makeZip({{"res/ok.txt", "ok"}, {"res/../../escaped.txt", "evil"}}),
        makeZip({{"res/ok.txt", "ok"}, {"/tmp/escaped_abs.txt", "evil"}}),
        makeZip({{"res/ok.txt", "ok"}, {"res\\..\\..\\escaped.txt", "evil"}}),
        makeZip({{"res/ok.txt", "ok"}, {"..", ""}}),
        makeZip({{"res/ok.txt", "ok"}, {longName, "cut"}}),
        patchNames(makeZip({{"res/ok.txt", "ok"}, {"res/evilQ/../../escaped.txt", "evil"}}), "evilQ",
                   std::string("evil\0", 5)),
    };
    int n = 0;
    for (const std::string& package : cases) {
        SCOPED_TRACE(n++);
        m_recorder = UpdateRecorder();
        install(package, md5(package));
        // The digest was right, so the refusal comes from unpacking, which is error 5; a bad
        // digest would be error 6.
        EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"success 1", "error 5"}));
        // This entry comes first in each archive, so its absence shows that the names are checked
        // before the first file is written.
        EXPECT_FALSE(exists(writable() + "res/ok.txt"));
        EXPECT_FALSE(exists(rootDirectory() + "escaped.txt"));
        EXPECT_FALSE(exists(gametest::rootDirectory() + "files/escaped.txt"));
        EXPECT_FALSE(exists("/tmp/escaped_abs.txt"));
        EXPECT_FALSE(exists(localCfg()));
    }
}

TEST_F(UpdaterTest, AFileBeforeItsFolderFailsUnlessTheFolderExists)
{
    // The archive lists res/ but has no entry for res/fresh/, and unpacking does not make that
    // folder by itself.
    const std::string package = makeZip({{"res/", ""}, {"res/fresh/deck.qjs", "deck"}});
    install(package, md5(package));
    EXPECT_EQ(m_recorder.events.back(), "error 5");
    EXPECT_FALSE(exists(localCfg()));

    // The package stayed; with the folder there the next try installs it.
    EXPECT_TRUE(utils::createDirectory(writable() + "res/fresh/"));
    m_recorder = UpdateRecorder();
    // No version was recorded, so version 2 is still newer than the local one and can be offered
    // again.
    install(package, md5(package));
    EXPECT_EQ(m_recorder.events.back(), "success 2");
    EXPECT_EQ(readBytes(writable() + "res/fresh/deck.qjs"), "deck");
}

TEST_F(UpdaterTest, AnUnrecordableVersionIsNotReportedAsInstalled)
{
    // A folder where the version file should go makes the write fail.
    EXPECT_TRUE(utils::createDirectory(localCfg()));
    const std::string package = basicPackage();
    install(package, md5(package));
    // Digest and entries are fine here. Success is reported only once the version is on disk too,
    // so the failed write decides the result.
    EXPECT_EQ(m_recorder.events.back(), "error 5");
}

TEST_F(UpdaterTest, CancelStopsARunningDownload)
{
    const std::string package = basicPackage();
    offer(package, md5(package), "/trickle.zip");
    updater()->startUpdateRemoteResources();
    // The first progress report proves that the transfer is under way, so cancel() meets a running
    // download and not a waiting one.
    ASSERT_TRUE(pumpUntil([this] { return !m_recorder.download.empty(); }));
    updater()->cancel();
    // The end is still reported through the listener after a cancel, with the same code as a
    // failed transfer.
    ASSERT_TRUE(pumpUntil([this] { return m_recorder.ended(); }));
    EXPECT_EQ(m_recorder.events.back(), "error 1");
    EXPECT_FALSE(exists(localCfg()));
    EXPECT_FALSE(exists(writable() + "res/static/new_table.qjs"));
    // Lets the slow handler finish, should it still be sending.
    m_server.release();
}

TEST_F(UpdaterTest, CancelAlsoStopsADownloadStillWaitingInTheQueue)
{
    const std::string package = basicPackage();
    offer(package, md5(package));
    // Someone else's request holds the queue.
    auto blocker = std::make_shared<utils::HttpRequest>(m_server.url("/hang"));
    utils::NetworkQueue::getInstance()->addOperation(blocker);
    // Waits until the blocking request is at the server. Only then is it certain that the download
    // below has to queue behind it.
    ASSERT_TRUE(httptest::waitFor([this] { return m_hanging.load(); }));

    updater()->startUpdateRemoteResources();
    updater()->cancel();
    // Released only after the cancel; in the other order the download could have started first,
    // and this would repeat the test above.
    m_server.release();
    ASSERT_TRUE(pumpUntil([this] { return m_recorder.ended(); }));
    // A download that was cancelled before it began also reports its end, so the listener is not
    // left waiting.
    EXPECT_EQ(m_recorder.events.back(), "error 1");
    EXPECT_FALSE(exists(localCfg()));
    EXPECT_FALSE(exists(writable() + "res/static/new_table.qjs"));
}

} // namespace
