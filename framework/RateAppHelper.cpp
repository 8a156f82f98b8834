/*
 * Keeps the app id while the rate-app alert is open, and on "Ok" opens the rating page before
 * telling the listener.
 */
#include "framework/RateAppHelper.h"

#include "framework/QMFunctions.h"
#include "framework/QMMiscDelegate.h"
#include "framework/QMSystem.h"

#include <cstring>

RateAppHelper* RateAppHelper::shared()
{
    // Never released: the pending alert may hold it at exit.
    static RateAppHelper* helper = new RateAppHelper();
    return helper;
}

void RateAppHelper::setAppId(const char* appId)
{
    std::memset(m_appId, 0, sizeof m_appId);
    // The last byte stays zero from the memset, so a longer id is cut but still terminated.
    if (appId)
        std::strncpy(m_appId, appId, kAppIdCapacity - 1);
}

void RateAppHelper::onGotoRateApp(bool answer)
{
    QMMiscDelegate* listener = QMSystem::getRateAppDelegate();
    if (!listener || !answer)
        return;
    QMRateApp(m_appId);
    listener->onGotoRateApp();
}
