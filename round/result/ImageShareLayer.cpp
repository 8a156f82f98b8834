/*
 * Lays out a share card as a node tree, shows it scaled to the window and renders the same tree at
 * full size to a PNG. What belongs in the picture hangs under m_card, while the button menu is a
 * direct child of the layer and so stays out of the photo. The buttons just notify the delegate;
 * takePhoto is a separate call that records its outcome in m_hasPhoto and m_photoPath.
 */
#include "round/result/ImageShareLayer.h"

#include "round/result/ImageShareLayerDelegate.h"

#include "video/CaptureManager.h"
#include "video/VideoManager.h"

#include "framework/QMFunctions.h"

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/RenderTextureNode.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

ImageShareLayer* ImageShareLayer::create(int correctCount, int score, const std::string& comment)
{
    auto* layer = new ImageShareLayer();
    if (!layer->init(correctCount, score, comment)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ImageShareLayer::init(int correctCount, int score, const std::string& comment)
{
    if (!Node::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    m_card = Node::create();
    addChild(m_card);

    Sprite* title = Sprite::create("res/image/tp_result_title.png");
    float titleWidth = 0;
    if (title) {
        title->setPosition(Point(0, 465));
        m_card->addChild(title, 10);
        Size size = title->getContentSize();
        titleWidth = size.width;
        LabelTTF* line = LabelTTF::create(QMStringFromFormat("答对%d题 得分:%d分", correctCount, score), "Arial", 42);
        line->setFontFillColor(Color3B(113, 69, 25));
        line->setHorizontalAlignment(TextHAlignment::Center);
        line->setPosition(Point(size.width / 2, size.height / 2 + 5));
        title->addChild(line);
    }

    if (CaptureManager::shared()->getIsCaptureAvailable()) {
        m_picture = Sprite::create(VideoManager::videoImgPath());
        // Fits the still 30 inside the title on each side: with a title 660 wide, a picture 300
        // wide gets scale 600 / 300 = 2.
        if (m_picture && m_picture->getContentSize().width > 0)
            m_picture->setScale((titleWidth - 60) / m_picture->getContentSize().width);
    } else {
        m_picture = Sprite::create("res/image/result_no_video.png");
    }
    if (m_picture) {
        m_picture->setPosition(Point(0, 240));
        m_card->addChild(m_picture);
    }

    m_text1 = LabelTTF::create(QMStringFromFormat("我在翻翻猜猜中猜对了%d道题，", correctCount), "黑体", 35);
    m_text1->setHorizontalAlignment(TextHAlignment::Center);
    m_text1->setAnchorPoint(Point(0.5f, 0.5f));
    m_text1->setPosition(Point(20, -25));
    m_card->addChild(m_text1);

    // A height of 0 leaves the box open: the comment wraps at half the window width and takes as
    // many lines as it needs.
    m_text2 = LabelTTF::create(comment, "黑体", 35, Size(win.width / 2, 0), TextHAlignment::Left,
                               TextVAlignment::Center);
    m_text2->setAnchorPoint(Point(0.5f, 0.5f));
    m_text2->setPosition(Point(m_card->getContentSize().width / 2 + 25, -85));
    m_card->addChild(m_text2);

    Scale9Sprite* background = Scale9Sprite::create("res/image/image_share_bg.jpg");
    float backgroundHeight = 1136;
    if (background) {
        background->setPreferredSize(Size(960, 1136));
        backgroundHeight = background->getContentSize().height;
        m_card->addChild(background, -10);
    }
    // Nine tenths of the window height: a window 640 high gives 0.9 * 640 / 1136, about 0.51.
    // takePhoto undoes this scale and puts it back.
    m_displayScale = 0.9f * win.height / backgroundHeight;
    m_card->setScale(m_displayScale);

    m_qr = Sprite::create("res/image/qrcode_small.png");
    if (m_qr) {
        // Brings the code to 230 units high on the unscaled card, whatever the size of its file.
        m_qr->setScale(230 / m_qr->getContentSize().height);
        Size card = m_card->getContentSize();
        m_qr->setPosition(Point(card.width / 2, card.height / 2 - 285));
        m_card->addChild(m_qr, 1);
    }

    MenuItemImage* share = MenuItemImage::create("res/image/btn_share_normal.png", "res/image/btn_share_selected.png",
                                                 this, menu_selector(ImageShareLayer::onShareDown));
    MenuItemImage* cancel =
        MenuItemImage::create("res/image/im_pack_btn_back_normal.png", "res/image/im_pack_btn_back_selected.png", this,
                              menu_selector(ImageShareLayer::onCancleDown));
    m_menu = Menu::create();
    // cancel goes in first and so stands to the left of share; the alignment below works on the
    // items added by then.
    if (cancel) {
        cancel->setScale(0.85f);
        m_menu->addChild(cancel);
    }
    if (share) {
        share->setScale(1.1f);
        m_menu->addChild(share);
    }
    m_shareButton = share;
    m_cancelButton = cancel;
    m_menu->setTouchPriority(-1);
    m_menu->alignItemsHorizontallyWithPadding(15);
    m_menu->setAnchorPoint(Point(0.5f, 0));
    m_menu->setPosition(Point(0, -win.height / 2 + 60));
    addChild(m_menu);
    m_hasPhoto = false;
    return true;
}

MenuItem* ImageShareLayer::menuItem(SpriteFrame* normal, SpriteFrame* selected, Ref* target, SEL_MenuHandler selector)
{
    Sprite* up = Sprite::createWithSpriteFrame(normal);
    Sprite* down = Sprite::createWithSpriteFrame(selected);
    if (!up || !down)
        return nullptr;
    return MenuItemSprite::create(up, down, target, selector);
}

void ImageShareLayer::onShareDown(Ref*)
{
    if (m_delegate)
        m_delegate->onImageShareShare();
}

void ImageShareLayer::onCancleDown(Ref*)
{
    if (m_delegate)
        m_delegate->onImageShareCancle();
}

// Each call starts by dropping the earlier result, so after a failure getHasPhoto is false and
// getPhotoPath is empty.
void ImageShareLayer::takePhoto(int channel)
{
    m_photoPath.clear();
    m_hasPhoto = false;
    RefPtr<RenderTextureNode> target(RenderTextureNode::create(kPhotoWidth, kPhotoHeight));
    if (!target)
        return;
    // The card is moved only once the target exists, so the early return leaves it as shown. 320
    // is half of kPhotoWidth, which puts the origin of a card at x = 0 on the photo's vertical
    // centre line.
    Point position = m_card->getPosition();
    m_card->setScale(1);
    m_card->setPosition(position + Point(320, 550));
    // Set on every call, so a photo for channel 1 does not take the code away from a later one for
    // another channel.
    if (m_qr)
        m_qr->setVisible(channel != 1);
    target->renderNodes({m_card}, Color4F(0, 0, 0, 1));
    m_card->setScale(m_displayScale);
    m_card->setPosition(position);
    // One fixed name: a new photo overwrites the last.
    std::string path = FileUtils::getInstance()->getWritablePath() + "privity.png";
    m_hasPhoto = target->saveToFile(path, false);
    if (m_hasPhoto)
        m_photoPath = path;
}
