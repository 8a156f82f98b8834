#pragma once

// Hears the WeChat entry activity's share results (called directly from the
// native entries). A listener that goes away stops being the share listener.
class QMShareDelegate {
public:
    virtual ~QMShareDelegate();

    virtual void onCommShareSuccess() = 0;
    virtual void onCommShareFail() = 0;
    virtual void onCommShareCancel() = 0;
};
