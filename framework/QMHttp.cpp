/*
 * Carries HTTP transfers on background threads and hands the results back to the frame loop. A
 * queued request passes from http() through m_requests to workerLoop(), while an unqueued one goes
 * straight to a detached thread; both then run _sendRequest() and finish(), and handleCallback()
 * delivers from m_finished. Queued requests wait until start() has launched the worker. Code that
 * needs both mutexes takes the request mutex first or locks the two together, which keeps the
 * worker and unregisterTarget() from deadlocking.
 */
#include "framework/QMHttp.h"

#include <curl/curl.h>

#include <algorithm>

QMHttp* QMHttp::shared()
{
    static QMHttp* client = [] {
        auto* created = new QMHttp();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return client;
}

bool QMHttp::init()
{
    if (!engine::Node::init())
        return false;
    // A repeated init() keeps the handle it already has instead of replacing it.
    if (!m_handle)
        m_handle.reset(curl_easy_init());
    m_running = false;
    return true;
}

void QMHttp::start()
{
    // Assigning to m_worker while it still holds a joinable thread would terminate the program.
    if (m_running)
        return;
    // stop() closed the handle, so a restart has to open a new one.
    if (!m_handle)
        m_handle.reset(curl_easy_init());
    // Set before the thread exists: workerLoop() tests the flag first and would end at once if it
    // were still false.
    m_running = true;
    QMAsync::shared()->RunInMainLoopEveryFrame(this);
    m_worker = std::thread([this] { workerLoop(); });
}

void QMHttp::stop()
{
    {
        // Changed under the mutex the worker waits with; otherwise the change could fall between
        // its test and its sleep, and the notification would be lost.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_running = false;
    }
    m_requestCondition.notify_all();
    // The handle belongs to the worker until it has ended.
    if (m_worker.joinable())
        m_worker.join();
    m_handle.reset();
}

void QMHttp::http(const char* url, const char* body, engine::Ref* target, SEL_QMHttp completion, void* userData,
                  bool queued, bool callOnWorker, int timeoutSeconds, engine::Ref* progressTarget,
                  SEL_QMAsyncTask progressFunction)
{
    auto request = std::make_unique<Request>();
    request->url = url ? url : "";
    // Null and empty differ: an empty body is still present in the optional and is posted with
    // length 0.
    if (body)
        request->body = std::string(body);
    request->target = target;
    request->completion = completion;
    request->userData = userData;
    request->queued = queued;
    request->callOnWorker = callOnWorker;
    // A negative timeout counts as none, so -5 becomes 0.
    request->timeoutSeconds = std::max(0, timeoutSeconds);
    request->client = this;
    if (progressTarget && progressFunction) {
        // Shared between the request and its progress tasks, so a report still waiting for the
        // main loop finds its route after the request is gone. m_routes holds it weakly and does
        // not prolong its life.
        request->progress = std::make_shared<ProgressRoute>(ProgressRoute{progressTarget, progressFunction});
        std::lock_guard<std::mutex> lock(m_finishedMutex);
        m_routes.push_back(request->progress);
    }

    if (queued) {
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            m_requests.push_back(std::move(request));
        }
        m_requestCondition.notify_one();
        return;
    }
    // Ownership travels as a raw pointer until serveUnqueued() wraps it again. It is listed as
    // active before the thread starts, so finish() cannot try to remove it before it was added.
    Request* own = request.release();
    {
        std::lock_guard<std::mutex> lock(m_finishedMutex);
        m_active.push_back(own);
    }
    // Detached, so stop() does not wait for this transfer.
    std::thread([this, own] { serveUnqueued(own); }).detach();
}

void QMHttp::workerLoop()
{
    while (m_running) {
        std::unique_ptr<Request> request;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            // The predicate is tested again after each wake-up, which covers spurious ones and
            // requests queued before the wait began.
            m_requestCondition.wait(lock, [this] { return !m_requests.empty() || !m_running; });
            // Tested before taking a request, so those still waiting stay in the queue for a later
            // start().
            if (!m_running)
                break;
            request = std::move(m_requests.front());
            m_requests.pop_front();
            // Listed as active before the request mutex goes, so that
            // unregisterTarget never misses it.
            std::lock_guard<std::mutex> activeLock(m_finishedMutex);
            m_active.push_back(request.get());
        }
        request->response.clear();
        request->status = 0;
        _sendRequest(m_handle.get(), request.get());
        finish(std::move(request));
    }
}

void QMHttp::serveUnqueued(Request* raw)
{
    std::unique_ptr<Request> request(raw);
    request->response.clear();
    request->status = 0;
    {
        // A libcurl easy handle must not be used by two threads at once, hence a private one. The
        // block closes it before finish() runs a completion.
        const engine::CurlEasyPtr handle(curl_easy_init());
        _sendRequest(handle.get(), request.get());
    }
    finish(std::move(request));
}

void QMHttp::finish(std::unique_ptr<Request> request)
{
    std::unique_lock<std::mutex> lock(m_finishedMutex);
    // Removed by address while the request is still alive, so m_active never keeps a pointer to a
    // freed one.
    m_active.erase(std::remove(m_active.begin(), m_active.end(), request.get()), m_active.end());
    // If unregisterTarget() has cleared the target, the request goes to the finished queue
    // instead, and handleCallback() discards it there without a call.
    if (request->callOnWorker && request->target && request->completion) {
        engine::Ref* target = request->target;
        // The mutex is not recursive: a completion that calls unregisterTarget() would block on it
        // forever.
        lock.unlock();
        (target->*request->completion)(static_cast<QMHttpStatus>(request->status), request->response.c_str(),
                                       static_cast<int>(request->response.size()), request->userData);
        return;
    }
    m_finished.push_back(std::move(request));
}

