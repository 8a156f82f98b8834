/*
 * Keeps a request's response callbacks and runs them on delivery, the target's selector before the
 * function object when both are set.
 */
#include "engine/network/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() { return createAutoreleased<HttpRequest>(); }

HttpRequest::~HttpRequest() = default;

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector)
{
    m_target = target;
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
    // Dropped after both calls, which releases the target and whatever the function captured;
    // delivering again calls nobody.
    m_target = nullptr;
    m_callback = nullptr;
}

} // namespace engine
