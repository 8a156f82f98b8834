/*
 * Sends real HTTP requests through the shared client to a server on the loopback interface and
 * checks when and how the answers reach their target. Each test sends a request, then drains the
 * host event queue until the receiver has counted a call. The receiver's reference count tells
 * whether a pending request keeps its target alive and lets it go after delivery.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/HostEventQueue.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

// Serves on a thread of its own from construction to destruction, so a test holds one for as long
// as it sends requests.
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        m_server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Binding comes before the thread starts, so the port is known to url() and the system
        // picks one that is free.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits for the accept loop, because a stop() that came before it could leave the
        // destructor stuck in join().
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        // Ends listen_after_bind(), which lets the thread finish; a thread still joinable at
        // destruction would terminate the program.
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// Copies what it needs out of the response during the callback, so the tests never hold on to the
// response itself.
struct Receiver : Ref {
    int calls = 0;
    bool succeeded = false;
    long code = 0;
    std::string body;
    void onResponse(HttpClient*, HttpResponse* response)
    {
        ++calls;
        succeeded = response->isSucceed();
        code = response->getResponseCode();
        body.assign(response->getResponseData().begin(), response->getResponseData().end());
    }
};

// Runs frames (host events) until the receiver got its answer.
void pumpUntil(const Receiver& receiver)
{
    // Gives up after 500 rounds of 10 ms, about five seconds, without reporting it; the callers
    // notice because calls is still 0. The counter is a plain int, so the callback has to run
    // inside drain(), on this thread.
    for (int i = 0; i < 500 && receiver.calls == 0; ++i) {
        HostEventQueue::shared().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

TEST(HttpClient, DeliversOnTheRenderingThreadAndRetainsTheTarget)
{
    LoopbackServer server;
    struct Case {
        HttpRequest::Type type;
        std::string path;
        std::string body;
        bool succeeded;
        long code;
        std::string expected;
    };
    const Case cases[] = {
        {HttpRequest::Type::GET, "/hello", "", true, 200, "hi"},
        {HttpRequest::Type::POST, "/echo", "a=1&b=2", true, 200, "a=1&b=2"},
        {HttpRequest::Type::GET, "/missing", "", false, 404, ""},
    };
    for (const Case& c : cases) {
        auto* receiver = new Receiver();
        {
            // This pool is emptied at the closing brace, before the count is checked, so the
            // pending request is what holds the receiver by then.
            AutoreleasePool pool;
            HttpRequest* request = HttpRequest::create();
            request->setUrl(server.url(c.path));
            request->setRequestType(c.type);
            request->setRequestData(c.body.data(), c.body.size());
            request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
            HttpClient::getInstance()->send(request);
        }
        // One reference is the test's own from new, the second comes from the request.
        EXPECT_EQ(receiver->getReferenceCount(), 2u) << "held by the pending request";
        EXPECT_EQ(receiver->calls, 0) << "never delivered inside send";
        pumpUntil(*receiver);
        EXPECT_EQ(receiver->calls, 1);
        // A 404 is an answer with a code, yet it counts as not succeeded.
        EXPECT_EQ(receiver->succeeded, c.succeeded) << c.path;
        EXPECT_EQ(receiver->code, c.code) << c.path;
        EXPECT_EQ(receiver->body, c.expected);
        EXPECT_EQ(receiver->getReferenceCount(), 1u) << "released after delivery";
        receiver->release();
    }
}

TEST(HttpClient, UnreachableHostFails)
{
    LoopbackServer server;
    std::string url = server.url("/");
    auto* receiver = new Receiver();
    HttpRequest* request = HttpRequest::create();
    // Nothing is expected to listen on port 1, so the connection is refused and no status line
    // ever arrives.
    request->setUrl("http://127.0.0.1:1/nothing-listens-here");
    request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
    HttpClient::getInstance()->send(request);
    // There is no inner pool here, so the root pool is cleared by hand; the request has to outlive
    // this while it is in flight.
    AutoreleasePool::root().clear();
    pumpUntil(*receiver);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_FALSE(receiver->succeeded);
    receiver->release();
}
