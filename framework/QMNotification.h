#pragma once

// The phone's local notifications, scheduled and cancelled on the Java side.
class QMNotification {
public:
    static QMNotification* shared();

    QMNotification() = default;
    virtual ~QMNotification() = default;
    [[nodiscard]] virtual bool init() { return true; }

    // The seconds are cut to a whole number.
    void scheduleNotification(const char* text, double seconds);
    void cancelAllNotification();
};
