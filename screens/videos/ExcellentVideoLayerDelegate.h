/*
 * Lets a video layer announce its return, passing itself along.
 */
#pragma once

class ExcellentVideoLayer;

class ExcellentVideoLayerDelegate {
public:
    virtual ~ExcellentVideoLayerDelegate() = default;
    virtual void excellentLayerReturn(ExcellentVideoLayer* panel) = 0;
};
