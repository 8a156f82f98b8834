#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace utils {

class HttpRequest;

// Listener of a utils::HttpRequest; every call arrives on the rendering
// thread. For one request: requestStarted, requestDidReceiveResponseHeaders
// (only when body bytes came), any number of requestDidUpdateProgress, then
// one of requestFinished and requestFailed.
class HttpRequestDelegate {
public:
    virtual ~HttpRequestDelegate() = default;

    virtual void requestStarted(HttpRequest*) {}
    virtual void requestDidReceiveResponseHeaders(HttpRequest*, std::shared_ptr<std::map<std::string, std::string>>) {}
    virtual void requestFinished(HttpRequest*) {}
    virtual void requestFailed(HttpRequest*) {}
    virtual void requestDidReceiveData(HttpRequest*, std::shared_ptr<std::vector<unsigned char>>) {}
    // From 0 to 1.
    virtual void requestDidUpdateProgress(HttpRequest*, float) {}
};

} // namespace utils
