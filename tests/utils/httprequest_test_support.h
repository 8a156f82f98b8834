/*
 * Supports the HTTP tests with a delegate that journals request callbacks, a loop that drives the
 * main thread scheduler while waiting, and one-time libcurl set-up. A test calls initCurl, hands a
 * Recorder to its requests and then waits in pumpUntil. The Recorder has no lock, so offThread
 * tells whether a callback came from a thread other than the one that built it.
 */
#pragma once

#include "framework/http_test_server.h"

#include "utils/HttpRequest.h"
#include "utils/HttpRequestDelegate.h"
#include "utils/MainThreadScheduler.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httprequesttest {

// Journals every callback as "<event> <tag>", with the thread it came on.
struct Recorder : utils::HttpRequestDelegate {
    std::vector<std::string> events;
    std::vector<float> progress;
    bool offThread = false;
    // Called from the headers callback.
    std::function<void(utils::HttpRequest*)> onHeaders;

    void note(const std::string& event, utils::HttpRequest* request)
    {
        events.push_back(event + " " + std::to_string(request->tag()));
        offThread = offThread || std::this_thread::get_id() != m_thread;
    }
    void requestStarted(utils::HttpRequest* r) override { note("started", r); }
    void requestDidReceiveResponseHeaders(utils::HttpRequest* r,
                                          std::shared_ptr<std::map<std::string, std::string>>) override
    {
        note("headers", r);
        if (onHeaders)
            onHeaders(r);
    }
    void requestFinished(utils::HttpRequest* r) override { note("finished", r); }
    void requestFailed(utils::HttpRequest* r) override { note("failed", r); }
    void requestDidUpdateProgress(utils::HttpRequest* r, float fraction) override
    {
        offThread = offThread || std::this_thread::get_id() != m_thread;
        progress.push_back(fraction);
        (void)r;
    }
    // The events without progress, which come in any number.
    bool ended(int tag) const
    {
        // Whole strings are compared, so tag 1 is not taken for "finished 12".
        for (const auto& e : events)
            if (e == "finished " + std::to_string(tag) || e == "failed " + std::to_string(tag))
                return true;
        return false;
    }

private:
    // Taken at construction, so build the Recorder on the thread that will call pumpUntil.
    std::thread::id m_thread = std::this_thread::get_id();
};

// Runs the rendering thread's side until done holds.
inline bool pumpUntil(const std::function<bool()>& done)
{
    return httptest::waitFor(done, [] { utils::MainThreadScheduler::getInstance()->update(1.0f / 60); });
}

inline void initCurl()
{
    // The static's initialiser runs once per process, even with several callers; later calls just
    // check the stored result.
    static const bool ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    ASSERT_TRUE(ready);
}

} // namespace httprequesttest
