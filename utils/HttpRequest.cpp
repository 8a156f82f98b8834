/*
 * Runs one transfer through libcurl and turns its events into listener calls queued on
 * MainThreadScheduler. start() resets the last run's results, measures a partial download, calls
 * transfer(), then moves a complete file into place and queues the outcome. While
 * curl_easy_perform runs, onHeader collects lines and onBody stores blocks; the first block
 * triggers parseHeaders and, for a resumable download, decideBodyUse. Cancelling just sets a flag
 * that these callbacks poll.
 */
#include "utils/HttpRequest.h"

#include "utils/FileFunctions.h"
#include "utils/MainThreadScheduler.h"

#include "engine/base/UniqueHandles.h"
#include "engine/platform/Log.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace utils {

HttpRequest::HttpRequest(const std::string& url)
    : m_url(url), m_responseHeaders(std::make_shared<HeaderMap>())
{
}

HttpRequest::~HttpRequest()
{
    // transfer() closes the file and clears the pointer when it ends, so this covers a file still
    // open.
    if (m_file)
        std::fclose(m_file);
}

void HttpRequest::setLowSpeedLimit(long bytesPerSecond, long seconds)
{
    m_lowSpeedLimit = bytesPerSecond;
    m_lowSpeedTime = seconds;
}

std::string HttpRequest::responseString() const
{
    return std::string(m_responseData.begin(), m_responseData.end());
}

void HttpRequest::cancel()
{
    engine::log("[RVHttp]request is cancelling...");
    // Nothing is interrupted here: onHeader or onBody sees the flag and makes libcurl abort, which
    // start() then reports through requestFailed.
    m_cancelRequested = true;
}

void HttpRequest::clearDelegatesAndCancel()
{
    // Calls already queued load m_delegate when they run and find null. On the rendering thread
    // none can be halfway between that load and the listener call.
    m_delegate = nullptr;
    cancel();
}

bool HttpRequest::abandoned() const { return m_cancelRequested || m_failed; }

void HttpRequest::notify(std::function<void(HttpRequestDelegate*, HttpRequest*)> call)
{
    // The shared pointer keeps the request alive until the call has run.
    std::shared_ptr<HttpRequest> self = weak_from_this().lock();
    // The raw pointer is what the queued function uses; self is captured just to hold ownership.
    // The listener is looked up inside the function, so a change made after queuing still counts.
    HttpRequest* request = this;
    MainThreadScheduler::getInstance()->performFunctionInMainThread([self, request, call] {
        if (HttpRequestDelegate* listener = request->m_delegate.load())
            call(listener, request);
    });
}

void HttpRequest::startSynchronous()
{
    // Set before start() so that callbacks can see it. The transfer runs on the calling thread
    // either way, and callbacks are still queued.
    m_synchronous = true;
    start();
}

void HttpRequest::start()
{
    // Clears the previous run's body, counters and header state, so starting again does not add to
    // them.
    m_errorCode = 0;
    m_bytesRead = 0;
    m_contentLength = 0;
    m_finished = false;
    m_failed = false;
    m_cancelRequested = false;
    m_headerLines.clear();
    m_responseData.clear();
    m_headersRead = false;
    m_bodyUse = BodyUse::Undecided;

    if (m_allowResume && !m_destinationPath.empty() && !m_temporaryPath.empty()
        && fileExistsAtPath(m_temporaryPath)) {
        std::int64_t size = getFileSize(m_temporaryPath);
        if (size < 0) {
            engine::log("[RVHttp]Failed to get attributes for file at path '%s'", m_temporaryPath.c_str());
            m_errorCode = -1;
        } else {
            // This size becomes the start of the requested range: 400 bytes on disk ask for
            // "400-".
            m_partialDownloadSize = static_cast<std::uint64_t>(size);
        }
    }

    notify([](HttpRequestDelegate* listener, HttpRequest* request) { listener->requestStarted(request); });

    if (!m_failed && !m_finished)
        transfer();

    // Only a whole body from a transfer that went well is moved into place.
    if (m_allowResume && m_errorCode == 0 && m_headersRead
        && m_bytesRead == static_cast<std::uint64_t>(m_contentLength)) {
        if (std::rename(m_temporaryPath.c_str(), m_destinationPath.c_str()) != 0)
            engine::log("[RVHttp]Can not rename file %s ! err:%s", m_temporaryPath.c_str(), std::strerror(errno));
        m_partialDownloadSize = 0;
    }

    if (m_errorCode != 0)
        notify([](HttpRequestDelegate* listener, HttpRequest* request) { listener->requestFailed(request); });
    else
        notify([](HttpRequestDelegate* listener, HttpRequest* request) { listener->requestFinished(request); });
    m_finished = true;
}

