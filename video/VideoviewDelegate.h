#pragma once

// Told when the native video view has been created.
class VideoviewDelegate {
public:
    virtual ~VideoviewDelegate() = default;
    virtual void onCreateVideoviewSuccess() = 0;
};
