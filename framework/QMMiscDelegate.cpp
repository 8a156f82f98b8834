#include "framework/QMMiscDelegate.h"

#include "framework/QMOfferWall.h"
#include "framework/QMSystem.h"

#include "framework/QMShare.h"

QMMiscDelegate::~QMMiscDelegate()
{
    // A listener that goes away must not stay set anywhere it was set.
    QMShare* share = QMShare::peek();
    if (share && share->getDelegate() == this)
        share->setDelegate(nullptr);
    QMOfferWall* wall = QMOfferWall::peek();
    if (wall && wall->getDelegate() == this)
        wall->setDelegate(nullptr);
    if (QMSystem::getRateAppDelegate() == this)
        QMSystem::setRateAppDelegate(nullptr);
}
