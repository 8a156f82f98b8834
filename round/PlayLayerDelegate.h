#pragma once

class PlayLayer;

// The round screen's owner. The screen calls at most one of these, once.
class PlayLayerDelegate {
public:
    virtual ~PlayLayerDelegate() = default;
    // The player left without a scored round.
    virtual void onPlayReturn(PlayLayer* sender, bool fromBackground) = 0;
    // The round ended, or was left with a correct word after the ready phase.
    virtual void onPlayComplished(PlayLayer* sender) = 0;
};
