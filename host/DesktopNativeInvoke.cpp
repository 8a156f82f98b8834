/*
 * Answers text commands with text, using settings for facts about the device and the outbox to
 * record actions such as shares, alerts and analytics. invoke() compares the command name with the
 * known ones and returns its direct answer, or an empty string. Commands with a later result also
 * send it to the program's CallC native or, for shares, to the chat entry class. An alert stays
 * pending from invoke() until answerAlert(), which a posted "Ok" or an outside caller may trigger.
 */
#include "host/DesktopNativeInvoke.h"

#include "host/JavaBridge.h"
#include "host/MainLoop.h"

#include "engine/platform/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace host {

namespace {
const char* kNativeInterface = "org/quarrymint/QMNativeInterface";
const char* kWeChatEntry = "com/pelmarigons/tumblequiz/wxapi/WXEntryActivity";

// Goes through postNative, unlike answerAlert(), which calls the native directly and must
// therefore be on the rendering thread.
void callC(const std::string& name, const std::string& argument)
{
    postNative(kNativeInterface, "CallC", {Value(name), Value(argument)});
}

int utf8Width(const std::string& text, int fontSize)
{
    // A rough measure: CJK characters are square, the rest about half as wide.
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of a UTF-8 character: below 0x80 is one byte, 110xxxxx
        // two, 1110xxxx three, and the rest count as four. Characters of three or four bytes are
        // taken as square. At size 20, one ASCII letter and one CJK character give 11 + 20 = 31.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        width += length >= 3 ? fontSize : fontSize * 0.55;
        i += static_cast<std::size_t>(length);
    }
    return static_cast<int>(width + 0.5);
}
} // namespace

// The result has at least one entry, since the text after the last separator is added even when
// empty: "" gives one empty field, and "a###" gives "a" and "". Callers can read field 0 but must
// check the size before reading further.
std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find("###", start);
        if (at == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 3;
    }
}

DesktopNativeInvoke::DesktopNativeInvoke(Settings settings, Outbox& outbox)
    : m_settings(std::move(settings)), m_outbox(outbox)
{
}

void DesktopNativeInvoke::setAppEvents(AppEvent background, AppEvent foreground)
{
    m_background = std::move(background);
    m_foreground = std::move(foreground);
}

// An unset key and one set to an empty text both give the fallback, as does a missing settings
// function.
std::string DesktopNativeInvoke::setting(const std::string& key, const std::string& fallback) const
{
    std::string value = m_settings ? m_settings(key) : std::string();
    return value.empty() ? fallback : value;
}

void DesktopNativeInvoke::answerAlert(const std::string& button)
{
    if (!m_pendingAlert)
        return;
    // Cleared before the native runs, because the native may open another alert through invoke().
    // Clearing it afterwards would wipe out that new alert's pending state.
    m_pendingAlert = false;
    // Called on the rendering thread (a posted answer or the script).
    JavaBridge::shared().callNative(kNativeInterface, "CallC", {Value("QMAlert"), Value(button)});
}

// Records the share at once, then plays the trip to the chat app in two main loop steps:
// background and result first, foreground second. The queued steps hold this object's pointer, so
// it has to outlive them.
void DesktopNativeInvoke::share(const std::string& command, const std::vector<std::string>& fields)
{
    std::vector<std::pair<std::string, std::string>> record{{"command", command}};
    for (std::size_t i = 0; i < fields.size(); ++i)
        record.emplace_back("field" + std::to_string(i), fields[i]);
    // "shareResult": how the chat app answers (success, fail or cancel).
    const std::string result = setting("shareResult", "success");
    record.emplace_back("result", result);
    m_outbox.write("share", record);
    // The phone leaves for the chat app and comes back with the result.
    postToMainLoop([this, result] {
        if (m_background)
            m_background();
        // A "shareResult" other than "fail" or "cancel" counts as success, though the outbox keeps
        // the text as it was set. Success alone also reports through CallC.
        if (result == "fail") {
            postNative(kWeChatEntry, "onCommShareFail");
        } else if (result == "cancel") {
            postNative(kWeChatEntry, "onCommShareCancel");
        } else {
            postNative(kWeChatEntry, "onCommShareSuccess");
            callC("QMShareShareSuccess", "");
        }
        // Posted from inside the first step, so the return to the foreground is queued after the
        // result has been handed on.
        postToMainLoop([this] {
            if (m_foreground)
                m_foreground();
        });
    });
}

