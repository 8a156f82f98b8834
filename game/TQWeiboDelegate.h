/*
 * Authorisation and share outcomes as pure virtual calls; a concrete listener has to define each
 * one.
 */
#pragma once

// Listener of the microblog bridge.
class TQWeiboDelegate {
public:
    virtual ~TQWeiboDelegate() = default;
    virtual void onAuthResult(bool granted) = 0;
    virtual void onShareSuccess() = 0;
    virtual void onCommShareSuccess() = 0;
    virtual void onCommShareFail() = 0;
    virtual void onCommShareCancel() = 0;
};
