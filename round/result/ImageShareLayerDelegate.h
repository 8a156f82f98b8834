#pragma once

// Hears the share card's two buttons.
class ImageShareLayerDelegate {
public:
    virtual ~ImageShareLayerDelegate() = default;
    virtual void onImageShareShare() = 0;
    virtual void onImageShareCancle() = 0;
};
