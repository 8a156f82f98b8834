#pragma once

#include "engine/base/Ref.h"

// The rate-app alert's callback object: it keeps the app id (at most 15
// bytes) until the player answers.
class RateAppHelper : public engine::Ref {
public:
    static constexpr int kAppIdCapacity = 16;

    // The one helper, created on first use.
    static RateAppHelper* shared();

    void setAppId(const char* appId);
    const char* getAppId() const { return m_appId; }

    // The alert's answer: true for "Ok".
    void onGotoRateApp(bool answer);

private:
    RateAppHelper() = default;
    char m_appId[kAppIdCapacity] = {};
};
