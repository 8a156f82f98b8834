/*
 * Runs HTTP transfers one after another on a worker thread through libcurl. send puts a retained
 * request into a queue and wakes the worker, which performs it and posts the outcome to the host
 * event queue, from where the request's callbacks are run. m_mutex guards the queue and m_quit for
 * as long as the worker lives. Destruction sets m_quit, joins the worker and then releases the
 * requests still queued.
 */
#include "engine/network/HttpClient.h"

#include "engine/base/UniqueHandles.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/HostEventQueue.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {
HttpClient* g_client = nullptr;

std::size_t appendTo(char* data, std::size_t size, std::size_t count, void* out)
{
    auto* buffer = static_cast<std::vector<char>*>(out);
    buffer->insert(buffer->end(), data, data + size * count);
    // Returning any other number than the bytes offered makes libcurl abort the transfer.
    return size * count;
}
} // namespace

HttpClient* HttpClient::getInstance()
{
    if (!g_client) {
        // The worker posts to the host's event queue: that queue must outlive
        // it. Made first, it is destroyed after this exit handler has joined
        // the worker, so no post can reach a queue being torn down.
        HostEventQueue::shared();
        g_client = new HttpClient();
        // A static initialiser runs once, so a client created again after destroyInstance does not
        // register a second exit handler.
        static const bool stopsAtExit = std::atexit(&HttpClient::destroyInstance) == 0;
        (void)stopsAtExit;
    }
    return g_client;
}

void HttpClient::destroyInstance()
{
    delete g_client;
    g_client = nullptr;
}

HttpClient::HttpClient()
{
    curl_global_init(CURL_GLOBAL_ALL);
    // Started in the body, when all members have their values; the worker reads m_quit at once.
    // The libcurl setup comes first because the worker depends on it.
    m_worker = std::thread(&HttpClient::run, this);
}

HttpClient::~HttpClient()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that the change cannot fall between the worker's test of the
        // condition and its sleep, where the wake-up would be lost.
        m_quit = true;
    }
    m_wake.notify_all();
    // The worker looks at m_quit between requests, so this waits for a running transfer to finish.
    // Afterwards the queue belongs to this thread and needs no lock.
    if (m_worker.joinable())
        m_worker.join();
    for (HttpRequest* request : m_queue)
        request->release();
}

void HttpClient::send(HttpRequest* request)
{
    if (!request)
        return;
    // Retained before it is queued, since the worker may take it as soon as the lock is released.
    request->retain();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(request);
    }
    m_wake.notify_one();
}

void HttpClient::run()
{
    for (;;) {
        HttpRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            // Tested before the queue, so quitting wins over waiting requests; the destructor
            // releases those.
            if (m_quit)
                return;
            request = m_queue.front();
            m_queue.pop_front();
        }
        // The response takes over the queue's reference; reference counts of
        // shared objects change only on the rendering thread.
        auto* response = new HttpResponse(request, HttpResponse::Adopt{});
        perform(request, response);
        // Released when the event is gone, run or dropped unrun (a queue
        // cleared at shutdown), on the thread that drops it.
        std::shared_ptr<HttpResponse> owner(response, [](HttpResponse* r) { r->release(); });
        HostEventQueue::shared().post([this, owner] { owner->getHttpRequest()->deliver(this, owner.get()); });
    }
}

void HttpClient::perform(HttpRequest* request, HttpResponse* response)
{
    CurlEasyPtr handle(curl_easy_init());
    CURL* curl = handle.get();
    if (!curl) {
        response->setErrorBuffer("curl_easy_init failed");
        return;
    }
    // Zeroed so that an empty first character later shows that libcurl wrote no message.
    char error[CURL_ERROR_SIZE] = {};
    CurlSlistPtr headerList;
    for (const auto& header : request->getHeaders()) {
        // Appending returns the list's head, which is new only for the first entry.
        curl_slist* head = curl_slist_append(headerList.get(), header.c_str());
        if (!headerList)
            headerList.reset(head);
    }
    curl_slist* headers = headerList.get();

    curl_easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for timeouts, which would be unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(m_readTimeout));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    // libcurl hands this pointer to appendTo untyped, so it must point to a std::vector<char>.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response->data());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendTo);
    // When redirects are followed, the headers of each response on the way are appended here too.
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response->header());
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const auto& body = request->getRequestData();
    switch (request->getRequestType()) {
    case HttpRequest::Type::GET:
        break;
    case HttpRequest::Type::POST:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy the body, so the request must stay alive and unchanged until the
        // transfer ends. The size is passed separately because the bytes have no terminator and
        // may include zeros.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        break;
    case HttpRequest::Type::PUT:
        // Replaces just the method name; the body is still sent through the POST options.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        break;
    case HttpRequest::Type::DELETE:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }

    CURLcode code = curl_easy_perform(curl);
    // Stays 0 when no response arrived, for example after a failed connection.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response->setResponseCode(status);
    if (code != CURLE_OK) {
        response->setErrorBuffer(error[0] ? error : curl_easy_strerror(code));
        response->setSucceed(false);
    } else {
        // A completed transfer can still count as failed: 204 succeeds, 404 does not, and no error
        // text is set for it here.
        response->setSucceed(status >= 200 && status < 300);
    }
}

} // namespace engine
