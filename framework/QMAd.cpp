#include "framework/QMAd.h"

#include "host/JavaBridge.h"

QMAd* QMAd::shared()
{
    static QMAd* ad = [] {
        auto* created = new QMAd();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return ad;
}

void QMAd::onGameExit()
{
    host::JavaBridge::shared().callStatic("org/quarrymint/ad/QMAd", "onQuit", "()Z");
}
