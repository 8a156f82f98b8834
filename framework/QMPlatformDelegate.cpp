#include "framework/QMPlatformDelegate.h"

#include "framework/QMPlatform.h"
#include "framework/QMPlatformImpl.h"

// A listener that goes away stops being the listener, so a late login answer
// finds none instead of a dead object.
QMPlatformDelegate::~QMPlatformDelegate()
{
    QMPlatformImpl* impl = QMPlatform::peek();
    if (impl && impl->getPlatformDelegate() == this)
        impl->setPlatformDelegate(nullptr);
}
