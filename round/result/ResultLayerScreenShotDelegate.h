#pragma once

// Kept by the result screen for its owner; the share picture is the screen's
// own panel, so nothing asks for a screenshot.
class ResultLayerScreenShotDelegate {
public:
    virtual ~ResultLayerScreenShotDelegate() = default;
    virtual void screenShot() {}
};
