#include "framework/QMMiscDelegate.h"

#include "framework/QMShare.h"

QMMiscDelegate::~QMMiscDelegate()
{
    QMShare* share = QMShare::peek();
    if (share && share->getDelegate() == this)
        share->setDelegate(nullptr);
}
