#pragma once

// Hears the upload progress popup's close button.
class ProgressLayerDelegate {
public:
    virtual ~ProgressLayerDelegate() = default;
    virtual void progressLayerCancel() = 0;
};
