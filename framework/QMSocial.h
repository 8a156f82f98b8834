#pragma once

#include <array>
#include <string>

class QMSocialDelegate;

enum QMSocialType : int {
    QMSocialTypeNone = 0,
    QMSocialTypeQQ = 1,
};

// The user information answer's texts, in the order the Java side sends them.
struct UserInfo {
    std::array<std::string, 3> texts;
};

// One social network's SDK on the Java side. The base does nothing; the
// platform's subclass calls the Java side.
class QMSocial {
public:
    virtual ~QMSocial() = default;

    virtual int getType() const { return QMSocialTypeNone; }
    virtual void initWithAppId(const char* appId) { (void)appId; }
    virtual bool isLogin() { return false; }
    virtual void login() {}
    virtual void queryUserInfo() {}
    virtual void invite() {}
    // Not owned.
    virtual QMSocialDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(QMSocialDelegate* delegate) { m_delegate = delegate; }

    const UserInfo& getUserInfo() const { return m_userInfo; }
    void setUserInfo(const UserInfo& info) { m_userInfo = info; }

protected:
    QMSocialDelegate* m_delegate = nullptr;
    UserInfo m_userInfo;
};

// The one object of the network (created on first use), or null for a type
// that has none on this platform.
QMSocial* getSocialByType(int type);