void QMHttp::visit() { handleCallback(); }

void QMHttp::handleCallback()
{
    std::unique_ptr<Request> request;
    {
        std::lock_guard<std::mutex> lock(m_finishedMutex);
        if (m_finished.empty())
            return;
        // Taken out under the lock but called after it, so the completion may start new requests.
        // With three results finished, delivery takes three calls.
        request = std::move(m_finished.front());
        m_finished.pop_front();
    }
    if (request->target && request->completion)
        (request->target->*request->completion)(static_cast<QMHttpStatus>(request->status),
                                                request->response.c_str(),
                                                static_cast<int>(request->response.size()), request->userData);
}

void QMHttp::unregisterTarget(engine::Ref* target)
{
    if (!target)
        return;
    // Holding both mutexes stops a request from moving from waiting to active between the loops
    // and escaping both.
    std::scoped_lock lock(m_requestMutex, m_finishedMutex);
    // Waiting requests stay queued and are still sent; only their completion is lost.
    for (auto& request : m_requests)
        if (request->target == target)
            request->target = nullptr;
    for (Request* request : m_active)
        if (request->target == target)
            request->target = nullptr;
    m_finished.erase(std::remove_if(m_finished.begin(), m_finished.end(),
                                    [target](const std::unique_ptr<Request>& r) { return r->target == target; }),
                     m_finished.end());
    // Does two jobs in one pass: silences the target's live routes and reports routes whose last
    // owner is gone, so that they are erased.
    auto expired = [target](std::weak_ptr<ProgressRoute>& weak) {
        auto route = weak.lock();
        if (route && route->target == target)
            route->target = nullptr;
        return !route;
    };
    m_routes.erase(std::remove_if(m_routes.begin(), m_routes.end(), expired), m_routes.end());
}

void QMHttp::clear()
{
    // Declared outside the block so that the requests are destroyed after the mutex is released.
    std::deque<std::unique_ptr<Request>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        dropped.swap(m_requests);
    }
}

// Matches on the stored target, which unregisterTarget() sets to null. Call this first when the
// user data is needed; afterwards it finds nothing for that target.
std::vector<void*> QMHttp::clear(engine::Ref* target)
{
    std::vector<void*> userData;
    std::deque<std::unique_ptr<Request>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        // Survivors are collected in their old order, so they are served in the same sequence as
        // before.
        std::deque<std::unique_ptr<Request>> kept;
        for (auto& request : m_requests)
            (request->target == target ? dropped : kept).push_back(std::move(request));
        m_requests.swap(kept);
    }
    for (const auto& request : dropped)
        userData.push_back(request->userData);
    return userData;
}

void QMHttp::deliverProgress(void* argument)
{
    std::unique_ptr<ProgressTask> task(static_cast<ProgressTask*>(argument));
    engine::Ref* target = nullptr;
    SEL_QMAsyncTask function = nullptr;
    {
        // Read under the mutex because unregisterTarget() may clear the target while a report is
        // on its way.
        std::lock_guard<std::mutex> lock(m_finishedMutex);
        target = task->route->target;
        function = task->route->function;
    }
    if (!target) {
        // Normally the progress function deletes this; with no one to call, it is freed here.
        delete task->progress;
        return;
    }
    (target->*function)(task->progress);
}

// Blocks until the transfer ends and leaves one of the three QMHttpStatus values in the request.
void QMHttp::_sendRequest(void* handle, Request* request)
{
    CURL* curl = static_cast<CURL*>(handle);
    if (!curl) {
        request->status = QMHttpStatusFailed;
        return;
    }
    // Nothing of an earlier request on the shared handle may carry over.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Turns an HTTP error into a failed transfer: a 404 makes curl_easy_perform() return an error
    // and the status becomes QMHttpStatusFailed.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request->timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (request->body) {
        // The explicit size lets a body contain NUL bytes. libcurl does not copy POSTFIELDS, so
        // the request must outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request->body->c_str());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &QMHttp::writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, request);
    // Keeps libcurl from using signals for timeouts, which is required with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Enabled even without a progress target, since reportProgress() is also where stop() aborts a
    // queued transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &QMHttp::reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request);

    CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        request->status = QMHttpStatusDone;
    else if (result == CURLE_OPERATION_TIMEDOUT)
        request->status = QMHttpStatusTimedOut;
    else
        request->status = QMHttpStatusFailed;
}

// Called once per arriving chunk, so it appends. Returning anything but the full byte count would
// make libcurl fail the transfer.
std::size_t QMHttp::writeBody(char* data, std::size_t size, std::size_t count, void* request)
{
    std::size_t bytes = size * count;
    static_cast<Request*>(request)->response.append(data, bytes);
    return bytes;
}

// A non-zero return makes libcurl abort, which _sendRequest() records as QMHttpStatusFailed.
int QMHttp::reportProgress(void* raw, std::int64_t total, std::int64_t received, std::int64_t, std::int64_t)
{
    auto* request = static_cast<Request*>(raw);
    // stop() waits for the worker: its transfer gives up at once.
    if (request->queued && !request->client->m_running)
        return 1;
    auto receivedCount = static_cast<std::int32_t>(received);
    // libcurl also calls this when nothing has moved. Counts of 0, 4096, 4096 and 8192 produce two
    // reports, for 4096 and 8192.
    if (!request->progress || receivedCount <= 0 || receivedCount == request->lastReported)
        return 0;
    request->lastReported = receivedCount;
    // The total is 0 while libcurl does not know the size.
    auto* progress = new QMHttpProgress{request, receivedCount, static_cast<std::int32_t>(total)};
    auto* task = new ProgressTask{request->progress, progress};
    QMAsync::shared()->RunInMainLoopOnce(request->client, qmasync_selector(QMHttp::deliverProgress), task);
    return 0;
}
