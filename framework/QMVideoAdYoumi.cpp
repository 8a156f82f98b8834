#include "framework/QMVideoAdYoumi.h"

QMVideoAdYoumi* QMVideoAdYoumi::shared()
{
    static QMVideoAdYoumi* ad = [] {
        auto* created = new QMVideoAdYoumi();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return ad;
}