void HttpRequest::transfer()
{
    const engine::CurlEasyPtr handle(curl_easy_init());
    CURL* curl = handle.get();
    if (!curl) {
        engine::log("curl初始化失败");
        m_errorCode = -1;
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeOutMilliseconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which is needed when transfers run on a
    // worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, m_lowSpeedLimit);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_lowSpeedTime);

    bool transferring = true;
    if (m_allowResume) {
        engine::log("打开文件: %s", m_temporaryPath.c_str());
        // Append mode creates a missing file, keeps the bytes already there and puts every write
        // at the end.
        m_file = std::fopen(m_temporaryPath.c_str(), "ab+");
        if (!m_file) {
            engine::log("打开文件失败：%s", m_temporaryPath.c_str());
            m_errorCode = -1;
            transferring = false;
        } else if (m_partialDownloadSize > 0) {
            // A plain range header rather than libcurl's resume, which turns a
            // server's whole-file answer into an error.
            std::string range = std::to_string(m_partialDownloadSize) + "-";
            // libcurl copies string options, so range may go out of scope before the transfer.
            curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
        }
    }

    if (transferring) {
        curl_easy_setopt(curl, CURLOPT_VERBOSE, m_debug ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
        if (m_requestMethod == "GET")
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpRequest::onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpRequest::onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpRequest::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // libcurl calls the progress function only when this is switched off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

        // Lets decideBodyUse ask for the status from inside onBody; cleared once the transfer is
        // over.
        m_handle = curl;
        CURLcode result = curl_easy_perform(curl);
        m_handle = nullptr;
        if (result != CURLE_OK) {
            engine::log("请求未能正确执行完, error code: %d, %s", static_cast<int>(result), curl_easy_strerror(result));
            // A cancelled transfer also ends here, because the callback's 0 makes libcurl return
            // an error. The request for cancelling thus becomes m_failed, which isCancelled()
            // reports.
            m_cancelRequested = false;
            m_errorCode = static_cast<std::int32_t>(result);
            m_failed = true;
        }
        // Read after a failure too; it stays 0 if no response arrived.
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        m_statusCode = static_cast<std::int32_t>(status);
        // A range the server cannot serve: the partial file is of no use, the
        // next try starts from 0. A whole body with no bytes empties it too.
        if (m_file && (m_statusCode == 416 || (m_statusCode == 200 && m_bodyUse == BodyUse::Undecided))) {
            emptyTemporaryFile();
            m_partialDownloadSize = 0;
        }
        // Closing writes out buffered bytes before start() renames the file, and the null pointer
        // stops the destructor from closing it again.
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }
}

std::size_t HttpRequest::onHeader(char* data, std::size_t size, std::size_t count, void* raw)
{
    auto* request = static_cast<HttpRequest*>(raw);
    if (request->abandoned()) {
        engine::log("[RVHttp]请求已取消");
        // A count other than the one offered tells libcurl to abort the transfer.
        return 0;
    }
    std::size_t bytes = size * count;
    // A status line opens a new response (after a redirect or a 100
    // Continue): only the last response's headers describe the body.
    if (bytes >= 5 && std::strncmp(data, "HTTP/", 5) == 0)
        request->m_headerLines.clear();
    request->m_headerLines.emplace_back(data, bytes);
    return bytes;
}

void HttpRequest::parseHeaders()
{
    // A new map is filled each time, so one already given to a listener is not changed.
    auto headers = std::make_shared<HeaderMap>();
    for (const std::string& line : m_headerLines) {
        // The status line normally has no ": " and is skipped. In "Content-Length: 600\r\n" colon
        // is 14 and end is 19, so the value is the 3 characters from 16.
        std::size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        std::size_t end = line.find("\r\n", colon + 2);
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 2, end == std::string::npos ? std::string::npos : end - colon - 2);
        // emplace keeps the first value when a name is repeated.
        headers->emplace(name, value);
    }
    for (const auto& [name, value] : *headers) {
        // HTTP/2 sends lower-case names.
        if (strcasecmp(name.c_str(), "Content-Length") == 0 && !value.empty()) {
            m_contentLength = std::strtoll(value.c_str(), nullptr, 10);
            break;
        }
    }
    m_responseHeaders = headers;
    notify([headers](HttpRequestDelegate* listener, HttpRequest* request) {
        listener->requestDidReceiveResponseHeaders(request, headers);
    });
    m_headersRead = true;
}

std::size_t HttpRequest::onBody(char* data, std::size_t size, std::size_t count, void* raw)
{
    auto* request = static_cast<HttpRequest*>(raw);
    if (request->abandoned()) {
        engine::log("[RVHttp]请求已取消");
        return 0;
    }
    // The first body block proves that the last response's headers are complete; redirects have
    // been followed by then.
    if (!request->m_headersRead)
        request->parseHeaders();
    std::size_t bytes = size * count;
    if (request->m_allowResume) {
        if (request->m_bodyUse == BodyUse::Undecided)
            request->decideBodyUse();
        // Claiming the bytes as handled lets an error page run to its normal end without touching
        // the partial file.
        if (request->m_bodyUse == BodyUse::Discard)
            return bytes;
        // A short write returns fewer bytes than offered, so libcurl stops with an error; only
        // bytes accepted by fwrite are counted.
        std::size_t written = std::fwrite(data, 1, bytes, request->m_file);
        request->m_bytesRead += written;
        return written;
    }
    request->m_responseData.insert(request->m_responseData.end(), data, data + bytes);
    request->m_bytesRead += bytes;
    return bytes;
}

void HttpRequest::decideBodyUse()
{
    long status = 0;
    if (m_handle)
        curl_easy_getinfo(static_cast<CURL*>(m_handle), CURLINFO_RESPONSE_CODE, &status);
    if (status == 206) {
        m_bodyUse = BodyUse::Append;
    } else if (status == 200) {
        // The server ignored the range and sends the whole file.
        m_bodyUse = BodyUse::Restart;
        emptyTemporaryFile();
        m_partialDownloadSize = 0;
    } else {
        // Any other status, such as 404, carries a body that is not part of the file.
        m_bodyUse = BodyUse::Discard;
    }
}

void HttpRequest::emptyTemporaryFile()
{
    // Opened for appending: once emptied, writes go from byte 0.
    std::fflush(m_file);
    if (ftruncate(fileno(m_file), 0) != 0)
        engine::log("[RVHttp]Can not empty file %s ! err:%s", m_temporaryPath.c_str(), std::strerror(errno));
}

int HttpRequest::onProgress(void* raw, std::int64_t total, std::int64_t received, std::int64_t, std::int64_t)
{
    auto* request = static_cast<HttpRequest*>(raw);
    if (request->abandoned()) {
        engine::log("[RVHttp]请求已取消");
        return 0;
    }
    float fraction = 0;
    if (request->m_headersRead) {
        double partial = static_cast<double>(request->m_partialDownloadSize);
        // total and received leave out the bytes already on disk. With 400 there, 300 of 600
        // received gives (300 + 400) / (600 + 400) = 0.7. After a restart the partial size is 0.
        double whole = static_cast<double>(total) + partial;
        fraction = whole > 0 ? static_cast<float>((static_cast<double>(received) + partial) / whole) : 0;
        if (fraction >= 1)
            fraction = 1;
        // Written as a negation so that NaN also becomes 0.
        if (!(fraction > 0))
            fraction = 0;
    }
    request->notify([fraction](HttpRequestDelegate* listener, HttpRequest* sender) {
        listener->requestDidUpdateProgress(sender, fraction);
    });
    return 0;
}

} // namespace utils
