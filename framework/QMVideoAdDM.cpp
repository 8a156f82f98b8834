#include "framework/QMVideoAdDM.h"

QMVideoAdDM* QMVideoAdDM::shared()
{
    static QMVideoAdDM* ad = [] {
        auto* created = new QMVideoAdDM();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return ad;
}
