#pragma once

#include "framework/QMAsync.h"
#include "framework/QMHttp.h"
#include "framework/QMRPCCallback.h"

#include "engine/base/Ref.h"

#include <string>

class QMData;

// A JSON-RPC 2.0 service over QMHttp: one POST per call, the reply parsed as
// JSON and handed over on the rendering thread.
class QMRPC : public engine::Ref {
public:
    [[nodiscard]] static QMRPC* create(const char* url);
    [[nodiscard]] bool init(const char* url);

    // Posts {"method", "id": 1, "jsonrpc": "2.0", "params"}. This object is
    // kept alive until the answer has been handed over.
    void call(const char* method, QMData* params, engine::Ref* target, SEL_QMRPC completion, int timeoutSeconds,
              engine::Ref* progressTarget, SEL_QMAsyncTask progressFunction, bool queued, engine::Ref* finalTarget,
              SEL_QMRPCFinal finalCompletion);
    // The HTTP completion: a body that does not parse gives status 2 and no
    // reply.
    void callback(QMHttpStatus status, const char* body, int length, void* record);

    const std::string& getUrl() const { return m_url; }

private:
    std::string m_url;
};
