#pragma once

#include "framework/QMAsync.h"
#include "framework/QMHttpStatus.h"

#include "engine/base/UniqueHandles.h"
#include "engine/scene/Node.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Completion: (status, body bytes, body length, user data). The body is
// never null (NUL-terminated, length 0 when nothing arrived) and lives until
// the completion returns.
using SEL_QMHttp = void (engine::Ref::*)(QMHttpStatus, const char*, int, void*);
#define qmhttp_selector(SELECTOR) static_cast<::SEL_QMHttp>(&SELECTOR)

// Handed to a progress function (a SEL_QMAsyncTask) on the rendering thread;
// the function owns it and deletes it. `request` only tells requests apart:
// the request may be gone by then.
struct QMHttpProgress {
    const void* request;
    std::int32_t received;
    std::int32_t total;
};

// The framework's HTTP client over libcurl. Queued requests are served one at
// a time by one worker over one shared handle; unqueued ones get a thread and
// a handle of their own. Finished requests reach their completion on the
// rendering thread, one per frame, in the order the transfers finished.
// Targets are not retained: one that goes away with a request under way calls
// unregisterTarget for itself.
class QMHttp : public engine::Node {
public:
    static QMHttp* shared();

    [[nodiscard]] bool init() override;
    virtual bool getIsRunning() const { return m_running.load(); }
    virtual void setIsRunning(bool running) { m_running = running; }

    // Rendering thread: hangs the client under the main-loop node and starts
    // the worker. Calling it again while running does nothing.
    void start();
    // Signals the worker (its running transfer is aborted), joins it, then
    // closes the shared handle. Requests still waiting stay queued.
    void stop();

    // url and body are copied; a null body makes a GET. timeoutSeconds bounds
    // the whole transfer (0: none). With callOnWorker the completion runs on
    // the transferring thread and must not touch engine objects.
    void http(const char* url, const char* body, engine::Ref* target, SEL_QMHttp completion, void* userData,
              bool queued, bool callOnWorker, int timeoutSeconds, engine::Ref* progressTarget = nullptr,
              SEL_QMAsyncTask progressFunction = nullptr);

    // Drops every result still to come for the target (finished, running or
    // waiting) and its progress reports; the transfers themselves go on.
    // Nothing is remembered afterwards: later requests for the same address
    // are delivered.
    void unregisterTarget(engine::Ref* target);
    // Drops the requests still waiting for the worker; no completion is called.
    void clear();
    // The same for the waiting requests made for one target only; their user
    // data is handed back for the caller to free.
    std::vector<void*> clear(engine::Ref* target);

    // Delivers at most one finished request; draws nothing.
    void visit() override;
    void handleCallback();

private:
    struct ProgressRoute {
        engine::Ref* target;
        SEL_QMAsyncTask function;
    };
    struct ProgressTask {
        std::shared_ptr<ProgressRoute> route;
        QMHttpProgress* progress;
    };
    struct Request {
        int status = -1;
        std::string url;
        std::optional<std::string> body;
        engine::Ref* target = nullptr;
        SEL_QMHttp completion = nullptr;
        std::string response;
        void* userData = nullptr;
        bool queued = true;
        bool callOnWorker = false;
        int timeoutSeconds = 0;
        std::shared_ptr<ProgressRoute> progress;
        std::int32_t lastReported = 0;
        QMHttp* client = nullptr;
    };

    void workerLoop();
    void serveUnqueued(Request* request);
    void finish(std::unique_ptr<Request> request);
    void deliverProgress(void* task);

    static void _sendRequest(void* handle, Request* request);
    static std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* request);
    static int reportProgress(void* request, std::int64_t total, std::int64_t received, std::int64_t, std::int64_t);

    std::deque<std::unique_ptr<Request>> m_requests;
    std::deque<std::unique_ptr<Request>> m_finished;
    // Requests being transferred, so that unregisterTarget reaches them.
    std::vector<Request*> m_active;
    std::vector<std::weak_ptr<ProgressRoute>> m_routes;
    std::thread m_worker;
    std::mutex m_requestMutex;
    std::condition_variable m_requestCondition;
    // Guards the finished queue, the active list, the routes and every
    // request's target once it left the request queue.
    std::mutex m_finishedMutex;
    engine::CurlEasyPtr m_handle;
    std::atomic<bool> m_running{false};
};
