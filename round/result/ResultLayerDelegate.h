#pragma once

class ResultLayer;

// The result screen's owner: told once which way the player left.
class ResultLayerDelegate {
public:
    virtual ~ResultLayerDelegate() = default;
    virtual void onResultReturn(ResultLayer* sender) = 0;
    virtual void onResultPlayAgain(ResultLayer* sender) = 0;
};
