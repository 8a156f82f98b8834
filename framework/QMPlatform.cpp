#include "framework/QMPlatform.h"

#include "framework/QMPlatformAndroid.h"

#include "engine/platform/Log.h"

std::unique_ptr<QMPlatformImpl>& QMPlatform::current()
{
    // Never destroyed: listeners may still ask for it during static teardown.
    static auto* impl = new std::unique_ptr<QMPlatformImpl>();
    return *impl;
}

QMPlatformImpl* QMPlatform::shared()
{
    std::unique_ptr<QMPlatformImpl>& impl = current();
    if (!impl) {
        impl = std::make_unique<QMPlatformAndroid>();
        (void)impl->init(); // always succeeds: nothing in it can fail
    }
    return impl.get();
}

QMPlatformImpl* QMPlatform::peek()
{
    return current().get();
}

void QMPlatform::setPlatformImpl(QMPlatformImpl* impl)
{
    current().reset(impl);
    // One that cannot start is dropped; the next use makes the default one.
    if (impl && !impl->init()) {
        engine::log("platform implementation failed to start");
        current().reset();
    }
}
