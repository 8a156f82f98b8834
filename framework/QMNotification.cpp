/*
 * Sends alarm commands to the Java side through QMCallJavaSimple and keeps no record of what was
 * scheduled.
 */
#include "framework/QMNotification.h"

#include "framework/QMNative.h"

#include <string>

QMNotification* QMNotification::shared()
{
    static QMNotification* notification = [] {
        auto* created = new QMNotification();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return notification;
}

void QMNotification::scheduleNotification(const char* text, double seconds)
{
    // The text "Hi" with 90.7 seconds is sent as "Hi###90". The number must fit an int.
    QMCallJavaSimple("StartAlarm", QMJoinFields({text ? text : "", std::to_string(static_cast<int>(seconds))}));
}

void QMNotification::cancelAllNotification()
{
    QMCallJavaSimple("CancelAllNotification", "");
}
