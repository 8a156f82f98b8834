#pragma once

// Outcome of a platform login, as the listener gets it.
enum QMPlatformLoginResult {
    QMPlatformLoginResultSuccess = 2,
    QMPlatformLoginResultFail = 3,
    // A cancelled login is reported through onPlatformLoginSuccess.
    QMPlatformLoginResultCancel = 5,
};

// Outcome of the platform's version check; this platform always reports 0.
enum QMPlatformVersionUpdateResult {
    QMPlatformVersionUpdateResultNone = 0,
};

// Hears the platform bridge: initialisation and the version check at once,
// the login later through the native dispatcher.
class QMPlatformDelegate {
public:
    virtual ~QMPlatformDelegate();

    virtual void onPlatformInited() = 0;
    virtual void onPlatformLoginSuccess(QMPlatformLoginResult result) = 0;
    virtual void onPlatformLoginFail(QMPlatformLoginResult result) = 0;
    virtual void onPlatformUpdateVersion(QMPlatformVersionUpdateResult result) = 0;
};
