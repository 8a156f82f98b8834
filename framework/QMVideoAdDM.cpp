#include "framework/QMVideoAdDM.h"

QMVideoAdDM* QMVideoAdDM::shared()
{
    static QMVideoAdDM* ad = [] {
        auto* created = new QMVideoAdDM();
        created->init();
        return created;
    }();
    return ad;
}
