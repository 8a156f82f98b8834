#pragma once

// Told when the phone's own player closes; the tag says which video it was.
class NKSystemVideoPlayerDelegate {
public:
    virtual ~NKSystemVideoPlayerDelegate() = default;
    virtual void onVideoPlayFinished(const char* tag, bool flag) = 0;
};
