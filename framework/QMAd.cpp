#include "framework/QMAd.h"

#include "host/JavaBridge.h"

QMAd* QMAd::shared()
{
    static QMAd* ad = [] {
        auto* created = new QMAd();
        created->init();
        return created;
    }();
    return ad;
}

void QMAd::onGameExit()
{
    host::JavaBridge::shared().callStatic("org/quarrymint/ad/QMAd", "onQuit", "()Z");
}