std::string DesktopNativeInvoke::invoke(const std::string& command, const std::string& arguments)
{
    // Split up front for the commands that take several values; the others use the unsplit
    // arguments, so a "###" in a path or address is left alone.
    std::vector<std::string> fields = splitFields(arguments);
    if (command == "MKDir") {
        std::error_code ec;
        std::filesystem::create_directories(arguments, ec);
        return {};
    }
    if (command == "GetSystemInfo") {
        if (arguments == "device_id")
            return setting("deviceId", "desktop");
        if (arguments == "version_name")
            return setting("appVersion", "1.0");
        return {};
    }
    if (command == "md5")
        return {}; // the program computes it itself
    if (command == "OpenUrl" || command == "OpenApp") {
        m_outbox.write("open", {{"command", command}, {"target", arguments}});
        engine::log("desktop: %s %s", command.c_str(), arguments.c_str());
        return command == "OpenApp" ? "0" : "";
    }
    if (command == "IsNetworkAvailable")
        return "1";
    // Just the exact text "false" switches this off; an unset or different value answers "1".
    if (command == "IsUsingWifi")
        return setting("wifi", "true") == "false" ? "0" : "1";
    // The first number in /proc/uptime is the seconds since boot, cut to whole seconds: 1234.56
    // gives "1234". If the file cannot be read, the answer is "0".
    if (command == "GetSystemBootTime") {
        std::ifstream uptime("/proc/uptime");
        double seconds = 0;
        uptime >> seconds;
        return std::to_string(static_cast<long>(seconds));
    }
    if (command == "MeasureStringWidth") {
        // The text is field 0 and the size field 2; field 1 does not affect the measure. A missing
        // or non-numeric size counts as 0 and gives width "0".
        int size = fields.size() > 2 ? std::atoi(fields[2].c_str()) : 0;
        return std::to_string(utf8Width(fields.empty() ? "" : fields[0], size));
    }
    if (command == "QMAlert") {
        m_outbox.write("alert", {{"title", fields.size() > 0 ? fields[0] : ""},
                                 {"message", fields.size() > 1 ? fields[1] : ""},
                                 {"buttons", arguments}});
        engine::log("desktop: dialog \"%s\"", fields.size() > 1 ? fields[1].c_str() : "");
        // Set before the answer is posted, since answerAlert() ignores calls while no alert is
        // pending.
        m_pendingAlert = true;
        if (m_autoAnswerAlerts)
            postToMainLoop([this] { answerAlert("Ok"); });
        return {};
    }
    if (command == "StartAlarm" || command == "CancelAllNotification") {
        m_outbox.write("notification", {{"command", command}, {"argument", arguments}});
        return {};
    }
    // The empty return value is not the login result, which comes separately through CallC.
    if (command == "PlatformLogin") {
        callC("PlatformLogin", "success");
        return {};
    }
    if (command == "PlatformQuitGame") {
        callC("PlatformQuitGame", "");
        return {};
    }
    if (command == "PlatformGetLoginState")
        return "1";
    if (command == "PlatformGetUserID")
        return setting("deviceId", "desktop");
    if (command == "isWXAppInstalled")
        return setting("wechatInstalled", "true") == "false" ? "0" : "1";
    if (command == "QMShareShareImage" || command == "QMShareShareVideo" || command == "QMShareShareURL") {
        share(command, fields);
        return {};
    }
    // Matches the prefix at position 0 only. Of these commands, two return a setting, one reports
    // success through CallC, and the others are recorded as analytics. The parameter "ad" is
    // looked up as "onlineParam.ad".
    if (command.rfind("QMUmeng", 0) == 0) {
        if (command == "QMUmengGetConfigParam")
            return setting("onlineParam." + arguments);
        if (command == "QMUmengGetChannel")
            return setting("storeChannel", "desktop");
        if (command == "QMUmengUpdateConfig")
            callC("QMUmengUpdateConfigSuccess", "");
        else
            m_outbox.write("analytics", {{"command", command}, {"argument", arguments}});
        return {};
    }
    // Platform bookkeeping the desktop has no use for.
    return {};
}

} // namespace host
