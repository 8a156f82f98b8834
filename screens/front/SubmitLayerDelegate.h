#pragma once

class SubmitLayer;

// Hears the submit-words panel's back button.
class SubmitLayerDelegate {
public:
    virtual ~SubmitLayerDelegate() = default;
    virtual void submitLayerReturn(SubmitLayer* panel) = 0;
};
