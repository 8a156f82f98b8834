#pragma once

#include "framework/QMPlatformDelegate.h"

// Kept by the implementation; nothing reads it.
enum QMPlatformType {
    QMPlatformTypeNone = 0,
    QMPlatformTypeAndroid = 1,
};

// One store-channel platform: registration, version check, login and a few
// account operations. The defaults do nothing.
class QMPlatformImpl {
public:
    QMPlatformImpl() = default;
    virtual ~QMPlatformImpl() = default;
    QMPlatformImpl(const QMPlatformImpl&) = delete;
    QMPlatformImpl& operator=(const QMPlatformImpl&) = delete;

    [[nodiscard]] virtual bool init() { return false; }
    // A heap copy the caller frees with free(), or null.
    virtual char* getUserID() { return nullptr; }
    virtual void setAppIdAndKey(const char* /*appId*/, const char* /*appKey*/) {}
    virtual void login(bool /*flag*/) {}
    virtual int getLoginState() { return 0; }
    virtual void feedback(const char* /*text*/) {}
    virtual void social() {}
    virtual void enterAppBBS() {}
    virtual void quitGame() {}
    virtual void setIsDebugMode(bool /*debug*/) {}
    virtual void setLoginStateToTrue() {}
    virtual void accountManagement() {}
    virtual void updateVersion() {}
    virtual const char* getUserNickName() { return ""; }
    virtual void onEnterForeground() {}

    virtual QMPlatformType getPlatformType() const { return m_platformType; }
    virtual void setPlatformType(QMPlatformType type) { m_platformType = type; }
    // Not owned.
    virtual QMPlatformDelegate* getPlatformDelegate() const { return m_platformDelegate; }
    virtual void setPlatformDelegate(QMPlatformDelegate* delegate) { m_platformDelegate = delegate; }
    virtual bool getisVersionChecked() const { return m_isVersionChecked; }
    virtual void setisVersionChecked(bool checked) { m_isVersionChecked = checked; }
    virtual bool getisFirstLogin() const { return m_isFirstLogin; }
    virtual void setisFirstLogin(bool first) { m_isFirstLogin = first; }
    // A text the object does not own.
    virtual const char* getPlatformName() const { return m_platformName; }
    virtual void setPlatformName(const char* name) { m_platformName = name; }
    virtual bool getIsInited() const { return m_isInited; }
    virtual void setIsInited(bool inited) { m_isInited = inited; }

protected:
    QMPlatformType m_platformType = QMPlatformTypeNone;
    QMPlatformDelegate* m_platformDelegate = nullptr;
    bool m_isVersionChecked = false;
    bool m_isFirstLogin = false;
    const char* m_platformName = nullptr;
    bool m_isInited = false;
};
