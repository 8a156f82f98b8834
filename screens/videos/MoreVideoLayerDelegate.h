/*
 * Lets a MoreVideoLayer report a chosen video and its own closing to a listener.
 */
#pragma once

#include <string>

class MoreVideoLayer;

class MoreVideoLayerDelegate {
public:
    virtual ~MoreVideoLayerDelegate() = default;
    virtual void moreVideoLayerClosed(MoreVideoLayer* layer) = 0;
    virtual void moreVideoLayerChose(MoreVideoLayer* layer, const std::string& videoPath) = 0;
};
