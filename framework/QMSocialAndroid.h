#pragma once

#include "framework/QMSocial.h"

// Forwards to the static methods of the Java side's social manager, passing
// the network's type first. A method the Java side lacks does nothing.
class QMSocialAndroid : public QMSocial {
public:
    static constexpr const char* kManagerClass = "org/quarrymint/social/QMSocialManager";

    [[nodiscard]] virtual bool init() { return true; }

    void initWithAppId(const char* appId) override;
    bool isLogin() override;
    void login() override;
    void queryUserInfo() override;
    void invite() override;
};
