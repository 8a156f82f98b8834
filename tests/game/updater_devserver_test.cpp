/*
 * Tests the development server over loopback HTTP, partly through the game's own updater and
 * partly through a plain HTTP client. A test fills m_options first and then calls start(), which
 * builds the server from them and points the updater at its address; a later change of options
 * needs another start(). For updater tests the outcome is read from m_recorder, after check() or
 * pumpUntil() has run the main thread's side. The other tests look straight at status codes and
 * bodies.
 */
#include "updater_support.h"

#include "framework/TEA.h"
#include "tools/devserver/DevServer.h"

#include "utils/RapidJson.h"

#include <chrono>
#include <cstring>
#include <random>
#include <utility>

using namespace updatertest;
using gametest::exists;
using gametest::readBytes;
using gametest::writable;

namespace {

// Bytes that do not compress, so the zipped package stays large.
std::string noise(std::size_t n, unsigned seed)
{
    // The generator's sequence is fixed by the seed, so a test can call noise() again with the
    // same arguments to get the expected content.
    std::mt19937 engine(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(engine() & 0xff);
    return bytes;
}

rapidjson::Document parse(const std::string& text)
{
    // Text that does not parse leaves the document null, so an IsObject or IsArray check on the
    // result catches it.
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    return document;
}

class DevServerTest : public UpdaterFixture {
protected:
    void SetUp() override
    {
        UpdaterFixture::SetUp();
        // Port 0 lets the system pick a free port; the real one is read back from the running
        // server.
        m_options.port = 0;
        m_options.settingsPath = std::string(TQ_SOURCE_DIR) + "/res/settings.json";
    }
    void TearDown() override
    {
        // The pointer is empty if the test never got as far as start(). The server stops first
        // because the base class then waits for the updater's requests to leave the queue, and one
        // still held by the server would delay that.
        if (m_server)
            m_server->stop();
        UpdaterFixture::TearDown();
    }

    // A package folder with a res/ tree that the server zips itself.
    std::string packageFolder(int version)
    {
        const std::string dir = gametest::rootDirectory() + "package/";
        // Clears what an earlier call left, so that no old file ends up in the zip.
        gametest::removeTree(dir);
        for (const char* sub : {"", "res/", "res/static/", "res/image/"})
            EXPECT_TRUE(utils::createDirectory(dir + sub));
        utils::writeFile(dir + "package.json", "wb",
                         "{\"version\":" + std::to_string(version)
                             + ",\"size\":\"20KB\",\"new_cards\":[{\"name\":\"派对\",\"url\":\"u\",\"channelTag\":2}]}");
        // The two files hold 20000 bytes of noise, which keeps the zip above the 15000 bytes that
        // the resume test asks for.
        utils::writeFile(dir + "res/static/channels.qjs", "wb", noise(12000, 1));
        utils::writeFile(dir + "res/image/cover.png", "wb", noise(8000, 2));
        return dir;
    }

    void start()
    {
        m_server = std::make_unique<DevServer>(m_options);
        ASSERT_TRUE(m_server->start()) << m_server->error();
        useApiServer(m_server->baseUrl());
    }

    // Each call makes a new client and reads the port anew, so it also works after a restart and
    // from a second thread.
    httplib::Client client() { return httplib::Client("127.0.0.1", m_server->port()); }

    DevServer::Options m_options;
    std::unique_ptr<DevServer> m_server;
};

TEST_F(DevServerTest, ServesAPackageThatTheUpdaterInstallsAfterACutDownload)
{
    m_options.packageDir = packageFolder(3);
    start();
    // The size is known only once the server has zipped the folder, so it is started once just to
    // measure. For a zip of 21000 bytes the cut would then fall at 14000.
    const std::size_t size = m_server->packageBytes().size();
    ASSERT_GT(size, 15000u);
    // The first transfer breaks off two thirds in; the second resumes there.
    m_server->stop();
    m_options.cutAfterBytes = static_cast<long>(size * 2 / 3);
    start();

    check();
    ASSERT_EQ(m_recorder.events, std::vector<std::string>{"success 1"});
    EXPECT_EQ(updater()->packageSize(), "20KB");
    ASSERT_EQ(updater()->newCards().size(), 1u);
    EXPECT_EQ(updater()->newCards()[0].channelTag, 2);

    updater()->startUpdateRemoteResources();
    ASSERT_TRUE(pumpUntil([this] { return m_recorder.ended(); }));
    EXPECT_EQ(m_recorder.events.back(), "error 1");
    // What arrived before the cut stays in the temporary file, and its length is where the next
    // transfer begins.
    EXPECT_EQ(utils::getFileSize(updatePath() + "package.temp"), m_options.cutAfterBytes);

    // ended() searches all recorded events, so the old "error 1" would end the next wait at once.
    m_recorder = UpdateRecorder();
    updater()->startUpdateRemoteResources();
    ASSERT_TRUE(pumpUntil([this] { return m_recorder.ended(); }));
    // There is no "success 1" this time: the version was not checked again, the updater still knew
    // it from before.
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"success 2"});
    EXPECT_EQ(readBytes(writable() + "res/static/channels.qjs"), noise(12000, 1));
    EXPECT_EQ(readBytes(writable() + "res/image/cover.png"), noise(8000, 2));
    EXPECT_EQ(readBytes(updatePath() + "local_resources.cfg"), "{\"version\":3}");

