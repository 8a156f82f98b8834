#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Ref::*)(HttpClient* client, HttpResponse* response);
#define httpresponse_selector(SELECTOR) static_cast<::engine::SEL_HttpResponse>(&SELECTOR)

// One request of the engine's HTTP client. The request retains its target
// until the response has been delivered, so the target cannot go away while
// a transfer is under way.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE };

    [[nodiscard]] static HttpRequest* create();
    HttpRequest() = default;
    ~HttpRequest() override;
    [[nodiscard]] bool init() { return true; }

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    void setRequestData(const char* data, std::size_t length) { m_data.assign(data, data + length); }
    const std::vector<char>& getRequestData() const { return m_data; }
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    void setResponseCallback(std::function<void(HttpClient*, HttpResponse*)> callback);
    Ref* getTarget() const { return m_target; }

    // Called by the client on the rendering thread; drops the target.
    void deliver(HttpClient* client, HttpResponse* response);

private:
    Type m_type = Type::GET;
    std::string m_url;
    std::vector<char> m_data;
    std::string m_tag;
    std::vector<std::string> m_headers;
    void* m_userData = nullptr;
    RefPtr<Ref> m_target;
    SEL_HttpResponse m_selector = nullptr;
    std::function<void(HttpClient*, HttpResponse*)> m_callback;
};

} // namespace engine
