/*
 * Sends text messages through Java calls on one lazily created instance, asking the Java side
 * before each send whether the phone can do it.
 */
#include "game/TQSMS.h"

#include "game/TQJava.h"

namespace {

constexpr const char* kClass = "SmsTool";

TQSMS* g_sms = nullptr;

} // namespace

TQSMS* TQSMS::shared()
{
    if (!g_sms) {
        g_sms = new TQSMS();
        (void)g_sms->init(); // always succeeds: nothing in it can fail
    }
    return g_sms;
}

void TQSMS::destroyInstance()
{
    if (g_sms)
        g_sms->release();
    // Cleared so the next shared() builds a fresh bridge.
    g_sms = nullptr;
}

bool TQSMS::init() { return true; }

bool TQSMS::canSendSMS() { return TQJava::callBool(kClass, "canSendSMS"); }

void TQSMS::sendSMS(const std::string& text)
{
    if (canSendSMS())
        TQJava::callVoid(kClass, "sendSMS", "(Ljava/lang/String;)V", {text});
}
