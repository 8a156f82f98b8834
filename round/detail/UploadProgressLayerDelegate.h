#pragma once

// What an upload progress popup reports; no screen implements it.
class UploadProgressLayerDelegate {
public:
    virtual ~UploadProgressLayerDelegate() = default;
    virtual void uploadProgressLayerCancel() = 0;
    virtual void uploadProgressLayerFinished() = 0;
    virtual void uploadProgressLayerFailed() = 0;
};
