/*
 * Declares the calls that PackEntranceLayer makes for its card's events, each passing the layer so
 * that the receiver can reach the open card through getEntrance.
 */
#pragma once

class PackEntranceLayer;

// Told about the opened deck card's buttons.
class PackEntranceLayerDelegate {
public:
    virtual ~PackEntranceLayerDelegate() = default;
    virtual void onPlay(PackEntranceLayer* layer) = 0;
    virtual void onPurchaseCard(PackEntranceLayer* layer) = 0;
    virtual void onEditCard(PackEntranceLayer* layer) = 0;
    virtual void onClose(PackEntranceLayer* layer) = 0;
    virtual void onUpdateOnline(PackEntranceLayer* layer) = 0;
    virtual void onPurchaseChannel(PackEntranceLayer* layer) = 0;
};
