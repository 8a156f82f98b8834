#pragma once

// Hears the share bridge's success and the offer wall's and rate-app
// prompt's results. A listener that goes away stops being the listener.
class QMMiscDelegate {
public:
    virtual ~QMMiscDelegate();

    virtual void onShareSuccess() = 0;
    virtual void onConsumePointsSuccess(int points) = 0;
    virtual void onGotoRateApp() = 0;
};
