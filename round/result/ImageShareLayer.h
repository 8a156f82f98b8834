/*
 * Declares the share card node, which serves two views of one tree: the scaled card on screen and
 * the full-size photo file. create builds the whole tree, takePhoto can then be called repeatedly,
 * and the delegate hears the buttons. The picture pointers can be null, since init goes on without
 * them.
 */
#pragma once

#include "engine/actions/CallFunc.h"
#include "engine/scene/Node.h"
#include "engine/widgets/MenuItem.h"

#include <string>

namespace engine {
class LabelTTF;
class Menu;
class MenuItemImage;
class Sprite;
class SpriteFrame;
}
class ImageShareLayerDelegate;

// A share card: score line, the round's still picture, the correct count,
// the rapport comment and a small QR code; takePhoto renders it to a file.
class ImageShareLayer : public engine::Node {
public:
    // Size of the render target, independent of the window.
    static constexpr int kPhotoWidth = 640;
    static constexpr int kPhotoHeight = 1136;

    [[nodiscard]] static ImageShareLayer* create(int correctCount, int score, const std::string& comment);
    using engine::Node::init;
    // An overload, not an override: create calls this one, and it fails only when Node::init does.
    [[nodiscard]] bool init(int correctCount, int score, const std::string& comment);

    // Not owned.
    virtual ImageShareLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(ImageShareLayerDelegate* delegate) { m_delegate = delegate; }
    virtual bool getHasPhoto() const { return m_hasPhoto; }
    // Null when the button's pictures did not load.
    virtual engine::MenuItem* getShareButton() const { return m_shareButton; }
    virtual engine::MenuItem* getCancleButton() const { return m_cancelButton; }

    // Renders the card into "privity.png"; the partner service gets it
    // without the QR code.
    void takePhoto(int channel);
    const std::string& getPhotoPath() const { return m_photoPath; }
    static engine::MenuItem* menuItem(engine::SpriteFrame* normal, engine::SpriteFrame* selected, engine::Ref* target,
                                      engine::SEL_MenuHandler selector);

    void onShareDown(engine::Ref* sender);
    void onCancleDown(engine::Ref* sender);

    engine::Node* getCard() const { return m_card; }
    engine::Sprite* getQrPicture() const { return m_qr; }
    engine::Sprite* getPicture() const { return m_picture; }
    float getDisplayScale() const { return m_displayScale; }

private:
    ImageShareLayer() = default;

    bool m_hasPhoto = false;
    engine::MenuItem* m_shareButton = nullptr;
    engine::MenuItem* m_cancelButton = nullptr;
    engine::Menu* m_menu = nullptr;
    engine::Node* m_card = nullptr;
    engine::Sprite* m_qr = nullptr;
    engine::Sprite* m_picture = nullptr;
    engine::LabelTTF* m_text1 = nullptr;
    engine::LabelTTF* m_text2 = nullptr;
    // Scale of the card on screen; takePhoto works at 1 and returns to this.
    float m_displayScale = 1;
    // Empty until a photo has been saved, and again when a later attempt fails.
    std::string m_photoPath;
    ImageShareLayerDelegate* m_delegate = nullptr;
};
