#pragma once

#include "engine/base/Ref.h"

#include <string>

class TQVinDaroDelegate;

// Share target handed unchanged to the partner app.
enum VinDaroShareMethod : int {
    VinDaroShareMethodTimeline = 2,
};

// The partner messaging service's app on the phone, through the static
// methods of the Java class "Vindaro". Authorisation and share results come
// back through the natives (TQNatives.h) to the one listener.
class TQVinDaro : public engine::Ref {
public:
    static TQVinDaro* shared();
    // Forgets the bridge (tests).
    static void destroyInstance();

    [[nodiscard]] virtual bool init();
    // Not owned; an owner that goes away clears itself.
    virtual TQVinDaroDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQVinDaroDelegate* delegate) { m_delegate = delegate; }

    // The Java side registers itself: nothing of the id or secret is kept.
    void registerApp(const std::string& appId, const std::string& appSecret);

    bool isVDAppInstalled();
    bool isVDAppSupportOpenApi();
    bool hasAuth();
    void auth();
    // False (with the download alert) when the app is missing or too old.
    bool checkVDApp();
    // False (with the authorisation alert) when the game is not authorised.
    bool checkAuth();
    bool checkVDAppAndAuth();

    void shareLink(const std::string& title, const std::string& text, const std::string& linkUrl,
                   const std::string& thumbPath, int method);
    void shareImage(const std::string& title, const std::string& text, const std::string& linkUrl,
                    const std::string& imagePath, int method);
    void jumpToEvent(const std::string& eventId);
    void jumpToPub(const std::string& accountId);

    // The partner app's download page (setting "partnerDownloadUrl").
    static std::string downloadUrl();

private:
    TQVinDaro() = default;
    void onDownloadAlert(bool ok);
    void onAuthAlert(bool ok);

    TQVinDaroDelegate* m_delegate = nullptr;
};
