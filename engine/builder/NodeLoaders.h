/*
 * Declares the standard loaders, which differ mainly in the node their createNode makes. Those
 * derived from LayerLoader also inherit its fillsParent, and so take the parent's size when the
 * file gives none. They have no fields, so one instance serves all nodes of its kind.
 */
#pragma once

#include "engine/builder/NodeLoader.h"

namespace engine {

// The node kinds every library knows, one loader each (see README.md for
// their properties).
class PlainNodeLoader : public NodeLoader {
public:
    // Supplies the static create() that NodeLoaderLibrary::init calls.
    ENGINE_CREATE_FUNC(PlainNodeLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
};

class LayerLoader : public NodeLoader {
public:
    ENGINE_CREATE_FUNC(LayerLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
    // Holds for the derived loaders too, unless they override it.
    bool fillsParent() const override { return true; }
};

class LayerColorLoader : public LayerLoader {
public:
    // Repeated in the subclass on purpose: without it, LayerColorLoader::create() would be the
    // inherited one and make a LayerLoader.
    ENGINE_CREATE_FUNC(LayerColorLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
};

class SpriteLoader : public NodeLoader {
public:
    ENGINE_CREATE_FUNC(SpriteLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
};

class LabelTTFLoader : public NodeLoader {
public:
    ENGINE_CREATE_FUNC(LabelTTFLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
};

// Takes menu items only.
class MenuLoader : public LayerLoader {
public:
    ENGINE_CREATE_FUNC(MenuLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
    // Adds a type check in front of the base version, which does the adding.
    bool addChild(Node* parent, Node* child, int zOrder, int tag) override;
};

class MenuItemImageLoader : public NodeLoader {
public:
    ENGINE_CREATE_FUNC(MenuItemImageLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
};

class ControlButtonLoader : public NodeLoader {
public:
    ENGINE_CREATE_FUNC(ControlButtonLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
};

// The emitter's values sit in a nested "particle" object; autoRemoveOnFinish is read beside it,
// not inside.
class ParticleSystemLoader : public NodeLoader {
public:
    ENGINE_CREATE_FUNC(ParticleSystemLoader)
    [[nodiscard]] Node* createNode(const Json::Value& description, NodeGraphReader& reader) override;
};

} // namespace engine
