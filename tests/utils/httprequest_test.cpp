/*
 * Runs HTTP requests through the real queue and libcurl against a loopback server inside the test
 * process. A test builds a request with a Recorder as its delegate, queues it, and pumps until the
 * Recorder has seen the end or the request reports itself finished. It then compares the recorded
 * events, the request's own state and the files on disk. The cases cover plain answers, resumed
 * and redirected downloads, transfer errors and cancelling.
 */
#include "httprequest_test_support.h"

#include "utils/NetworkQueue.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using httprequesttest::pumpUntil;
using httprequesttest::Recorder;

namespace {

// Copies the stream buffer whole, so binary bodies survive. A file that cannot be opened gives an
// empty string.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds the server, a working directory and the 10000-byte body that the download routes serve.
// SetUp registers the routes before it starts the server; request() and download() build requests,
// and run() drives one to its end.
class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        httprequesttest::initCurl();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The directory is named after the suite and the test, so tests do not share files. It is
        // emptied at the start, which removes what an earlier run left. The closing slash matters
        // because file names are appended directly.
        m_dir = (fs::path(TQ_BINARY_DIR) / "test_utils_tmp" / info->test_suite_name() / info->name()).string() + "/";
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);

        m_body.resize(10000);
        // The repeating alphabet makes a wrong resume offset visible: byte 4000 is 'w', since 4000
        // % 26 is 22.
        for (std::size_t i = 0; i < m_body.size(); ++i)
            m_body[i] = static_cast<char>('a' + i % 26);
        auto& svr = m_server.server();
        svr.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        svr.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        svr.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        // The redirect carries a body of its own, so a client that counted or stored it would show
        // a wrong length or file.
        svr.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/package");
            res.set_content("a redirect body of some length", "text/plain");
        });
        // Ranges are answered by the server library (206 with the rest).
        svr.Get("/package", [this](const httplib::Request& req, httplib::Response& res) {
            // Kept for the test to compare; a request without the header leaves an empty string.
            m_range = req.get_header_value("Range");
            res.set_content(m_body, "application/octet-stream");
        });
        // A server that ignores the range and sends the whole file (the
        // server library would otherwise cut the body to the range).
        svr.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
            if (req.path == "/whole")
                const_cast<httplib::Request&>(req).ranges.clear();
            // Unhandled lets routing go on to the normal handler, now without the range.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        svr.Get("/whole", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_body, "application/octet-stream");
        });
        svr.Get("/unsatisfiable", [](const httplib::Request&, httplib::Response& res) {
            res.status = 416;
            res.set_content("range not satisfiable", "text/plain");
        });
        svr.Get("/forbidden", [](const httplib::Request&, httplib::Response& res) {
            res.status = 403;
            res.set_content(std::string(100, 'f'), "text/plain");
        });
        svr.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](std::size_t offset, httplib::DataSink& sink) {
                // offset is the number of bytes already sent. The first call sends 10 bytes, the
                // next arrives with offset 10 and blocks, so the client has an open transfer with
                // no further data.
                if (offset == 0)
                    return sink.write("0123456789", 10);
                m_server.hang();
                sink.done();
                return true;
            });
        });
        svr.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
                // Sends 10 bytes about every 20 ms until the server is released. The body does not
                // end by itself, so a cancelled request always has another block coming.
                if (m_server.released()) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return sink.write("0123456789", 10);
            });
        });
        svr.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Blocks before any answer is set, so the client waits without even the headers.
            m_server.hang();
            res.set_content("late", "text/plain");
        });
        m_server.start();
    }

    // The delegate is a raw pointer, so the Recorder has to outlive the callbacks of the request.
    // The tag is what tells requests apart in the recorded events.
    std::shared_ptr<utils::HttpRequest> request(const std::string& path, Recorder* recorder, int tag = 1)
    {
        auto made = std::make_shared<utils::HttpRequest>(m_server.url(path));
        made->setTag(tag);
        made->setDelegate(recorder);
        return made;
    }
    // Queues the request and pumps until the Recorder has the final event for its tag, finished or
    // failed. The request needs its tag and this Recorder as delegate beforehand. ASSERT_TRUE
    // requires the void return type.
    void run(const std::shared_ptr<utils::HttpRequest>& made, Recorder& recorder)
    {
        utils::NetworkQueue::getInstance()->addOperation(made);
        ASSERT_TRUE(pumpUntil([&] { return recorder.ended(made->tag()); }));
    }
    // Builds a resumable download that collects in package.temp and ends as package.zip. A test
    // that wants a resume writes package.temp before running the request.
    std::shared_ptr<utils::HttpRequest> download(Recorder* recorder, const std::string& path = "/package")
    {
        auto made = request(path, recorder);
        made->setAllowResumeForFileDownloads(true);
        made->setTemporaryFileDownloadPath(m_dir + "package.temp");
        made->setDownloadDestinationPath(m_dir + "package.zip");
        return made;
    }

    httptest::LoopbackServer m_server;
    std::string m_dir;
    std::string m_body;
    // Range header of the latest request to /package.
    std::string m_range;
};

