#pragma once

#include "game_support.h"

#include "framework/http_test_server.h"

#include "game/UpdateManager.h"
#include "utils/MainThreadScheduler.h"
#include "utils/Md5Helper.h"
#include "utils/NetworkQueue.h"

#include <curl/curl.h>
#include <zip.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace updatertest {

struct ZipEntry {
    std::string name; // ending in "/" for a folder
    std::string content;
};

// A real archive written with minizip, returned as bytes.
inline std::string makeZip(const std::vector<ZipEntry>& entries)
{
    const std::string path = gametest::rootDirectory() + "made.zip";
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(archive, nullptr);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        if (!entry.content.empty()) {
            EXPECT_EQ(zipWriteInFileInZip(archive, entry.content.data(), static_cast<unsigned>(entry.content.size())),
                      ZIP_OK);
        }
        EXPECT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    EXPECT_EQ(zipClose(archive, nullptr), ZIP_OK);
    std::string bytes = gametest::readBytes(path);
    std::remove(path.c_str());
    return bytes;
}

// Replaces every copy of `from` in the archive's headers by `to` (same
// length): names minizip's writer would not take, such as one holding NUL.
inline std::string patchNames(std::string bytes, const std::string& from, const std::string& to)
{
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    return bytes;
}

inline std::string md5(const std::string& bytes) { return Md5Helper::md5_hex(bytes.data(), bytes.size()); }

// Every listener call, in order, with the thread it came on.
struct UpdateRecorder : UpdateManagerDelegate {
    std::vector<std::string> events;
    std::vector<int> download;
    std::vector<int> uncompress;
    bool offThread = false;

    void onSuccess(UpdateSuccessType type) override { note("success " + std::to_string(type)); }
    void onError(UpdateErrorCode code) override { note("error " + std::to_string(code)); }
    void onDownloadProgress(int percent) override
    {
        download.push_back(percent);
        note("");
    }
    void onUncompressProgress(int percent) override
    {
        uncompress.push_back(percent);
        note("");
    }
    bool has(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // An install ended one way or the other.
    bool ended() const
    {
        return std::any_of(events.begin(), events.end(),
                           [](const std::string& e) { return e == "success 2" || e.rfind("error", 0) == 0; });
    }

private:
    void note(const std::string& event)
    {
        if (!event.empty())
            events.push_back(event);
        offThread = offThread || std::this_thread::get_id() != m_thread;
    }
    std::thread::id m_thread = std::this_thread::get_id();
};

inline void initCurl()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    ASSERT_TRUE(ready);
}

// Runs the rendering thread's side until done holds.
inline bool pumpUntil(const std::function<bool()>& done)
{
    return httptest::waitFor(done, [] { utils::MainThreadScheduler::getInstance()->update(1.0f / 60); });
}

// The game fixture with a fresh updater pointed at a given game API server.
class UpdaterFixture : public gametest::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        initCurl();
        utils::MainThreadScheduler::getInstance();
        m_savedApiServer = engine::Settings::shared().getString("gameApiServer");
        UpdateManager::destroyInstance();
        // What the updater's constructor makes, for files a test puts there first.
        EXPECT_TRUE(utils::createDirectory(gametest::writable() + "res/"));
        EXPECT_TRUE(utils::createDirectory(updatePath()));
    }
    void TearDown() override
    {
        // Nothing of this test may still be on the queue for the next one.
        pumpUntil([] { return !utils::NetworkQueue::getInstance()->getRequestByTag(1)
                              && !utils::NetworkQueue::getInstance()->getRequestByTag(2); });
        UpdateManager::destroyInstance();
        engine::Settings::shared().set("gameApiServer", m_savedApiServer);
        GameTest::TearDown();
    }

    void useApiServer(const std::string& base) { engine::Settings::shared().set("gameApiServer", base); }

    UpdateManager* updater()
    {
        UpdateManager* made = UpdateManager::getInstance();
        made->setDelegate(&m_recorder);
        return made;
    }

    // Checks the version and waits until the reply has been handled.
    void check()
    {
        updater()->checkResourcesVersion();
        ASSERT_TRUE(pumpUntil([] { return !utils::NetworkQueue::getInstance()->getRequestByTag(1); }));
    }

    static std::string updatePath() { return gametest::writable() + "res/update/"; }

    UpdateRecorder m_recorder;
    std::string m_savedApiServer;
};

} // namespace updatertest
