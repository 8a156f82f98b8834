#pragma once

namespace engine {
class String;
}

class FriendsImageShareLayerDelegate {
public:
    virtual ~FriendsImageShareLayerDelegate() = default;
    // Renders the share picture to getShareImagePath().
    virtual void onShareFriendsImage() = 0;
    virtual engine::String* getShareImagePath() = 0;
};
