#pragma once

#include "utils/HttpRequestDelegate.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace utils {

class NetworkQueue;

// One HTTP request over libcurl, run by `start` on the calling thread
// (normally the NetworkQueue worker). Own it through a shared pointer: its
// queued callbacks keep it alive until they have run on the rendering
// thread. An HTTP error status is no failure: the request finishes and the
// listener reads responseStatusCode. Every request is sent as a GET.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using HeaderMap = std::map<std::string, std::string>;

    explicit HttpRequest(const std::string& url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    void setTag(std::int32_t tag) { m_tag = tag; }
    std::int32_t tag() const { return m_tag; }
    // Not owned; read on the rendering thread when each callback runs.
    void setDelegate(HttpRequestDelegate* delegate) { m_delegate = delegate; }
    HttpRequestDelegate* delegate() const { return m_delegate; }
    // The whole transfer; 0 (or less) for none.
    void setTimeOutMilliseconds(std::int32_t milliseconds) { m_timeOutMilliseconds = milliseconds < 0 ? 0 : milliseconds; }
    std::int32_t timeOutMilliseconds() const { return m_timeOutMilliseconds; }
    // Appends to the temporary file, resuming from its size, and moves it to
    // the destination once the whole body has arrived.
    void setAllowResumeForFileDownloads(bool allow) { m_allowResume = allow; }
    bool allowResumeForFileDownloads() const { return m_allowResume; }
    void setDownloadDestinationPath(const std::string& path) { m_destinationPath = path; }
    const std::string& downloadDestinationPath() const { return m_destinationPath; }
    void setTemporaryFileDownloadPath(const std::string& path) { m_temporaryPath = path; }
    const std::string& temporaryFileDownloadPath() const { return m_temporaryPath; }
    void setRequestMethod(const std::string& method) { m_requestMethod = method; }
    const std::string& requestMethod() const { return m_requestMethod; }
    void setDebug(bool debug) { m_debug = debug; }
    bool isDebug() const { return m_debug; }
    // A transfer slower than bytesPerSecond for that many seconds is
    // aborted (1 byte/s for 5 s unless changed).
    void setLowSpeedLimit(long bytesPerSecond, long seconds);

    void start();
    void startSynchronous();
    // Any thread: the transfer stops at its next received block.
    void cancel();
    // Rendering thread: no callback runs for the listener after this.
    void clearDelegatesAndCancel();

    bool isCancelled() const { return m_failed; }
    bool isFinished() const { return m_finished; }
    bool isSynchronous() const { return m_synchronous; }

    const std::string& url() const { return m_url; }
    std::int32_t responseStatusCode() const { return m_statusCode; }
    // 0, a libcurl error code, or -1 (handle, file or file size).
    std::int32_t errorCode() const { return m_errorCode; }
    const std::vector<unsigned char>& responseData() const { return m_responseData; }
    std::string responseString() const;
    std::shared_ptr<HeaderMap> responseHeaders() const { return m_responseHeaders; }
    std::uint64_t totalBytesRead() const { return m_bytesRead; }
    std::int64_t contentLength() const { return m_contentLength; }
    std::uint64_t partialDownloadSize() const { return m_partialDownloadSize; }

private:
    friend class NetworkQueue;

    void transfer();
    void parseHeaders();
    void decideBodyUse();
    void emptyTemporaryFile();
    bool abandoned() const;
    // Hands a listener call to the rendering thread.
    void notify(std::function<void(HttpRequestDelegate*, HttpRequest*)> call);

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* request);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* request);
    static int onProgress(void* request, std::int64_t total, std::int64_t received, std::int64_t, std::int64_t);

    std::atomic<bool> m_synchronous{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_failed{false};
    std::string m_url;
    std::vector<std::string> m_headerLines;
    std::vector<unsigned char> m_responseData;
    bool m_headersRead = false;
    std::shared_ptr<HeaderMap> m_responseHeaders;
    bool m_debug = false;
    std::int32_t m_tag = 0;
    std::int32_t m_statusCode = 0;
    std::int32_t m_errorCode = 0;
    std::atomic<HttpRequestDelegate*> m_delegate{nullptr};
    std::string m_requestMethod = "GET";
    std::int32_t m_timeOutMilliseconds = 0;
    bool m_allowResume = false;
    std::uint64_t m_bytesRead = 0;
    std::string m_destinationPath;
    std::string m_temporaryPath;
    std::FILE* m_file = nullptr;
    // What a resumed download does with the body, decided by the status of
    // the response that carries it.
    enum class BodyUse { Undecided, Append, Restart, Discard };
    BodyUse m_bodyUse = BodyUse::Undecided;
    void* m_handle = nullptr; // the transfer's curl handle while it runs
    std::int64_t m_contentLength = 0;
    std::uint64_t m_partialDownloadSize = 0;
    long m_lowSpeedLimit = 1;
    long m_lowSpeedTime = 5;
};

} // namespace utils
