#pragma once

#include "framework/QMPlatformImpl.h"

// The platform on the phone: every operation is a NativeInvoke command of the
// Java side. Initialisation and the version check report to the listener at
// once; the login answer comes through the native dispatcher.
class QMPlatformAndroid : public QMPlatformImpl {
public:
    [[nodiscard]] bool init() override;
    char* getUserID() override;
    void setAppIdAndKey(const char* appId, const char* appKey) override;
    void login(bool flag) override;
    int getLoginState() override;
    void feedback(const char* text) override;
    void social() override {}
    void enterAppBBS() override;
    void quitGame() override;
    void setIsDebugMode(bool debug) override;
    void setLoginStateToTrue() override;
    void accountManagement() override;
    void updateVersion() override;
    const char* getUserNickName() override;
    void onEnterForeground() override {}
};
