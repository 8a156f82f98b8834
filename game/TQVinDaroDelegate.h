/*
 * Outcomes of authorising and sharing, all pure virtual, so a concrete listener must define even
 * those it ignores.
 */
#pragma once

// Listener of the partner messaging service's bridge.
class TQVinDaroDelegate {
public:
    virtual ~TQVinDaroDelegate() = default;
    virtual void onAuthResult(bool granted) = 0;
    virtual void onShareSuccess() = 0;
    virtual void onShareFail() = 0;
    virtual void onCommShareSuccess() = 0;
    virtual void onCommShareFail() = 0;
    virtual void onCommShareCancel() = 0;
};
