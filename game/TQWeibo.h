#pragma once

#include "engine/base/Ref.h"

#include <string>

class TQWeiboDelegate;

// The microblog app on the phone, through the static methods of the Java
// class "TQWeibo"; its share results come back through the natives.
class TQWeibo : public engine::Ref {
public:
    static TQWeibo* shared();
    static void destroyInstance();

    [[nodiscard]] virtual bool init();
    // Not owned.
    virtual TQWeiboDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQWeiboDelegate* delegate) { m_delegate = delegate; }

    void registerApp(const std::string& a, const std::string& b);
    bool checkWeiboApp();
    // Like checkWeiboApp, with the download alert when the app is missing.
    bool isWBAppInstallAndShow();
    void shareImage(const std::string& title, const std::string& text, const std::string& linkUrl,
                    const std::string& imagePath);
    void shareLink(const std::string& title, const std::string& text, const std::string& linkUrl,
                   const std::string& thumbPath);

    // The microblog app's download page (setting "weiboDownloadUrl").
    static std::string downloadUrl();

private:
    TQWeibo() = default;
    void onDownloadAlert(bool ok);

    TQWeiboDelegate* m_delegate = nullptr;
};