TEST_F(HttpRequestTest, HttpStatusesFinishWithBodyAndHeadersOnTheRenderingThread)
{
    struct Case {
        std::string path;
        int status;
        std::string body;
    } const cases[] = {{"/hello", 200, "hi"}, {"/missing", 404, "gone"}};
    for (const auto& c : cases) {
        Recorder recorder;
        auto made = request(c.path, &recorder);
        run(made, recorder);
        // A 404 ends as finished with error code 0, just like a 200: failed is for transfers that
        // break, not for HTTP statuses.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1", "headers 1", "finished 1"})) << c.path;
        EXPECT_FALSE(recorder.offThread);
        EXPECT_EQ(made->errorCode(), 0);
        EXPECT_EQ(made->responseStatusCode(), c.status);
        EXPECT_EQ(made->responseString(), c.body);
        EXPECT_EQ(made->contentLength(), static_cast<std::int64_t>(c.body.size()));
        EXPECT_EQ(made->responseHeaders()->at("Content-Length"), std::to_string(c.body.size()));
        EXPECT_TRUE(made->isFinished());
    }
}

TEST_F(HttpRequestTest, ResumesFromTheTemporaryFileAndMovesItIntoPlace)
{
    // An earlier attempt stopped after 40 %.
    std::ofstream(m_dir + "package.temp", std::ios::binary) << m_body.substr(0, 4000);
    Recorder recorder;
    auto made = download(&recorder);
    run(made, recorder);

    EXPECT_EQ(recorder.events.back(), "finished 1");
    // The range starts at the size of the temporary file and is open-ended, so the server sends
    // bytes 4000 to 9999.
    EXPECT_EQ(m_range, "bytes=4000-");
    EXPECT_EQ(readText(m_dir + "package.zip"), m_body);
    EXPECT_FALSE(fs::exists(m_dir + "package.temp"));
    EXPECT_EQ(made->partialDownloadSize(), 0u);
    // Counts only what this transfer received, 10000 - 4000, and not the part found on disk.
    EXPECT_EQ(made->totalBytesRead(), 6000u);
    // Progress counts the part already there: it never starts from 0 once
    // the headers are in.
    ASSERT_FALSE(recorder.progress.empty());
    // With 4000 of 10000 bytes present the first real fraction is 0.4. Zero is allowed for reports
    // made before the headers.
    for (float fraction : recorder.progress)
        EXPECT_TRUE(fraction == 0 || fraction >= 0.4f) << fraction;
    EXPECT_FLOAT_EQ(recorder.progress.back(), 1.0f);
}

// A resumed download keeps the partial file only for 206; a whole body
// starts the file again and any other answer leaves it unwritten.
TEST_F(HttpRequestTest, ResumedDownloadWritesTheBodyByStatus)
{
    // The two refusals differ: after 416 the old partial bytes have to be gone, while after 403
    // they have to be unchanged. In both cases nothing may reach package.zip.
    struct Case {
        std::string path;
        int status;
        std::string temporaryAfter; // "-" for no temporary file
        bool moved;
    } const cases[] = {
        {"/package", 206, "-", true},
        {"/whole", 200, "-", true},
        {"/unsatisfiable", 416, "", false},
        {"/forbidden", 403, "stale partial", false},
    };
    for (const Case& c : cases) {
        // An earlier case may have moved a file here, which would make the check for an unmoved
        // download fail.
        fs::remove(m_dir + "package.zip");
        // Only /package appends to the partial file, so it needs a true prefix of the body.
        // Elsewhere the text is not part of the body, so leftovers would show in the result.
        const std::string stale = c.path == "/package" ? m_body.substr(0, 4000) : "stale partial";
        std::ofstream(m_dir + "package.temp", std::ios::binary) << stale;
        Recorder recorder;
        auto url = download(&recorder, c.path);
        run(url, recorder);

        EXPECT_EQ(recorder.events.back(), "finished 1") << c.path;
        EXPECT_EQ(url->responseStatusCode(), c.status) << c.path;
        EXPECT_EQ(fs::exists(m_dir + "package.zip"), c.moved) << c.path;
        if (c.moved) {
            EXPECT_EQ(readText(m_dir + "package.zip"), m_body) << c.path;
        }
        if (c.temporaryAfter == "-") {
            EXPECT_FALSE(fs::exists(m_dir + "package.temp")) << c.path;
        } else {
            EXPECT_EQ(readText(m_dir + "package.temp"), c.temporaryAfter) << c.path;
        }
        if (c.status == 200) {
            // Progress counts from 0: the stale part was thrown away.
            EXPECT_EQ(url->partialDownloadSize(), 0u);
            EXPECT_EQ(url->totalBytesRead(), m_body.size());
            ASSERT_FALSE(recorder.progress.empty());
            EXPECT_LT(*std::min_element(recorder.progress.begin(), recorder.progress.end()), 0.4f);
        }
    }
}

