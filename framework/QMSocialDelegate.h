#pragma once

// Hears the social network bridge's answers; results are the Java side's
// codes (0 success).
class QMSocialDelegate {
public:
    virtual ~QMSocialDelegate() = default;

    virtual void onInitFinish(int type, int result) { (void)type, (void)result; }
    virtual void onLoginFinish(int type, int result) { (void)type, (void)result; }
    virtual void onQueryUserInfoFinish(int type, int result) { (void)type, (void)result; }
    virtual void onInviteFinish(int type, int result) { (void)type, (void)result; }
};
