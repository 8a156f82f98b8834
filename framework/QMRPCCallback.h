#pragma once

#include "engine/base/Ref.h"

class QMData;

// The caller's final completion, carried through a JSON-RPC call untouched.
using SEL_QMRPCFinal = void (engine::Ref::*)(int status, QMData* result);
// A JSON-RPC completion: (status, parsed reply or null, the call's params,
// final target, final completion). The reply and the params are released
// after it returns.
using SEL_QMRPC = void (engine::Ref::*)(int status, QMData* reply, QMData* params, engine::Ref* finalTarget,
                                        SEL_QMRPCFinal finalCompletion);
#define qmrpc_selector(SELECTOR) static_cast<::SEL_QMRPC>(&SELECTOR)

// What a JSON-RPC call hands to its HTTP completion.
struct QMRPCCallback {
    engine::Ref* target = nullptr;
    SEL_QMRPC completion = nullptr;
    engine::RefPtr<QMData> params;
    engine::Ref* finalTarget = nullptr;
    SEL_QMRPCFinal finalCompletion = nullptr;
};
