#include "framework/QMPlatform.h"

#include "framework/QMPlatformAndroid.h"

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
        impl->init();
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
    if (impl)
        impl->init();
}
