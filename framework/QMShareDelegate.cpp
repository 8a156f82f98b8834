/*
 * Unhooks a listener being destroyed from QMShare, unless another has replaced it.
 */
#include "framework/QMShareDelegate.h"

#include "framework/QMShare.h"

QMShareDelegate::~QMShareDelegate()
{
    QMShare* share = QMShare::peek();
    if (share && share->getshareDelegate() == this)
        share->setshareDelegate(nullptr);
}
