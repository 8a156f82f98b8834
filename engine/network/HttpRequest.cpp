#include "engine/network/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() { return createAutoreleased<HttpRequest>(); }

HttpRequest::~HttpRequest()
{
    if (m_target)
        m_target->release();
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector)
{
    assignRetained(m_target, target);
    m_selector = selector;
}

void HttpRequest::setResponseCallback(std::function<void(HttpClient*, HttpResponse*)> callback)
{
    m_callback = std::move(callback);
}

void HttpRequest::deliver(HttpClient* client, HttpResponse* response)
{
    if (m_target && m_selector)
        (m_target->*m_selector)(client, response);
    if (m_callback)
        m_callback(client, response);
    if (m_target) {
        m_target->release();
        m_target = nullptr;
    }
    m_callback = nullptr;
}

} // namespace engine
