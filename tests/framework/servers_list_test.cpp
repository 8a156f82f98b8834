/*
 * Runs the server list manager against a loopback HTTP server and checks what it parses, remembers
 * and reports. A case puts a reply in m_body and calls update(), which starts a fetch and draws
 * frames until the listener has a new status; the case then reads the manager. Status 1 means the
 * list was taken, 2 that it was not. Settings, UserDefault, Director and QMHttp are shared objects
 * that outlive a case, so SetUp prepares them and TearDown restores or empties them.
 */
#include "http_test_server.h"

#include "framework/QMAsync.h"
#include "framework/QMHttp.h"
#include "framework/QMServerManager.h"

#include "engine/platform/Director.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Derives from engine::Ref so that its method can serve as a selector target. Statuses are kept in
// order of arrival, which lets update() spot a new one by the size.
struct UpdateListener : engine::Ref {
    std::vector<int> statuses;
    void onUpdate(int status) { statuses.push_back(status); }
};

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A function-local static, so curl is initialised once however many cases run in the
        // process, and each case still sees the result.
        static const bool curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        ASSERT_TRUE(curlReady);
        // A data folder a case: CTest runs them side by side, and they set the
        // same remembered server.
        const std::string home = std::string(TQ_BINARY_DIR) + "/test_framework_home/" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The last argument 0 keeps a value that is already in the environment.
        setenv("TUMBLEQUIZ_HOME", home.c_str(), 0);
        // Purged after the variable is set and before getInstance(), so that an instance made for
        // an earlier home is not used here.
        engine::UserDefault::purgeSharedUserDefault();
        engine::UserDefault::getInstance()->removeKey(QMServerManager::kLastSelectedKey);
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setNotificationNode(QMAsync::shared());
        m_savedBase = engine::Settings::shared().getString("resourceUpdateServer");
        // The body is read when a request comes in, so a case can change the reply between
        // updates. The server answers on another thread; m_body is therefore not touched while a
        // fetch is running.
        m_server.server().Get("/res/servers.lst", [this](const httplib::Request&, httplib::Response& res) {
            if (m_body.empty())
                res.status = 404;
            else
                res.set_content(m_body, "application/json");
        });
        m_server.start();
        // The base ends in a slash and names no file: the manager has to add servers.lst to reach
        // the route above.
        engine::Settings::shared().set("resourceUpdateServer", m_server.url("/res/"));
        QMHttp::shared()->start();
        m_manager = QMServerManager::create();
    }
    void TearDown() override
    {
        m_manager.reset();
        m_server.release();
        QMHttp::shared()->stop();
        QMHttp::shared()->clear();
        // Puts back the base that SetUp replaced, for later cases in the same process.
        engine::Settings::shared().set("resourceUpdateServer", m_savedBase);
        engine::UserDefault::getInstance()->removeKey(QMServerManager::kLastSelectedKey);
        engine::Director::getInstance()->reset();
    }

    // Fetches the list; the completion's status.
    int update()
    {
        // Counts first, because old statuses stay in the vector: without this a second update() in
        // a case would return the first one's status at once.
        std::size_t before = m_listener.statuses.size();
        m_manager->startUpdate(&m_listener, qmserver_selector(UpdateListener::onUpdate));
        bool done = httptest::waitFor([&] { return m_listener.statuses.size() > before; },
                                      [] { engine::Director::getInstance()->drawFrame(1.0f / 60); });
        // -1 stands for a wait that ran out, apart from the 1 and 2 the manager reports.
        return done ? m_listener.statuses.back() : -1;
    }

    httptest::LoopbackServer m_server;
    std::string m_body;
    std::string m_savedBase;
    UpdateListener m_listener;
    engine::RefPtr<QMServerManager> m_manager;
};

TEST_F(ServerListTest, ParsesEveryRecordWithItsStatus)
{
    m_body = R"([
        {"id": "s1", "name": "一区", "host": "10.0.0.1", "port": 7001, "status": "normal", "message": ""},
        {"id": "s2", "name": "二区", "host": "10.0.0.2", "port": 7002, "status": "hot", "message": "火爆"},
        {"id": "s3", "name": "三区", "host": "10.0.0.3", "port": 7003, "status": "new", "message": ""},
        {"id": "s4", "name": "四区", "host": "10.0.0.4", "port": 7004, "status": "maintain", "message": "维护中"},
        {"id": "s5", "name": "五区", "host": "10.0.0.5", "port": 7005, "status": "busy", "message": ""}])";
    ASSERT_EQ(update(), 1);

    const auto& servers = m_manager->getServers();
    ASSERT_EQ(servers.size(), 5u);
    std::vector<int> statuses;
    for (const auto& server : servers)
        statuses.push_back(server->status);
    // normal, hot, new and maintain map to 0, 1, 2 and 3; the unknown "busy" falls back to 0.
    EXPECT_EQ(statuses, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(servers[1]->id, "s2");
    EXPECT_EQ(servers[1]->name, "二区");
    EXPECT_EQ(servers[1]->host, "10.0.0.2");
    EXPECT_EQ(servers[1]->port, 7002);
    EXPECT_EQ(servers[3]->message, "维护中");
    EXPECT_EQ(m_manager->getSelectedServer(), nullptr);
}

TEST_F(ServerListTest, RemembersTheLastChoiceAndFallsBackToTheFirst)
{
    m_body = R"([{"id": "a", "name": "A", "host": "h", "port": 1, "status": "new", "message": ""},
                 {"id": "b", "name": "B", "host": "h", "port": 2, "status": "hot", "message": ""}])";
    ASSERT_EQ(update(), 1);
    EXPECT_EQ(m_manager->getDefaultSelectedServer()->id, "a");

    m_manager->selectServer(m_manager->getServers()[1].get());
    m_manager->saveLastSelectedServer();
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("LAST_SELECTED_SERVER"), "b");
    // "b" is second in the list, so this shows that the stored id wins over the first place.
    EXPECT_EQ(m_manager->getDefaultSelectedServer()->id, "b");

    // A new update forgets the selection; "b" is no longer listed.
    m_body = R"([{"id": "c", "name": "C", "host": "h", "port": 3, "status": "normal", "message": ""}])";
    ASSERT_EQ(update(), 1);
    EXPECT_EQ(m_manager->getSelectedServer(), nullptr);
    // The key still holds "b", but no record matches it, so the first record is taken.
    EXPECT_EQ(m_manager->getDefaultSelectedServer()->id, "c");
}

TEST_F(ServerListTest, FailedOrUnreadableListsReportFailure)
{
    m_body.clear(); // 404
    EXPECT_EQ(update(), 2);
    m_body = "not json";
    EXPECT_EQ(update(), 2);
    // Valid JSON, but an object where an array of records is expected, so it fails like the
    // unreadable text.
    m_body = R"({"id": "a"})";
    EXPECT_EQ(update(), 2);
    EXPECT_TRUE(m_manager->getServers().empty());
    // With no records there is no first one to fall back to, so callers must be ready for null.
    EXPECT_EQ(m_manager->getDefaultSelectedServer(), nullptr);
}

} // namespace
