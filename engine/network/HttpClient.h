#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

class HttpRequest;
class HttpResponse;

// The engine's HTTP client: one libcurl worker thread takes requests in
// order; each response is handed to the rendering thread through the host
// event queue and delivered at the start of a frame. TLS peers and host
// names are verified.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops the worker; pending requests are dropped undelivered.
    static void destroyInstance();

    void send(HttpRequest* request);
    void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    int getTimeoutForConnect() const { return m_connectTimeout; }
    void setTimeoutForRead(int seconds) { m_readTimeout = seconds; }
    int getTimeoutForRead() const { return m_readTimeout; }

private:
    HttpClient();
    ~HttpClient();
    void run();
    void perform(HttpRequest* request, HttpResponse* response);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<HttpRequest*> m_queue;
    std::thread m_worker;
    bool m_quit = false;
    int m_connectTimeout = 30;
    int m_readTimeout = 60;
};

} // namespace engine
