/*
 * Gathers device, text and version helpers under one class. Apart from the rate listener and the
 * alert, the methods hand their arguments unchanged to a free QM function, so how null or odd
 * input is treated is decided there. The only state is the listener pointer, shared by the whole
 * program. The alert takes a longer path: its answer goes to the shared RateAppHelper and not back
 * to the caller.
 */
#include "framework/QMSystem.h"

#include "framework/QMFunctions.h"
#include "framework/RateAppHelper.h"

namespace {
// Not owned: whoever sets a listener must set null, or another one, before that listener is
// destroyed.
QMMiscDelegate* g_rateAppDelegate = nullptr;
}

int QMSystem::getTimeOfDay() { return QMGetTimeOfDay(); }
int QMSystem::compareVersion(const char* a, const char* b) { return QMVersionCompare(a, b); }
int QMSystem::UTFStringBytes(const char* text) { return QMUTFStringBytes(text); }
int QMSystem::countStringCanDisplayInWidth(const char* text, const char* font, int size, float maxWidth)
{
    // The called function needs an address for its last argument; what it leaves there is not
    // passed on to the caller.
    float width = 0;
    return QMCountStringCanDisplayInWidth(text, font, size, maxWidth, &width);
}
int QMSystem::calcStringLength(const char* text) { return QMCalcStringLength(text); }
char* QMSystem::getDeviceID() { return QMGetDeviceIDLegally(); }
const char* QMSystem::md5(const char* text) { return QMMd5(text); }
void QMSystem::openUrl(const char* url, bool inApp) { QMOpenUrl(url, inApp); }
const char* QMSystem::getCurrentVersion() { return QMGetCurrentVersion(); }
void QMSystem::copyToClipboard(const char* text) { QMCopyToClipboard(text); }
void QMSystem::logMemoryUsage() { QMLogMemoryUsage(); }
void QMSystem::messageBox(const char* title, const char* text) { QMMessageBox(title, text); }
bool QMSystem::isUsingWifi() { return QMIsUsingWifi(); }
bool QMSystem::isRetina() { return QMIsRetina(); }
int QMSystem::getSystemUpTime() { return QMGetSystemUpTime(); }
int QMSystem::measureStringWidth(const char* text, int length, const char* font, int size)
{
    return QMMeasureStringWidth(text, length, font, size);
}
const char* QMSystem::urlEncode(const char* text) { return QMUrlEncode(text); }
void QMSystem::rateApp(const char* appId) { QMRateApp(appId); }

void QMSystem::setRateAppDelegate(QMMiscDelegate* listener) { g_rateAppDelegate = listener; }
QMMiscDelegate* QMSystem::getRateAppDelegate() { return g_rateAppDelegate; }

void QMSystem::showRateAppAlert(const char* appId, const char* title, const char* message, const char* okButton,
                                const char* cancelButton)
{
    RateAppHelper* helper = RateAppHelper::shared();
    // The alert's answer goes to this shared helper, so it is given the id before the alert can be
    // answered.
    helper->setAppId(appId);
    // Only a null title is replaced by an empty text; the message and both button texts are passed
    // on as they come.
    QMAlert(title ? title : "", message, okButton, cancelButton, helper,
            qmalert_selector(RateAppHelper::onGotoRateApp));
}
