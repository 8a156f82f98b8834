/*
 * Builds a JSON-RPC request, posts it and turns the HTTP answer back into a completion call. A
 * heap record carries the caller's targets, selectors and params from the call to the answer,
 * where it is deleted.
 */
#include "framework/QMRPC.h"

#include "framework/QMData.h"
#include "framework/QMDict.h"

#include <string>

QMRPC* QMRPC::create(const char* url) { return engine::createAutoreleased<QMRPC>(url); }

bool QMRPC::init(const char* url)
{
    m_url = url ? url : "";
    return true;
}

void QMRPC::call(const char* method, QMData* params, engine::Ref* target, SEL_QMRPC completion, int timeoutSeconds,
                 engine::Ref* progressTarget, SEL_QMAsyncTask progressFunction, bool queued,
                 engine::Ref* finalTarget, SEL_QMRPCFinal finalCompletion)
{
    // The id can be fixed at 1 because a reply finds its caller through the record, not through
    // the id.
    QMDict request;
    *request["method"] = QMData(method ? method : "");
    *request["id"] = QMData(1);
    *request["jsonrpc"] = QMData("2.0");
    if (params)
        request.m_dict->setObject(params, "params");
    else
        request["params"];
    std::string text = QMDataDump(&request);

    auto* record = new QMRPCCallback{target, completion, params, finalTarget, finalCompletion};
    retain(); // alive until the reply comes
    QMHttp::shared()->http(m_url.c_str(), text.c_str(), this, qmhttp_selector(QMRPC::callback), record, queued,
                           false, timeoutSeconds, progressTarget, progressFunction);
}

void QMRPC::callback(QMHttpStatus status, const char* body, int length, void* raw)
{
    auto* record = static_cast<QMRPCCallback*>(raw);
    // An empty body is not parsed; it ends like one that fails to parse.
    QMData* reply = length > 0 ? QMDataLoad(std::string(body, static_cast<std::size_t>(length)).c_str()) : nullptr;
    if (record->target && record->completion) {
        if (reply)
            (record->target->*record->completion)(status, reply, record->params, record->finalTarget,
                                                  record->finalCompletion);
        else
            (record->target->*record->completion)(QMHttpStatusFailed, nullptr, record->params, record->finalTarget,
                                                  record->finalCompletion);
    }
    // The completion must retain the reply if it wants to keep it.
    if (reply)
        reply->release();
    delete record;
    // Balances the retain made in the call. It comes last because it may destroy this object.
    release();
}
