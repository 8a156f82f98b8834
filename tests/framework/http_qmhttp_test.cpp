/*
 * Runs the QMHttp client, and QMRPC on top of it, against a loopback server inside the test
 * process. Queued requests go through one worker in order, and their completions wait until the
 * test draws frames, unless a request asks to be completed on the worker. The tests therefore
 * separate two waits: for the transfer, through WorkerFlag or a counter in a handler, and for the
 * delivery, by drawing frames. The client is shared by all tests, so the fixture starts it, stops
 * it and empties it around each one.
 */
#include "http_test_server.h"

#include "framework/QMAsync.h"
#include "framework/QMData.h"
#include "framework/QMDict.h"
#include "framework/QMFunctions.h"
#include "framework/QMHttp.h"
#include "framework/QMRPC.h"

#include "engine/platform/Director.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using httptest::LoopbackServer;
using httptest::waitFor;

// Lets a receiver note in which frame it was called, which is how the tests see one delivery per
// frame.
unsigned frameNumber() { return engine::Director::getInstance()->getTotalFrames(); }

// Records every completion; unregisters itself as a screen would.
struct Receiver : engine::Ref {
    // What one completion looked like at the moment it arrived; frame and thread are taken inside
    // the callback because they cannot be found out later.
    struct Result {
        QMHttpStatus status;
        std::string body;
        void* userData;
        unsigned frame;
        std::thread::id thread;
    };
    std::vector<Result> results;
    std::vector<QMHttpProgress> progress;

    // Requests hold the target's address, so a receiver has to withdraw before its memory goes;
    // otherwise a late result would be delivered to a dead object.
    ~Receiver() override { QMHttp::shared()->unregisterTarget(this); }
    void onDone(QMHttpStatus status, const char* body, int length, void* userData)
    {
        // Copied by length, so that the body stays available after the callback and a zero byte in
        // it would not cut it short.
        results.push_back({status, std::string(body, static_cast<std::size_t>(length)), userData, frameNumber(),
                           std::this_thread::get_id()});
    }
    void onProgress(void* report)
    {
        // The receiver owns the report it is handed and must delete it; the unique_ptr does so
        // once the values are copied.
        std::unique_ptr<QMHttpProgress> owned(static_cast<QMHttpProgress*>(report));
        progress.push_back(*owned);
        progressThread = std::this_thread::get_id();
    }
    std::thread::id progressThread;
};

// A completion called on the worker: tells the test that every queued
// request before it has finished.
struct WorkerFlag : engine::Ref {
    // Written on the worker and polled by the test thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread::id thread;
    ~WorkerFlag() override { QMHttp::shared()->unregisterTarget(this); }
    void onDone(QMHttpStatus, const char*, int, void*)
    {
        // Stored before done is set: whoever sees done as true may then read thread without a
        // lock.
        thread = std::this_thread::get_id();
        done = true;
    }
};

// Gives each test its own server with a set of common routes, plus the shared client in a running
// state. No frames are drawn unless a test asks for them, so results stay undelivered until then.
class QMHttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static makes the global set-up of curl run once per process, before the client's
        // worker is started below.
        static const bool curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        ASSERT_TRUE(curlReady);
        engine::Director::getInstance()->reset();
        // QMAsync has to hang on the director so that drawing a frame runs the callbacks queued
        // for the main loop. It is set after the reset, which would otherwise come on top of it.
        engine::Director::getInstance()->setNotificationNode(QMAsync::shared());
        auto& svr = m_server.server();
        // The parameter comes back in the body so that a result can be matched to its request; the
        // short sleep keeps transfers from finishing at once.
        svr.Get("/text", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("text " + req.get_param_value("i"), "text/plain");
        });
        svr.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        svr.Get("/error", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        svr.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text?i=r"); });
        // The counter goes up before the wait, so a test that sees it change knows this request is
        // under way. The handler answers once released, or after twenty seconds.
        svr.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            m_hangs++;
            m_server.hang();
            res.set_content("late", "text/plain");
        });
        svr.Get("/query", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("q"), "text/plain");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + ":" + req.body, "text/plain");
        };
        svr.Get("/echo", echo);
        svr.Post("/echo", echo);
        m_server.start();
        QMHttp::shared()->start();
    }
    void TearDown() override
    {
        // The order matters: hanging handlers are let go first, then the worker is stopped, and
        // the client is emptied last, when the worker can no longer add to it. Leftovers would
        // otherwise turn up in the next test.
        m_server.release();
        QMHttp::shared()->stop();
        QMHttp::shared()->clear();
        engine::Director::getInstance()->reset();
    }

    void frame() { engine::Director::getInstance()->drawFrame(1.0f / 60); }
    // The null body makes the request a GET, and the false after queued asks for completion on the
    // rendering thread. The timeout is in seconds.
    void get(const std::string& path, Receiver* target, void* userData = nullptr, bool queued = true, int timeout = 10)
    {
        QMHttp::shared()->http(m_server.url(path).c_str(), nullptr, target, qmhttp_selector(Receiver::onDone),
                               userData, queued, false, timeout);
    }
    // Every queued request made so far has finished once this returns.
    void drainWorker()
    {
        // Works because the worker takes queued requests in order: this one is last, and its
        // completion comes straight from the worker without a frame. Results of earlier requests
        // are then finished but still undelivered.
        WorkerFlag flag;
        QMHttp::shared()->http(m_server.url("/text").c_str(), nullptr, &flag, qmhttp_selector(WorkerFlag::onDone),
                               nullptr, true, true, 10);
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(waitFor([&] { return flag.done.load(); }));
    }
    // Draws a frame between polls, since waiting alone would deliver nothing. Gives up after about
    // ten seconds and returns false.
    bool framesUntil(const Receiver& receiver, std::size_t count)
    {
        return waitFor([&] { return receiver.results.size() >= count; }, [this] { frame(); });
    }

    LoopbackServer m_server;
    // Raised on the server's threads and read by the test thread.
    std::atomic<int> m_hangs{0};
};

