#pragma once

#include "game/GameRandom.h"
#include "game/MetaData.h"
#include "game/MissionManager.h"
#include "game/PlayRound.h"
#include "game/Player.h"
#include "game/TimeManager.h"

#include "framework/QMData.h"
#include "framework/QMResource.h"
#include "framework/TEA.h"
#include "utils/FileFunctions.h"

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"

#include "host/FakeHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace gametest {

// One writable directory for the whole test program (the resource service
// keeps the first one it sees); emptied before every test.
inline const std::string& rootDirectory()
{
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string* root = [] {
        auto* path = new std::string("/tmp/tq_game_test_" + std::to_string(::getpid()) + "/");
        EXPECT_TRUE(utils::createDirectory(*path));
        std::atexit([] { utils::rmrf(rootDirectory()); });
        return path;
    }();
    return *root;
}

inline void removeTree(const std::string& path)
{
    if (::access(path.c_str(), F_OK) == 0)
        utils::rmrf(path);
}

inline std::string writable() { return rootDirectory() + "files/"; }

inline std::string readBytes(const std::string& path)
{
    std::string bytes;
    utils::readFile(path, "rb", bytes);
    return bytes;
}

// UTC milliseconds of a date and time (the fixture runs in UTC).
inline std::int64_t utcMs(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&fields)) * 1000;
}

inline bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Fresh singletons, an empty writable directory, a fake Java side that
// names the device and the app version, UTC and scripted randomness off.
class GameTest : public ::testing::Test {
public:
    // A category of n words "<prefix>1" ... "<prefix>n", remark = prefix.
    static std::string category(const std::string& prefix, int n)
    {
        std::string json = "[";
        for (int i = 1; i <= n; ++i)
            json += (i > 1 ? "," : "") + std::string("[\"") + prefix + std::to_string(i) + "\",\"" + prefix + "\",\"\"]";
        return json + "]";
    }

protected:
    void SetUp() override
    {
        engine::Director::getInstance()->reset();
        resetSingletons();
        removeTree(rootDirectory() + "files");
        removeTree(rootDirectory() + "app");
        EXPECT_TRUE(utils::createDirectory(writable()));
        EXPECT_TRUE(utils::createDirectory(rootDirectory() + "app/"));
        m_savedResourceRoot = engine::FileUtils::getInstance()->getResourceRoot();
        engine::Settings::shared(); // read from the real resources, before the root moves
        engine::FileUtils::getInstance()->setWritablePath(writable());
        engine::FileUtils::getInstance()->setResourceRoot(rootDirectory() + "app/");
        engine::UserDefault::purgeSharedUserDefault();
        QMResource::shared();
        setDevice("device-one");
        m_version = "3.2.0";
        m_fake.answerInvoke("GetSystemInfo", [this](const std::string& what) {
            if (what == "device_id")
                return m_device;
            if (what == "version_name")
                return m_version;
            return std::string();
        });
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
        // Seeded, so every draw of a test is the same on every run.
        GameRandom::setSource([engine = std::mt19937(20240601)]() mutable { return static_cast<long>(engine() >> 1); });
    }

    void TearDown() override
    {
        resetSingletons();
        GameRandom::setSource(nullptr);
        engine::Director::getInstance()->useRealWallClock();
        engine::Director::getInstance()->reset();
        engine::NotificationCenter::getInstance()->clear();
        engine::FileUtils::getInstance()->setResourceRoot(m_savedResourceRoot);
        engine::UserDefault::purgeSharedUserDefault();
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static void resetSingletons()
    {
        PlayRound::destroyInstance();
        Player::destroyInstance();
        MetaData::destroyInstance();
        MissionManager::destroyInstance();
        TimeManager::destroyInstance();
    }

    // A new run of the app: state in memory is gone, files stay.
    void restart()
    {
        resetSingletons();
        engine::UserDefault::purgeSharedUserDefault();
    }

    void setDevice(const std::string& id) { m_device = id; }
    void setVersion(const std::string& version) { m_version = version; }

    static std::string keyText() { return engine::Settings::shared().getString("dataFileKeyText"); }

    // Writes a table as the resource build does: JSON enciphered with the
    // data-file key.
    static void writeTable(const std::string& path, const std::string& json)
    {
        QMData* data = QMDataLoad(json.c_str());
        ASSERT_NE(data, nullptr) << json;
        TEA cipher;
        cipher.Init(keyText());
        std::size_t slash = path.rfind('/');
        EXPECT_TRUE(engine::FileUtils::getInstance()->createDirectories(path.substr(0, slash)));
        ASSERT_TRUE(QMDataDumpToFile(path, data, &cipher));
        data->release();
    }
    // The app's own tables (a first launch empties the writable "res").
    static void writeTables(const std::string& channels, const std::string& category)
    {
        writeTable(rootDirectory() + "app/res/static/channels.qjs", channels);
        writeTable(rootDirectory() + "app/res/static/category.qjs", category);
    }


    host::FakeHost m_fake;
    std::string m_device;
    std::string m_version;
    std::string m_savedResourceRoot;
    std::optional<std::string> m_savedTz;
};

} // namespace gametest
