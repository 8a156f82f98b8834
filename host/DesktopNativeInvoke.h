#pragma once

#include "host/Outbox.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

// The framework's generic Java entry ("NativeInvoke") as the desktop answers
// it: device facts from settings, login always granted, shares and analytics
// into the outbox (a share answered as "shareResult" and "wechatInstalled"
// say), dialogs answered "Ok" unless a script answers them.
// Later answers are posted to the main loop, as the Java side does.
class DesktopNativeInvoke {
public:
    using Settings = std::function<std::string(const std::string& key)>;
    using AppEvent = std::function<void()>;

    DesktopNativeInvoke(Settings settings, Outbox& outbox);

    std::string invoke(const std::string& command, const std::string& arguments);

    // Background and foreground of the app around a trip to the chat app.
    void setAppEvents(AppEvent background, AppEvent foreground);
    void setAutoAnswerAlerts(bool automatic) { m_autoAnswerAlerts = automatic; }
    bool hasPendingAlert() const { return m_pendingAlert; }
    // Answers the pending dialog ("Ok" or any other button text) at once;
    // rendering thread only.
    void answerAlert(const std::string& button);

private:
    std::string setting(const std::string& key, const std::string& fallback = {}) const;
    void share(const std::string& command, const std::vector<std::string>& fields);

    Settings m_settings;
    Outbox& m_outbox;
    AppEvent m_background;
    AppEvent m_foreground;
    bool m_autoAnswerAlerts = true;
    bool m_pendingAlert = false;
};

// Splits a "###"-joined argument text.
std::vector<std::string> splitFields(const std::string& text);

} // namespace host
