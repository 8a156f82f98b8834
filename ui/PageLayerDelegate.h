#pragma once

// Told every frame whether the carousel has come to rest on a page.
class PageLayerDelegate {
public:
    virtual ~PageLayerDelegate() = default;
    virtual void setObjectStatus(bool settled) = 0;
};
