/*
 * Pure interface: an implementer must supply functionLayerReturn, which receives the reporting
 * layer.
 */
#pragma once

class FunctionLayer;

class FunctionLayerDelegate {
public:
    virtual ~FunctionLayerDelegate() = default;
    virtual void functionLayerReturn(FunctionLayer* layer) = 0;
};