    const std::vector<std::string> log = m_server->requestLog();
    // The files alone would also be right after a full second download. The logged range shows
    // that only the rest was asked for.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "GET /resources/package.zip range=bytes=" + std::to_string(m_options.cutAfterBytes) + "-"),
              log.end());

    // Installed: the next check finds nothing new.
    m_recorder = UpdateRecorder();
    check();
    // check() returns only after the reply was handled, so an empty list means no news and not a
    // missing answer. The server still offers version 3, which is now the local one.
    EXPECT_TRUE(m_recorder.events.empty());
}

TEST_F(DevServerTest, WithoutAPackageThereIsNoUpdate)
{
    start();
    auto reply = client().Get("/version/iosInfo?localVersion=4");
    ASSERT_TRUE(reply);
    rapidjson::Document document = parse(reply->body);
    ASSERT_TRUE(document.IsObject());
    // The server gives the caller's own version back, and an equal version is not an update.
    EXPECT_EQ(document["version"].GetInt(), 4);
    EXPECT_EQ(client().Get("/resources/package.zip")->status, 404);

    check();
    EXPECT_TRUE(m_recorder.events.empty());
}

TEST_F(DevServerTest, TheAccessTokenIsEncipheredWithTheDataFileKey)
{
    start();
    auto reply = client().Get("/access_token");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    const std::string& body = reply->body;
    // The game takes the body up to its first NUL.
    ASSERT_EQ(std::strlen(body.c_str()), body.size());
    // TEA works on blocks of 8 bytes, so the enciphered body must be a whole number of them.
    ASSERT_EQ(body.size() % 8, 0u);

    TEA cipher;
    cipher.Init(engine::Settings::shared().getString("dataFileKeyText"));
    std::string token(body.size(), '\0');
    cipher.decryptBuffer(reinterpret_cast<const unsigned char*>(body.data()),
                         reinterpret_cast<unsigned char*>(token.data()), body.size());
    // Nothing is padded or cut: 32 hexadecimal digits fill exactly four blocks.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    // A second request must give a different body, so a fixed reply would fail here.
    EXPECT_NE(client().Get("/access_token")->body, body);
}

TEST_F(DevServerTest, SponsoredWordsComeWithTheirPictures)
{
    start();
    auto reply = client().Get("/ad/data_ad");
    ASSERT_TRUE(reply);
    rapidjson::Document table = parse(reply->body);
    ASSERT_TRUE(table.IsObject());
    ASSERT_TRUE(table["version"].IsString());
    int words = 0;
    // Const, so that C++20 finds rapidjson's iterator != unambiguous.
    for (const auto& member : std::as_const(table).GetObject()) {
        // "version" sits beside the word lists and is the one member that is not an array.
        if (std::string(member.name.GetString()) == "version")
            continue;
        ASSERT_TRUE(member.value.IsArray());
        for (auto& word : member.value.GetArray()) {
            ASSERT_TRUE(word["word"].IsString());
            // Fetching each picture by the name in the table shows that the table and the picture
            // route agree.
            auto picture = client().Get(("/ad/img/" + std::string(word["img"].GetString())).c_str());
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->status, 200);
            // The first four bytes of the PNG signature. The hex escape ends at the P, which is
            // not a hex digit.
            EXPECT_EQ(picture->body.compare(0, 4, "\x89PNG"), 0);
            ++words;
        }
    }
    // With an empty table the loop would check nothing and still pass.
    EXPECT_GT(words, 0);
    EXPECT_EQ(client().Get("/ad/img/none.png")->status, 404);
    // %2F decodes to a slash, so this asks for ../settings.json, outside the picture folder.
    EXPECT_EQ(client().Get("/ad/img/..%2Fsettings.json")->status, 404);
}

