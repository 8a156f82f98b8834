#pragma once

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

#include <string>
#include <vector>

namespace engine {

// What came back for one request. Succeeded means a transfer completed with
// an HTTP status of 200 to 299.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}
    // Takes over a reference the caller holds (the worker thread must not
    // touch reference counts the rendering thread also changes).
    struct Adopt {};
    HttpResponse(HttpRequest* request, Adopt) : m_request(RefPtr<HttpRequest>::adopt(request)) {}

    HttpRequest* getHttpRequest() const { return m_request; }
    bool isSucceed() const { return m_succeeded; }
    long getResponseCode() const { return m_responseCode; }
    const std::vector<char>& getResponseData() const { return m_data; }
    std::vector<char>* getResponseDataMutable() { return &m_data; }
    const std::vector<char>& getResponseHeader() const { return m_header; }
    const std::string& getErrorBuffer() const { return m_error; }

    void setSucceed(bool succeeded) { m_succeeded = succeeded; }
    void setResponseCode(long code) { m_responseCode = code; }
    void setErrorBuffer(const std::string& error) { m_error = error; }
    std::vector<char>& data() { return m_data; }
    std::vector<char>& header() { return m_header; }

private:
    RefPtr<HttpRequest> m_request;
    bool m_succeeded = false;
    long m_responseCode = 0;
    std::vector<char> m_data;
    std::vector<char> m_header;
    std::string m_error;
};

} // namespace engine
