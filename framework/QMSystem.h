#pragma once

#include <string>

class QMMiscDelegate;

// The framework's free helpers gathered as static operations, plus the
// rate-app prompt. Texts are returned as the free helpers return them.
class QMSystem {
public:
    static int getTimeOfDay();
    static int compareVersion(const char* a, const char* b);
    static int UTFStringBytes(const char* text);
    static int countStringCanDisplayInWidth(const char* text, const char* font, int size, float maxWidth);
    static int calcStringLength(const char* text);
    // malloc'ed; the caller frees it with free().
    static char* getDeviceID();
    static const char* md5(const char* text);
    static void openUrl(const char* url, bool inApp = false);
    static const char* getCurrentVersion();
    static void copyToClipboard(const char* text);
    static void logMemoryUsage();
    static void messageBox(const char* title, const char* text);
    static bool isUsingWifi();
    static bool isRetina();
    static int getSystemUpTime();
    static int measureStringWidth(const char* text, int length, const char* font, int size);
    static const char* urlEncode(const char* text);
    static void rateApp(const char* appId);

    // The program-wide listener of the prompt (not owned).
    static void setRateAppDelegate(QMMiscDelegate* listener);
    static QMMiscDelegate* getRateAppDelegate();
    // An alert whose OK button opens the app's rating page and tells the
    // listener; a null title is shown as "".
    static void showRateAppAlert(const char* appId, const char* title, const char* message, const char* okButton,
                                 const char* cancelButton);
};
