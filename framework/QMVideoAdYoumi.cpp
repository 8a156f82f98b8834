#include "framework/QMVideoAdYoumi.h"

QMVideoAdYoumi* QMVideoAdYoumi::shared()
{
    static QMVideoAdYoumi* ad = [] {
        auto* created = new QMVideoAdYoumi();
        created->init();
        return created;
    }();
    return ad;
}
