/*
 * Supplies the QQ type number that the inherited Java calls pass along.
 */
#pragma once

#include "framework/QMSocialAndroid.h"

class QMSocialQQ : public QMSocialAndroid {
public:
    int getType() const override { return QMSocialTypeQQ; }
};
