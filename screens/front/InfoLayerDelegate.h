#pragma once

class InfoLayer;

// Hears the about page's back button.
class InfoLayerDelegate {
public:
    virtual ~InfoLayerDelegate() = default;
    virtual void onInfoReturn(InfoLayer* page) = 0;
};
