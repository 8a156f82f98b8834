#pragma once

#include <memory>

class QMPlatformImpl;

// Holds the program's one platform implementation.
class QMPlatform {
public:
    // The current implementation; the first use makes and initialises a
    // QMPlatformAndroid.
    static QMPlatformImpl* shared();
    // The current implementation, or null when none was made yet.
    static QMPlatformImpl* peek();
    // Destroys the current one, makes impl current (taking ownership) and
    // initialises it; one whose init fails is dropped.
    static void setPlatformImpl(QMPlatformImpl* impl);

private:
    static std::unique_ptr<QMPlatformImpl>& current();
};