TEST_F(DevServerTest, UploadedVideosHavePagesAndJoinTheFeaturedList)
{
    start();
    const std::string video = noise(5000, 3);
    auto posted = client().Post("/video/upload", video, "video/mp4");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200);
    const std::string id = parse(posted->body)["id"].GetString();

    auto page = client().Get(("/video/id_" + id).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find(id), std::string::npos);
    // The video is random bytes, so equality shows that upload and download leave binary data
    // unchanged.
    EXPECT_EQ(client().Get(("/video/files/" + id + ".mp4").c_str())->body, video);

    rapidjson::Document list = parse(client().Get("/go/rgn/vindaro/ffcc/jcvideodata.php")->body);
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 1u);
    std::string address = list[0]["videourl"].GetString();
    EXPECT_TRUE(list[0]["videoname"].IsString());
    EXPECT_TRUE(list[0]["image"].IsString());
    // The player asks for the "/e/5" form of the address.
    const std::size_t at = address.find("/e/1/");
    ASSERT_NE(at, std::string::npos);
    address.replace(at, 5, "/e/5/");
    // The client already has host and port, so only the part from "/video/" on is sent. Both forms
    // of the address must lead to the same file.
    EXPECT_EQ(client().Get(address.substr(address.find("/video/")).c_str())->body, video);

    EXPECT_EQ(client().Post("/video/upload", "", "video/mp4")->status, 400);
}

TEST_F(DevServerTest, TheSharePageEscapesItsTitle)
{
    start();
    auto page = client().Get("/index.html?vid=v1&title=%3Cscript%3Ex%3C%2Fscript%3E");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    // The title decodes to a script element. Finding the escaped form matters too, since a page
    // that dropped the title would pass the check above.
    EXPECT_NE(page->body.find("&lt;script&gt;"), std::string::npos);
    for (const char* path : {"/download.html", "/morevideo_youku.html", "/wechat/download.html"})
        EXPECT_EQ(client().Get(path)->status, 200) << path;
}

TEST_F(DevServerTest, FailsHangsAndTricklesOnRequest)
{
    m_options.failPaths = {"/ad"};
    m_options.hangPaths = {"/access_token"};
    m_options.slowBytesPerSecond = 20000;
    start();
    EXPECT_EQ(client().Get("/ad/data_ad")->status, 500);
    EXPECT_EQ(client().Get("/ad/img/ad_party.png")->status, 500);
    EXPECT_EQ(client().Get("/adverts")->status, 404); // only whole path steps match

    httplib::Client hanging = client();
    // The second argument is in microseconds, so the client gives up after 0.2 seconds without a
    // reply.
    hanging.set_read_timeout(0, 200000);
    EXPECT_FALSE(hanging.Get("/access_token"));

    // 2000 bytes at 20000 bytes per second cannot arrive at once.
    auto began = std::chrono::steady_clock::now();
    auto page = client().Get("/download.html");
    ASSERT_TRUE(page);
    const std::size_t bytes = page->body.size();
    // Half the nominal time is enough, which leaves room for how the server paces its pieces. For
    // 2000 bytes the full time is 100 ms and the bound 50 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(bytes * 1000 / 20000 / 2));

    // Stopping ends a hanging reply too.
    std::thread late([this] { client().Get("/access_token"); });
    // Gives the other thread time to get its request to the server before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_server->stop();
    late.join();
}

TEST_F(DevServerTest, ReadsItsCommandLine)
{
    const char* argv[] = {"devserver", "--port", "19000", "--package-dir", "/p", "--fail", "/a", "--fail", "/b",
                          "--hang", "/c", "--slow-bytes-per-second", "100", "--cut-after-bytes", "7", "--quiet"};
    DevServer::Options options;
    // Switched on beforehand, so that the false found below can only come from --quiet.
    options.logRequests = true;
    std::string error;
    ASSERT_TRUE(DevServer::parseArguments(static_cast<int>(std::size(argv)), const_cast<char**>(argv), options, error))
        << error;
    EXPECT_EQ(options.port, 19000);
    EXPECT_EQ(options.packageDir, "/p");
    // A repeated option adds to the list, in the order given, and does not replace the earlier
    // value.
    EXPECT_EQ(options.failPaths, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(options.hangPaths, std::vector<std::string>{"/c"});
    EXPECT_EQ(options.slowBytesPerSecond, 100);
    EXPECT_EQ(options.cutAfterBytes, 7);
    EXPECT_FALSE(options.logRequests);

    // A port above 65535, an option without its value and an unknown option each make parsing
    // fail.
    for (std::vector<const char*> bad : {std::vector<const char*>{"devserver", "--port", "99999"},
                                         {"devserver", "--port"},
                                         {"devserver", "--colour", "blue"}}) {
        DevServer::Options ignored;
        EXPECT_FALSE(DevServer::parseArguments(static_cast<int>(bad.size()), const_cast<char**>(bad.data()), ignored,
                                               error));
    }
}

} // namespace
