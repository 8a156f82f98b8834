/*
 * Turns one JSON description into one node of the matching kind. Loaders with properties of their
 * own read them through the reader before building anything, so a value of the wrong type ends in
 * null with no node made. Defaults are put in the variables beforehand, because a missing key
 * leaves them untouched. Selector names are resolved last, against the reader's owner, once the
 * node exists.
 */
#include "engine/builder/NodeLoaders.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/builder/NodeGraphReader.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

#include <cstdio>

namespace engine {

namespace {

// Shared by labels and buttons whose description names no font.
constexpr const char* kDefaultFont = "Arial";
constexpr float kDefaultFontSize = 24;

// False means a fault has been logged, so the caller only has to give up. The alignment changes
// only for one of the three known words.
bool readAlignment(const Json::Value& description, NodeGraphReader& reader, TextHAlignment& alignment)
{
    std::string text;
    if (!reader.readString(description, "hAlign", text))
        return false;
    // A missing key and an empty string end up the same: the caller's alignment stays, which for a
    // label is centred.
    if (text.empty())
        return true;
    // The comparison is case-sensitive, so "Left" is a fault.
    if (text == "left")
        alignment = TextHAlignment::Left;
    else if (text == "center")
        alignment = TextHAlignment::Center;
    else if (text == "right")
        alignment = TextHAlignment::Right;
    else
        return reader.fault("hAlign must be left, center or right");
    return true;
}

// The emitter's keys as the particle reader takes them: every value as text.
Dictionary* particleDictionary(const Json::Value& values, NodeGraphReader& reader)
{
    // A missing "particle" key reads as JSON null, which is no object, so it ends here too.
    if (!values.isObject()) {
        reader.fault("a ParticleSystem needs its \"particle\" values");
        return nullptr;
    }
    Dictionary* dictionary = Dictionary::create();
    for (const std::string& key : values.getMemberNames()) {
        const Json::Value& value = values[key];
        std::string text;
        if (value.isString()) {
            text = value.asString();
        } else if (value.isBool()) {
            text = value.asBool() ? "true" : "false";
        } else if (value.isNumeric()) {
            char buffer[32];
            // Nine significant digits are enough to bring any float back exactly: 0.1 becomes
            // "0.1". A whole number of ten digits turns to exponent form and loses its last one,
            // 1234567891 becoming "1.23456789e+09". The longest result, such as
            // "-1.23456789e-308", has 16 characters and fits the buffer.
            std::snprintf(buffer, sizeof buffer, "%.9g", value.asDouble());
            text = buffer;
        } else {
            // Nested objects, arrays and null have no text form here; one of them fails the whole
            // emitter.
            reader.fault("particle value \"" + key + "\" must be a number or text");
            return nullptr;
        }
        dictionary->setObject(String::create(text), key);
    }
    return dictionary;
}

} // namespace

Node* PlainNodeLoader::createNode(const Json::Value&, NodeGraphReader&) { return Node::create(); }

Node* LayerLoader::createNode(const Json::Value&, NodeGraphReader&) { return Layer::create(); }

Node* LayerColorLoader::createNode(const Json::Value&, NodeGraphReader&) { return LayerColor::create(); }

Node* SpriteLoader::createNode(const Json::Value& description, NodeGraphReader& reader)
{
    std::string file, frame;
    bool flipX = false, flipY = false;
    // The chain stops at the first faulty property, which the reader has already logged.
    if (!reader.readString(description, "file", file) || !reader.readString(description, "frame", frame)
        || !reader.readBool(description, "flipX", flipX) || !reader.readBool(description, "flipY", flipY))
        return nullptr;
    // "file" wins over "frame": with both given the frame is ignored, and with neither the sprite
    // is made without a picture, which is no fault.
    Sprite* sprite = !file.empty()    ? Sprite::create(file)
                     : !frame.empty() ? Sprite::createWithSpriteFrameName(frame)
                                      : Sprite::create();
    if (!sprite)
        return nullptr;
    sprite->setFlipX(flipX);
    sprite->setFlipY(flipY);
    return sprite;
}

Node* LabelTTFLoader::createNode(const Json::Value& description, NodeGraphReader& reader)
{
    // These defaults stand only when the key is absent.
    std::string text, font = kDefaultFont;
    float fontSize = kDefaultFontSize;
    Size dimensions;
    TextHAlignment alignment = TextHAlignment::Center;
    // Size() is passed as the parent of "dimensions" because the label's parent size is not known
    // to a loader, so this property is meant for plain numbers, not percentages.
    if (!reader.readString(description, "text", text) || !reader.readString(description, "font", font)
        || !reader.readFloat(description, "fontSize", fontSize)
        || !reader.readSize(description, "dimensions", Size(), dimensions)
        || !readAlignment(description, reader, alignment))
        return nullptr;
    // A missing fontSize has become 24 by now, so only a written value of 0 or less is refused.
    if (fontSize <= 0) {
        reader.fault("fontSize must be above 0");
        return nullptr;
    }
    return LabelTTF::create(text, font, fontSize, dimensions, alignment);
}

Node* MenuLoader::createNode(const Json::Value&, NodeGraphReader&)
{
    Menu* menu = Menu::create();
    // Placed by the file like any node, not at the window's centre.
    if (menu)
        menu->setPosition(Point::ZERO);
    return menu;
}

bool MenuLoader::addChild(Node* parent, Node* child, int zOrder, int tag)
{
    // The cast also accepts classes derived from MenuItem. A refusal logs nothing here; the caller
    // learns of it from the false.
    if (!dynamic_cast<MenuItem*>(child))
        return false;
    return NodeLoader::addChild(parent, child, zOrder, tag);
}

// Only "normal" is required. "selected" and "disabled" go on to the item as empty strings when
// they are absent.
Node* MenuItemImageLoader::createNode(const Json::Value& description, NodeGraphReader& reader)
{
    std::string normal, selected, disabled, selector;
    bool enabled = true;
    if (!reader.readString(description, "normal", normal) || !reader.readString(description, "selected", selected)
        || !reader.readString(description, "disabled", disabled)
        || !reader.readString(description, "selector", selector) || !reader.readBool(description, "enabled", enabled))
        return nullptr;
    if (normal.empty()) {
        reader.fault("a MenuItemImage needs its \"normal\" picture");
        return nullptr;
    }
    MenuItemImage* item = MenuItemImage::create(normal, selected, disabled);
    if (!item)
        return nullptr;
    // A name the owner cannot resolve is not fatal: the reader logs it and the item is returned
    // without a target.
    if (!selector.empty())
        if (SEL_MenuHandler handler = reader.resolveMenuItemSelector(selector))
            item->setTarget(reader.getOwner(), handler);
    item->setEnabled(enabled);
    return item;
}

Node* ControlButtonLoader::createNode(const Json::Value& description, NodeGraphReader& reader)
{
    std::string background, title, font = kDefaultFont, selector;
    float fontSize = kDefaultFontSize;
    if (!reader.readString(description, "background", background) || !reader.readString(description, "title", title)
        || !reader.readString(description, "font", font) || !reader.readFloat(description, "fontSize", fontSize)
        || !reader.readString(description, "selector", selector))
        return nullptr;
    // Both conditions share one message. An empty title is allowed, and a missing fontSize passes
    // as 24.
    if (background.empty() || fontSize <= 0) {
        reader.fault("a ControlButton needs its \"background\" picture and a font size above 0");
        return nullptr;
    }
    Scale9Sprite* sprite = Scale9Sprite::create(background);
    LabelTTF* label = LabelTTF::create(title, font, fontSize);
    // The button needs both parts, so a failure of either the background or the label gives null
    // without calling ControlButton::create.
    ControlButton* button = sprite && label ? ControlButton::create(label, sprite) : nullptr;
    if (!button)
        return nullptr;
    // As with menu items, an unresolved selector leaves a button that works but calls nobody.
    if (!selector.empty())
        if (Control::Handler handler = reader.resolveControlSelector(selector))
            button->addTargetWithActionForControlEvents(reader.getOwner(), handler, Control::TouchUpInside);
    return button;
}

Node* ParticleSystemLoader::createNode(const Json::Value& description, NodeGraphReader& reader)
{
    bool autoRemove = false;
    if (!reader.readBool(description, "autoRemoveOnFinish", autoRemove))
        return nullptr;
    // The values are converted before the particle system is allocated, so a fault in them leaves
    // nothing to free.
    Dictionary* values = particleDictionary(description["particle"], reader);
    if (!values)
        return nullptr;
    auto* particles = new ParticleSystemQuad();
    if (!particles->initWithDictionary(values, reader.getDirectory())) {
        // Until autorelease is called this function is the sole owner, so it must delete the
        // object itself when initialising fails.
        delete particles;
        return nullptr;
    }
    // From here the pool holds the reference; a later early return must not delete the object.
    particles->autorelease();
    particles->setAutoRemoveOnFinish(autoRemove);
    return particles;
}

} // namespace engine
