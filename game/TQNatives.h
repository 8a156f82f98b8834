#pragma once

// The native entries of the game's own Java classes (partner service, SMS,
// microblog), called by the Java side on the rendering thread.

// Puts every entry below into the bridge's native table; start-up calls it
// once (calling it again is harmless).
void TQRegisterNatives();

// Authorisation and SMS results reach their listener 0.01 s later, from an
// action on the running scene; share results reach theirs at once. Nothing
// happens without a listener or (for the late ones) without a running scene.
void Java_com_pelmarigons_tumblequiz_Vindaro_onAuthSuccess();
void Java_com_pelmarigons_tumblequiz_Vindaro_onAuthFail();
void Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareSuccess();
void Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareFail();
void Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsSuccess();
void Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsFail();
void Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareSuccess();
void Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareFail();
void Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareCancel();
