#pragma once

#include <string>
#include <vector>

// Native entries of the social network and offer-wall SDK bridges, called by
// the Java side on the rendering thread.

// Puts the entries below into the bridge's native table under
// "org/quarrymint/social/QMSocialManager" and
// "org/quarrymint/offerwall/QMOfferWallManager". Calling it again is
// harmless. In the table, onQueryUserInfoFinish takes (type, result) followed
// by the elements of the string array.
void QMRegisterSocialAndOfferWallNatives();

// Each reaches the listener of getSocialByType(type); nothing without one.
void Java_org_quarrymint_social_QMSocialManager_onInitFinish(int type, int result);
void Java_org_quarrymint_social_QMSocialManager_onLoginFinish(int type, int result);
// With result 0 the user information becomes the first three texts (missing
// ones empty); otherwise it is emptied. The listener hears it either way.
void Java_org_quarrymint_social_QMSocialManager_onQueryUserInfoFinish(int type, int result,
                                                                       const std::vector<std::string>& texts);
void Java_org_quarrymint_social_QMSocialManager_onInviteFinish(int type, int result);

void Java_org_quarrymint_offerwall_QMOfferWallManager_onConsumePointsSuccess(int points);