TEST_F(HttpRequestTest, RedirectedDownloadIsMovedIntoPlace)
{
    Recorder recorder;
    auto moved = std::make_shared<utils::HttpRequest>(m_server.url("/moved"));
    moved->setTag(1);
    moved->setDelegate(&recorder);
    moved->setAllowResumeForFileDownloads(true);
    moved->setTemporaryFileDownloadPath(m_dir + "package.temp");
    moved->setDownloadDestinationPath(m_dir + "package.zip");
    run(moved, recorder);
    // The length is that of the final answer, 10000, and not that of the redirect's body.
    EXPECT_EQ(moved->contentLength(), static_cast<std::int64_t>(m_body.size()));
    EXPECT_EQ(readText(m_dir + "package.zip"), m_body);
}

TEST_F(HttpRequestTest, EmptyBodyGivesNoHeaderCallbackAndNoRename)
{
    Recorder recorder;
    auto made = request("/empty", &recorder);
    made->setAllowResumeForFileDownloads(true);
    made->setTemporaryFileDownloadPath(m_dir + "package.temp");
    made->setDownloadDestinationPath(m_dir + "package.zip");
    run(made, recorder);
    // No body bytes means no headers event, yet the request still ends as finished. Code that
    // waits for the headers callback would wait in vain here.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1", "finished 1"}));
    EXPECT_EQ(made->contentLength(), 0);
    EXPECT_FALSE(fs::exists(m_dir + "package.zip"));
}

TEST_F(HttpRequestTest, FailuresReportTheirErrorCodes)
{
    int closed = httptest::unusedPort();
    // setUp applies the one setting that provokes the failure, and error is the expected code. The
    // first three are curl codes; -1 lies outside curl's range and marks a failure on the client's
    // own side.
    struct Case {
        std::string name;
        std::function<void(utils::HttpRequest&)> setUp;
        std::string url;
        int error;
    } const cases[] = {
        // Too slow for the (shortened) low-speed window, without any time-out.
        {"stall", [](utils::HttpRequest& r) { r.setLowSpeedLimit(100, 1); }, m_server.url("/stall"),
         CURLE_OPERATION_TIMEDOUT},
        {"time-out", [](utils::HttpRequest& r) { r.setTimeOutMilliseconds(300); }, m_server.url("/hang"),
         CURLE_OPERATION_TIMEDOUT},
        {"refused", [](utils::HttpRequest&) {}, "http://127.0.0.1:" + std::to_string(closed) + "/",
         CURLE_COULDNT_CONNECT},
        {"no temporary file",
         [this](utils::HttpRequest& r) {
             r.setAllowResumeForFileDownloads(true);
             // The directory "missing" is never created, so the temporary file cannot be opened.
             r.setTemporaryFileDownloadPath(m_dir + "missing/package.temp");
             r.setDownloadDestinationPath(m_dir + "package.zip");
         },
         m_server.url("/hello"), -1},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        auto made = std::make_shared<utils::HttpRequest>(c.url);
        made->setTag(1);
        made->setDelegate(&recorder);
        // Has to come before run(), which hands the request to the queue.
        c.setUp(*made);
        run(made, recorder);
        // Only the first and last events are compared, because a headers event may come between
        // them when the server has sent some data, as /stall does. Even the request without a
        // usable temporary file reports its start.
        EXPECT_EQ(recorder.events.front(), "started 1") << c.name;
        EXPECT_EQ(recorder.events.back(), "failed 1") << c.name;
        EXPECT_EQ(made->errorCode(), c.error) << c.name;
    }
}

TEST_F(HttpRequestTest, CancelStopsAtTheNextBlockWithAWriteError)
{
    Recorder recorder;
    // Cancelling from the headers callback happens while the body is still arriving. The next
    // block is then refused, which curl reports as a write error, so a cancel ends as failed and
    // not as finished.
    recorder.onHeaders = [](utils::HttpRequest* r) { r->cancel(); };
    auto made = request("/trickle", &recorder);
    run(made, recorder);
    EXPECT_EQ(recorder.events.back(), "failed 1");
    EXPECT_EQ(made->errorCode(), CURLE_WRITE_ERROR);
    EXPECT_TRUE(made->isCancelled());

    // A listener dropped with the cancel hears nothing more.
    Recorder dropped;
    dropped.onHeaders = [](utils::HttpRequest* r) { r->clearDelegatesAndCancel(); };
    auto quiet = request("/trickle", &dropped, 2);
    utils::NetworkQueue::getInstance()->addOperation(quiet);
    // Waits on the request itself, since the cleared delegate gets no final event that run() could
    // wait for.
    ASSERT_TRUE(pumpUntil([&] { return quiet->isFinished(); }));
    // One more update gives a callback still waiting in the scheduler the chance to run, so a late
    // event would show in the list below.
    utils::MainThreadScheduler::getInstance()->update(1.0f / 60);
    EXPECT_EQ(dropped.events, (std::vector<std::string>{"started 2", "headers 2"}));
    EXPECT_EQ(quiet->errorCode(), CURLE_WRITE_ERROR);
}

} // namespace
