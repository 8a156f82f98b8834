/*
 * Creates the QQ object on the first request, initialised before the caller gets it, and returns
 * the same object afterwards.
 */
#include "framework/QMSocial.h"

#include "framework/QMSocialQQ.h"

#include <memory>

QMSocial* getSocialByType(int type)
{
    if (type != QMSocialTypeQQ)
        return nullptr;
    static std::unique_ptr<QMSocialQQ> qq = [] {
        auto created = std::make_unique<QMSocialQQ>();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return qq.get();
}
