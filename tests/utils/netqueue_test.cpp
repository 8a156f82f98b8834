/*
 * Runs the network queue against a loopback HTTP server whose handlers are slow or hang on demand.
 * The server's handlers count how many requests are inside at once, while a Recorder journals the
 * callbacks that pumpUntil lets through on the test thread. The queue is a process-wide singleton,
 * so the tests wait for their requests to end before their local recorders go away.
 */
#include "httprequest_test_support.h"

#include "utils/NetworkQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>

using httprequesttest::pumpUntil;
using httprequesttest::Recorder;

namespace {

class NetworkQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        httprequesttest::initCurl();
        m_server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Counts this request in and keeps the highest number seen together; the 50 ms
                // sleep outside the lock gives an overlapping request time to show up.
                m_most = std::max(m_most, ++m_inside);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                --m_inside;
            }
            res.set_content("slow", "text/plain");
        });
        m_server.server().Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            m_hangs++;
            m_server.hang();
            res.set_content("late", "text/plain");
        });
        m_server.start();
    }
    std::shared_ptr<utils::HttpRequest> request(const std::string& path, Recorder* recorder, int tag)
    {
        auto made = std::make_shared<utils::HttpRequest>(m_server.url(path));
        made->setTag(tag);
        made->setDelegate(recorder);
        return made;
    }

    httptest::LoopbackServer m_server;
    std::mutex m_mutex;
    int m_inside = 0;
    int m_most = 0;
    // Raised on a server thread and polled by the test thread, hence atomic.
    std::atomic<int> m_hangs{0};
};

TEST_F(NetworkQueueTest, RunsOneRequestAtATimeInOrder)
{
    Recorder recorder;
    auto* queue = utils::NetworkQueue::getInstance();
    queue->addOperation(request("/slow", &recorder, 1));
    queue->addOperation(request("/slow", &recorder, 2));
    queue->addOperation(nullptr); // ignored
    // Waiting for tag 2 is enough, as the journal checked next must show request 1 ended before
    // it.
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(2); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1", "headers 1", "finished 1", "started 2",
                                                         "headers 2", "finished 2"}));
    EXPECT_EQ(m_most, 1);
    EXPECT_FALSE(recorder.offThread);
}

TEST_F(NetworkQueueTest, FindsARunningRequestByTagBeforeAWaitingOne)
{
    Recorder recorder;
    auto* queue = utils::NetworkQueue::getInstance();
    auto running = request("/hang", &recorder, 5);
    auto waiting = request("/slow", &recorder, 5);
    queue->addOperation(running);
    // Once the handler has been entered, the first request is surely running, so the second one
    // queued is the one that waits.
    ASSERT_TRUE(httptest::waitFor([&] { return m_hangs.load() == 1; }));
    queue->addOperation(waiting);

    EXPECT_EQ(queue->getRequestByTag(5), running);
    EXPECT_EQ(queue->getRequestByTag(9), nullptr);
    m_server.release();
    // Both requests carry tag 5, so ended(5) already holds after the first; isFinished covers the
    // second.
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(5) && waiting->isFinished(); }));
    ASSERT_TRUE(pumpUntil([&] { return queue->getRequestByTag(5) == nullptr; }));
    // The queue let go of both once their callbacks had run.
    EXPECT_TRUE(httptest::waitFor([&] { return running.use_count() == 1 && waiting.use_count() == 1; }));
}

} // namespace
