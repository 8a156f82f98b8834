/*
 * Builds the guide hidden and shows it on demand. init makes the shade with its hole, the picture
 * and the button, all invisible; showIn places them from m_ptClipNode, so that point has to be set
 * before it runs. Two taps reach the delegate: one released inside the hole through touchEnded,
 * and one on the button through onButton.
 */
#include "ui/GuideLayer.h"

#include "ui/GuideLayerDelegate.h"
#include "framework/QMSound.h"

#include "engine/platform/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"

using namespace engine;

GuideLayer* GuideLayer::create() { return createAutoreleased<GuideLayer>(); }

bool GuideLayer::init()
{
    if (!Layer::init())
        return false;
    m_delegate = nullptr;
    m_ptClipNode = Point::ZERO;

    Sprite* stencil = Sprite::create(kStencilFile);
    Sprite* info = Sprite::create(kInfoFile);
    Sprite* normal = Sprite::create(kButtonFile);
    Sprite* pressed = Sprite::create(kButtonFile);
    // Checked together before any of them is used, so init fails as a whole when one picture is
    // missing.
    if (!stencil || !info || !normal || !pressed)
        return false;

    stencil->setScale(kStencilScale);
    ClippingNode* clipper = ClippingNode::create(stencil);
    if (!clipper)
        return false;
    // Inverted, the clipper draws the shade outside the stencil, which makes the stencil the hole.
    clipper->setInverted(true);
    clipper->setAlphaThreshold(0);
    Size win = Director::getInstance()->getWinSize();
    clipper->addChild(LayerColor::create(Color4B(0, 0, 0, 160), win.width, win.height));
    clipper->setVisible(false);
    addChild(clipper);

    info->setVisible(false);
    addChild(info, 1);

    pressed->setColor(Color3B(160, 160, 160));
    MenuItemSprite* button = MenuItemSprite::create(normal, pressed, this, menu_selector(GuideLayer::onButton));
    if (!button)
        return false;
    button->setTag(kKnownButtonTag);
    Menu* menu = Menu::create(button);
    if (!menu)
        return false;
    menu->setVisible(false);
    addChild(menu, 1);

    m_clipper = clipper;
    m_stencil = stencil;
    m_info = info;
    m_menu = menu;

    // Registered on enter before the menu, so the button is served first.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void GuideLayer::showIn(const std::function<void()>&)
{
    m_stencil->setPosition(m_ptClipNode);
    const Size& hole = m_stencil->getContentSize();
    const Size& picture = m_info->getContentSize();
    // Up and to the right of the hole's centre. With a 200 x 200 stencil and a 300 wide picture
    // the offset is (100 + 150 - 70, 100 - 40) = (180, 60); the content sizes leave kStencilScale
    // out.
    m_info->setPosition(m_stencil->getPosition() + Point(hole.width / 2 + picture.width / 2 - 70,
                                                         hole.height / 2 - 40));
    m_info->setVisible(true);
    m_menu->setPosition(m_info->getPosition() + Point(0, -picture.height));
    m_menu->setVisible(true);
    m_clipper->setVisible(true);
}

// Every touch that reaches the guide stops here.
bool GuideLayer::touchBegan(Touch*) { return true; }

void GuideLayer::touchEnded(Touch* touch)
{
    // The stencil's position is in the clipper's space, so the touch is converted to that space.
    // Only the point of release counts, and the test is against the stencil's box, not its drawn
    // shape.
    Point point = m_clipper->convertTouchToNodeSpace(touch);
    if (!m_stencil->boundingBox().containsPoint(point))
        return;
    QMSound::shared()->playEffect(kButtonSound);
    if (m_delegate)
        m_delegate->onClickTeach();
}

void GuideLayer::onButton(Ref* sender)
{
    QMSound::shared()->playEffect(kButtonSound);
    auto* node = dynamic_cast<Node*>(sender);
    if (node && node->getTag() == kKnownButtonTag && m_delegate)
        m_delegate->onBtnKnown();
}
