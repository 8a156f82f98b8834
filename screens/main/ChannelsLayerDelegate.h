#pragma once

class ChannelPackNode;

// Told about a tapped deck card of the shelf.
class ChannelsLayerDelegate {
public:
    virtual ~ChannelsLayerDelegate() = default;
    virtual void onChannelsPackClicked(ChannelPackNode* pack) = 0;
};
