/*
 * Carries the chooser's outcome back: both share choices must be handled, closing may be ignored.
 */
#pragma once

// Hears the share-content chooser.
class SelectContentLayerDelegate {
public:
    virtual ~SelectContentLayerDelegate() = default;
    virtual void onContentLayerShareImage() = 0;
    virtual void onContentLayerShareVideo() = 0;
    virtual void onCloseSelectChannel() {}
};
