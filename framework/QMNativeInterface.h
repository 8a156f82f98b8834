#pragma once

#include <string>

// The native entries the Java side calls, on the rendering thread.

// Puts every entry below into the bridge's native table, as a JNI library
// registers its natives; start-up calls it once before the Java side can
// answer (calling it again is harmless).
void QMRegisterNatives();

// The dispatcher of QMNativeInterface.CallC: "PlatformInited", "PlatformLogin"
// ("success", "fail", "cancel"), "PlatformQuitGame", "QMAlert" ("Ok" or
// another button), "QMShareShareSuccess", "QMUmengUpdateConfigSuccess".
// Other names do nothing. Always answers "".
std::string Java_org_quarrymint_QMNativeInterface_CallC(const std::string& name, const std::string& argument);

// The WeChat entry activity's results, in both packages of the app; each goes
// straight to the share listener (dropped when none is set).
void Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareSuccess();
void Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareFail();
void Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareCancel();
void Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareSuccess();
void Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareFail();
void Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareCancel();
