/*
 * Carries the picker's outcome back: a choice must be handled, a close may be ignored.
 */
#pragma once

#include "round/result/ShareTag.h"

// Hears the channel picker's answer.
class SelectChannelLayerDelegate {
public:
    virtual ~SelectChannelLayerDelegate() = default;
    virtual void onShareChannelSelect(ShareTag tag) = 0;
    virtual void onCloseSelectChannel() {}
};
