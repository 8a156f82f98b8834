/*
 * Carries answers from the Java side to the C++ listeners. The registration function fills the
 * bridge's native table with lambdas that unpack the argument vector and call the matching entry.
 * The entry finds its listener by network type, or through QMOfferWall for consumed points.
 * Without a listener the answer is dropped, except that user information is still stored in the
 * social object.
 */
#include "framework/QMSocialNatives.h"

#include "framework/QMMiscDelegate.h"
#include "framework/QMOfferWall.h"
#include "framework/QMSocial.h"
#include "framework/QMSocialAndroid.h"
#include "framework/QMSocialDelegate.h"

#include "host/JavaBridge.h"

namespace {

// Null both for a type without a network object and for an object nobody listens to, so callers
// need a single check.
QMSocialDelegate* listenerFor(int type)
{
    QMSocial* social = getSocialByType(type);
    return social ? social->getDelegate() : nullptr;
}

// A missing argument reads as 0, so a short vector is never read past its end.
int intArgument(const std::vector<host::Value>& args, std::size_t index)
{
    return index < args.size() ? args[index].toInt() : 0;
}

// Adapts an entry with two ints to the table's function type. The pointer is captured by value
// because the lambda outlives this call, and an empty Value stands in for the entry's void result.
host::JavaBridge::Function typeAndResult(void (*entry)(int, int))
{
    return [entry](const std::vector<host::Value>& args) {
        entry(intArgument(args, 0), intArgument(args, 1));
        return host::Value();
    };
}

} // namespace

void Java_org_quarrymint_social_QMSocialManager_onInitFinish(int type, int result)
{
    if (QMSocialDelegate* listener = listenerFor(type))
        listener->onInitFinish(type, result);
}

void Java_org_quarrymint_social_QMSocialManager_onLoginFinish(int type, int result)
{
    if (QMSocialDelegate* listener = listenerFor(type))
        listener->onLoginFinish(type, result);
}

void Java_org_quarrymint_social_QMSocialManager_onQueryUserInfoFinish(int type, int result,
                                                                       const std::vector<std::string>& texts)
{
    QMSocial* social = getSocialByType(type);
    if (!social)
        return;
    // Starts empty and replaces the stored information as a whole, so a failed query leaves no
    // texts from an earlier one.
    UserInfo info;
    if (result == 0)
        // A shorter array than promised leaves the rest empty.
        for (std::size_t i = 0; i < info.texts.size() && i < texts.size(); ++i)
            info.texts[i] = texts[i];
    // Stored before the listener is called, so the listener can read the new texts through
    // getUserInfo.
    social->setUserInfo(info);
    if (QMSocialDelegate* listener = social->getDelegate())
        listener->onQueryUserInfoFinish(type, result);
}

void Java_org_quarrymint_social_QMSocialManager_onInviteFinish(int type, int result)
{
    if (QMSocialDelegate* listener = listenerFor(type))
        listener->onInviteFinish(type, result);
}

void Java_org_quarrymint_offerwall_QMOfferWallManager_onConsumePointsSuccess(int points)
{
    if (QMMiscDelegate* listener = QMOfferWall::shared()->getDelegate())
        listener->onConsumePointsSuccess(points);
}

void QMRegisterSocialAndOfferWallNatives()
{
    host::JavaBridge& bridge = host::JavaBridge::shared();
    const char* social = QMSocialAndroid::kManagerClass;
    bridge.registerNative(social, "onInitFinish", typeAndResult(&Java_org_quarrymint_social_QMSocialManager_onInitFinish));
    bridge.registerNative(social, "onLoginFinish",
                          typeAndResult(&Java_org_quarrymint_social_QMSocialManager_onLoginFinish));
    bridge.registerNative(social, "onInviteFinish",
                          typeAndResult(&Java_org_quarrymint_social_QMSocialManager_onInviteFinish));
    bridge.registerNative(social, "onQueryUserInfoFinish", [](const std::vector<host::Value>& args) {
        std::vector<std::string> texts;
        // Type and result take places 0 and 1, so the texts start at 2: five arguments give three
        // texts, and two give none.
        for (std::size_t i = 2; i < args.size(); ++i)
            texts.push_back(args[i].toString());
        Java_org_quarrymint_social_QMSocialManager_onQueryUserInfoFinish(intArgument(args, 0), intArgument(args, 1),
                                                                          texts);
        return host::Value();
    });
    // This entry belongs to the offer wall's class and takes a single number, so typeAndResult
    // does not fit it.
    bridge.registerNative(QMOfferWall::kManagerClass, "onConsumePointsSuccess",
                          [](const std::vector<host::Value>& args) {
                              Java_org_quarrymint_offerwall_QMOfferWallManager_onConsumePointsSuccess(
                                  intArgument(args, 0));
                              return host::Value();
                          });
}