TEST_F(QMHttpTest, DeliversOneFinishedRequestPerFrameInOrder)
{
    Receiver receiver;
    int tags[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
        get("/text?i=" + std::to_string(i), &receiver, &tags[i]);
    // All three transfers are over before the first frame, so the spacing seen below comes from
    // the delivery and not from the speed of the server.
    drainWorker();

    for (int i = 0; i < 3; ++i)
        frame();
    ASSERT_EQ(receiver.results.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& result = receiver.results[static_cast<std::size_t>(i)];
        EXPECT_EQ(result.status, QMHttpStatusDone);
        EXPECT_EQ(result.body, "text " + std::to_string(i));
        EXPECT_EQ(result.userData, &tags[i]);
        // With the first result in frame n, the others must fall in n + 1 and n + 2.
        EXPECT_EQ(result.frame, receiver.results[0].frame + static_cast<unsigned>(i));
        EXPECT_EQ(result.thread, std::this_thread::get_id());
    }
}

TEST_F(QMHttpTest, CompletionOnTheWorkerRunsAtOnceOffTheRenderingThread)
{
    WorkerFlag flag;
    QMHttp::shared()->http(m_server.url("/text").c_str(), nullptr, &flag, qmhttp_selector(WorkerFlag::onDone),
                           nullptr, true, true, 10);
    // No frame is drawn here, so the completion cannot have come through the main loop.
    ASSERT_TRUE(waitFor([&] { return flag.done.load(); }));
    EXPECT_NE(flag.thread, std::this_thread::get_id());
}

TEST_F(QMHttpTest, StatusFollowsTheTransfer)
{
    // A redirect is followed to its target, so /redirect ends with the body of /text. For an HTTP
    // error the server's text is withheld: /missing sends a body, yet the receiver gets an empty
    // one.
    struct Case {
        std::string path;
        QMHttpStatus status;
        std::string body;
    } const cases[] = {
        {"/text?i=a", QMHttpStatusDone, "text a"},
        {"/redirect", QMHttpStatusDone, "text r"},
        {"/missing", QMHttpStatusFailed, ""},
        {"/error", QMHttpStatusFailed, ""},
    };
    Receiver receiver;
    for (const auto& c : cases)
        get(c.path, &receiver);
    // Results come in the order of the requests, so the index into the table also serves for the
    // results.
    ASSERT_TRUE(framesUntil(receiver, std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(receiver.results[i].status, cases[i].status) << cases[i].path;
        EXPECT_EQ(receiver.results[i].body, cases[i].body) << cases[i].path;
    }

    // Nobody listens on this port, so the transfer fails without any HTTP status, which must look
    // the same to the receiver as an error answer.
    int closed = httptest::unusedPort();
    Receiver refused;
    QMHttp::shared()->http(("http://127.0.0.1:" + std::to_string(closed) + "/").c_str(), nullptr, &refused,
                           qmhttp_selector(Receiver::onDone), nullptr, true, false, 10);
    ASSERT_TRUE(framesUntil(refused, 1));
    EXPECT_EQ(refused.results[0].status, QMHttpStatusFailed);
    EXPECT_EQ(refused.results[0].body, "");
}

TEST_F(QMHttpTest, HangingServerTimesOutWithStatus3)
{
    Receiver receiver;
    get("/hang", &receiver, nullptr, true, 1);
    // The request has a timeout of one second while the handler hangs for up to twenty, so the
    // client is the one that gives up.
    ASSERT_TRUE(framesUntil(receiver, 1));
    EXPECT_EQ(receiver.results[0].status, QMHttpStatusTimedOut);
}

TEST_F(QMHttpTest, PostSendsTheBodyAndALaterGetSendsNone)
{
    // Both requests pass through the same worker one after the other, so a method or body left
    // over from the POST would show in the second echo.
    Receiver receiver;
    QMHttp::shared()->http(m_server.url("/echo").c_str(), "a=1&b=2", &receiver, qmhttp_selector(Receiver::onDone),
                           nullptr, true, false, 10);
    get("/echo", &receiver);
    ASSERT_TRUE(framesUntil(receiver, 2));
    EXPECT_EQ(receiver.results[0].body, "POST:a=1&b=2");
    EXPECT_EQ(receiver.results[1].body, "GET:");
}

TEST_F(QMHttpTest, EscapedQueryReachesTheServerIntact)
{
    // Unescaped, the & would end the parameter and the space would break the request line; the
    // server must get back the same characters after decoding.
    const std::string text = "a b&c=d/中?";
    Receiver receiver;
    get(std::string("/query?q=") + QMUrlEncode(text.c_str()), &receiver);
    ASSERT_TRUE(framesUntil(receiver, 1));
    EXPECT_EQ(receiver.results[0].body, text);
}

TEST_F(QMHttpTest, UnqueuedRequestsRunInParallel)
{
    // inside counts the handlers running at this moment, most keeps the highest count so far; both
    // are guarded by the mutex because each request has its own server thread.
    std::mutex mutex;
    int inside = 0;
    int most = 0;
    m_server.server().Get("/gate", [&](const httplib::Request&, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            most = std::max(most, ++inside);
        }
        // Waits for the other two; serial requests would each give up.
        waitFor([&] {
            std::lock_guard<std::mutex> lock(mutex);
            // Tests the peak and not inside, which falls again as soon as the first handler leaves
            // and could make a slower one miss the moment.
            return most >= 3;
        });
        std::lock_guard<std::mutex> lock(mutex);
        --inside;
        res.set_content(std::to_string(most), "text/plain");
    });
    Receiver receiver;
    // Twenty seconds outlast the ten that a handler waits, so requests run one by one would report
    // a peak below 3 instead of ending in a timeout.
    for (int i = 0; i < 3; ++i)
        get("/gate", &receiver, nullptr, false, 20);
    ASSERT_TRUE(framesUntil(receiver, 3));
    for (const auto& result : receiver.results) {
        EXPECT_EQ(result.status, QMHttpStatusDone);
        EXPECT_EQ(result.body, "3");
    }
}

TEST_F(QMHttpTest, UnregisterTargetDropsEveryPendingResultAndRemembersNothing)
{
    Receiver gone;
    Receiver other;
    get("/text?i=1", &gone);                // finished before the unregistering
    get("/text?i=2", &gone);                // finished too
    get("/text?i=3", &other);               // someone else's
    get("/hang", &gone, nullptr, true, 30); // under way
    get("/text?i=4", &gone);                // still waiting
    // Once the fourth request hangs in the server, the three before it have finished and the fifth
    // has not begun. With no frame drawn so far, the finished ones are still undelivered, so all
    // three stages exist at once.
    ASSERT_TRUE(waitFor([&] { return m_hangs.load() == 1; }));
    QMHttp::shared()->unregisterTarget(&gone);
    // Lets the worker get past the hanging request; after the drain the fifth has run as well, and
    // its result must have been dropped too.
    m_server.release();
    drainWorker();
    // One result is delivered per frame, so six frames would bring out all five if they had been
    // kept.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_TRUE(gone.results.empty());
    ASSERT_EQ(other.results.size(), 1u);
    EXPECT_EQ(other.results[0].body, "text 3");

    // A request made afterwards is delivered, and so is one for a target
    // that was unregistered with nothing under way.
    Receiver fresh;
    // Unregistering must not leave a mark on the address, or a later request for the same target
    // would be swallowed.
    QMHttp::shared()->unregisterTarget(&fresh);
    get("/text?i=5", &gone);
    get("/text?i=6", &fresh);
    // The request for gone was queued first, so its result has been delivered by the time fresh
    // has one.
    ASSERT_TRUE(framesUntil(fresh, 1));
    ASSERT_EQ(gone.results.size(), 1u);
    EXPECT_EQ(gone.results[0].body, "text 5");
    EXPECT_EQ(fresh.results[0].body, "text 6");
}

TEST_F(QMHttpTest, StopAbortsTheRunningTransferJoinsAndStartServesAgain)
{
    Receiver receiver;
    get("/hang", &receiver, nullptr, true, 60);
    // Stopping before the request has reached the server would not exercise the abort of a running
    // transfer.
    ASSERT_TRUE(waitFor([&] { return m_hangs.load() == 1; }));
    QMHttp::shared()->stop();
    EXPECT_FALSE(QMHttp::shared()->getIsRunning());
    // A single frame is enough because stop returns after the worker has ended, with the aborted
    // result already waiting. It counts as failed, not as timed out.
    frame();
    ASSERT_EQ(receiver.results.size(), 1u);
    EXPECT_EQ(receiver.results[0].status, QMHttpStatusFailed);

    // Waits while stopped, served once started again.
    get("/text?i=again", &receiver);
    // The request above was made while nothing ran; it stays in the queue and is taken up by the
    // new worker.
    QMHttp::shared()->start();
    ASSERT_TRUE(framesUntil(receiver, 2));
    EXPECT_EQ(receiver.results[1].body, "text again");
}

TEST_F(QMHttpTest, ProgressReachesTheRenderingThreadThroughTheMainLoop)
{
    const std::string big(300000, 'x');
    m_server.server().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    Receiver receiver;
    // The last two arguments name the target and method for progress, separate from the pair for
    // the completion.
    QMHttp::shared()->http(m_server.url("/big").c_str(), nullptr, &receiver, qmhttp_selector(Receiver::onDone),
                           nullptr, true, false, 10, &receiver, qmasync_selector(Receiver::onProgress));
    ASSERT_TRUE(framesUntil(receiver, 1));
    // The reports queued on the main loop run one per frame.
    ASSERT_TRUE(waitFor([&] { return !receiver.progress.empty() && receiver.progress.back().received == 300000; },
                        [this] { frame(); }));
    EXPECT_EQ(receiver.results[0].body.size(), big.size());
    EXPECT_EQ(receiver.progress.back().total, 300000);
    EXPECT_EQ(receiver.progressThread, std::this_thread::get_id());
    // The byte count has to grow strictly, so neither repeated nor reordered reports pass.
    for (std::size_t i = 1; i < receiver.progress.size(); ++i)
        EXPECT_GT(receiver.progress[i].received, receiver.progress[i - 1].received);
}

// --- JSON-RPC over the client ---

struct RpcReceiver : engine::Ref {
    int status = 0;
    std::string reply;
    bool sawParams = false;
    int calls = 0;
    void onReply(int s, QMData* data, QMData* params, engine::Ref*, SEL_QMRPCFinal)
    {
        ++calls;
        status = s;
        // data is null when no reply could be parsed, and the empty text stands for that. Dumping
        // it to text saves holding on to the data after the callback.
        reply = data ? QMDataDump(data) : "";
        sawParams = params && params->m_type == QMDataTypeDict;
    }
};

TEST_F(QMHttpTest, RpcPostsTheEnvelopeAndParsesTheReply)
{
    std::string posted;
    // The handler reads this by reference at the time of the request, so the loop below can change
    // the reply without adding another route.
    std::string answer = "{\"result\": 7}";
    m_server.server().Post("/rpc", [&](const httplib::Request& req, httplib::Response& res) {
        posted = req.body;
        res.set_content(answer, "application/json");
    });
    // The reference keeps the caller alive over both rounds, which are finished on later frames.
    engine::RefPtr<QMRPC> rpc(QMRPC::create(m_server.url("/rpc").c_str()));
    QMDict params;
    *params["a"] = QMData(1);

    struct Case {
        std::string answer;
        int status;
        bool hasReply;
    } const cases[] = {{"{\"result\": 7}", QMHttpStatusDone, true}, {"not json", QMHttpStatusFailed, false}};
    // The second round gets an HTTP success whose body is no JSON: the status must turn to failed
    // and no data be passed, while the caller's parameters still come back.
    for (const auto& c : cases) {
        answer = c.answer;
        RpcReceiver receiver;
        // The receiver lives for one round, so the wait must see its reply before the scope ends.
        rpc->call("sum", &params, &receiver, qmrpc_selector(RpcReceiver::onReply), 10, nullptr, nullptr, true,
                  nullptr, nullptr);
        ASSERT_TRUE(waitFor([&] { return receiver.calls == 1; }, [this] { frame(); }));
        EXPECT_EQ(receiver.status, c.status) << c.answer;
        EXPECT_EQ(!receiver.reply.empty(), c.hasReply) << c.answer;
        EXPECT_TRUE(receiver.sawParams);
    }
    // Each request overwrites posted, so this is the envelope of the second call.
    QMData* envelope = QMDataLoad(posted.c_str());
    ASSERT_NE(envelope, nullptr);
    EXPECT_STREQ((*envelope)["method"]->asString(), "sum");
    EXPECT_EQ((*envelope)["id"]->m_int, 1);
    EXPECT_STREQ((*envelope)["jsonrpc"]->asString(), "2.0");
    EXPECT_EQ((*(*envelope)["params"])["a"]->m_int, 1);
    // QMDataLoad hands over a reference that the caller has to give back.
    envelope->release();
}

} // namespace
