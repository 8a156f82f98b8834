#pragma once

// The first-run guide's listener (the main screen).
class GuideLayerDelegate {
public:
    virtual ~GuideLayerDelegate() = default;
    // A tap inside the spotlight.
    virtual void onClickTeach() = 0;
    // The "got it" button.
    virtual void onBtnKnown() = 0;
};
