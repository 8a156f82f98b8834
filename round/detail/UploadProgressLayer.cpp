/*
 * Lays out a picture with a percent bar, two labels and a close button, then lets upload messages
 * drive them. createWithText builds everything once; onEnter subscribes to the progress, finished
 * and failed messages and onExit drops them again. A progress message goes through setProgress,
 * while the other two start showOut and call the delegate from its callback. The close button only
 * reports a cancel to the delegate, so taking the popup down after it is left to the delegate's
 * side.
 */
#include "round/detail/UploadProgressLayer.h"

#include "round/detail/UploadProgressLayerDelegate.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessageManager.h"

#include "engine/platform/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"

using namespace engine;

namespace {
const Color3B kYellow(255, 255, 0);
}

UploadProgressLayer* UploadProgressLayer::createWithText(const std::string& text)
{
    auto* layer = new UploadProgressLayer();
    if (!layer->initWithText(text)) {
        delete layer;
        return nullptr;
    }
    // From here the autorelease pool holds the object, so a caller that wants to keep it has to
    // add it to a parent or retain it.
    layer->autorelease();
    return layer;
}

bool UploadProgressLayer::initWithText(const std::string& text)
{
    const Size win = Director::getInstance()->getWinSize();
    m_content = Node::create();
    m_background = Sprite::create("res/image/tp_upload_progress_bg.png");
    if (!m_content || !m_background)
        return false;
    const Size bg = m_background->getContentSize();
    m_content->setContentSize(bg);
    m_content->setAnchorPoint(Point(0.5f, 0.5f));
    m_background->setPosition(Point(bg.width / 2, bg.height / 2));
    m_content->addChild(m_background);

    if (Sprite* bar = Sprite::create("res/image/tp_upload_progress_bar.png")) {
        m_bar = ProgressTimer::create(bar);
        m_bar->setType(ProgressTimer::Type::Bar);
        // A midpoint on the left edge with a change rate of 1 across and 0 up makes the bar grow
        // rightwards at full height: at 40 percent, a bar 500 wide shows its left 200.
        m_bar->setMidpoint(Point(0, 0.5f));
        m_bar->setBarChangeRate(Point(1, 0));
        m_bar->setPercentage(0);
        m_bar->setPosition(Point(bg.width / 2, bg.height / 2));
        m_background->addChild(m_bar);
    }
    auto close = [this](const char* selected) {
        MenuItemImage* item = MenuItemImage::create("res/image/btn_close_nor.png", selected, this,
                                                    menu_selector(UploadProgressLayer::onClose));
        return item;
    };
    if (MenuItemImage* item = close("res/image/btn_close_sel.png")) {
        const Size size = item->getContentSize();
        item->setPosition(Point(bg.width - size.width / 2, bg.height + size.height / 2 + 20));
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Point(0, 0));
        menu->setVisible(false);
        m_content->addChild(menu);
    }
    m_textLabel = LabelTTF::create(text, "Arial", 40);
    if (m_textLabel) {
        m_textLabel->setColor(kYellow);
        m_textLabel->setAnchorPoint(Point(0.5f, 1));
        const float height = m_textLabel->getContentSize().height;
        // The anchor is the label's top edge, so adding the label's own height leaves its bottom
        // 20 above the background, however tall the text is.
        m_textLabel->setPosition(Point(bg.width / 2, bg.height + height + 20));
        m_content->addChild(m_textLabel);
        m_percentLabel = LabelTTF::create("0%", "Arial", 40);
        if (m_percentLabel) {
            m_percentLabel->setColor(kYellow);
            m_percentLabel->setPosition(Point(m_textLabel->getPositionX() + m_textLabel->getContentSize().width / 2 + 50,
                                              m_textLabel->getPositionY() - 20));
            m_content->addChild(m_percentLabel);
        }
    }
    // Scaling the parent resizes picture, bar and labels together; a window 1536 wide gives 1.5.
    m_content->setScale(win.width / 1024);
    if (!PopupWindow::initWithContentNode(m_content))
        return false;
    if (MenuItemImage* item = close("res/image/btn_close_nor.png")) {
        // This item hangs on the popup and not on m_content, so it is placed in window coordinates
        // and keeps its own scale. A 600 by 300 background in a 1024 by 768 window puts it at 842,
        // 564.
        item->setPosition(Point(win.width / 2 + bg.width / 2 + 30, win.height / 2 + bg.height / 2 + 30));
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Point(0, 0));
        addChild(menu, 100);
    }
    return true;
}

void UploadProgressLayer::setProgress(int percent)
{
    // Label and bar are each optional, since a picture or font that failed to load leaves them
    // null. The format pads to two places, so 7 shows as " 7%".
    if (m_percentLabel)
        m_percentLabel->setString(QMStringFromFormat("%2d%%", percent));
    if (m_bar)
        m_bar->setPercentage(static_cast<float>(percent));
}

void UploadProgressLayer::onEnter()
{
    PopupWindow::onEnter();
    QMMessageManager* messages = QMMessageManager::shared();
    messages->registerObserver(QMMessageUploadProgress, this, qmmessage_selector(UploadProgressLayer::onProgress));
    messages->registerObserver(QMMessageUploadFinished, this, qmmessage_selector(UploadProgressLayer::onFinished));
    messages->registerObserver(QMMessageUploadFailed, this, qmmessage_selector(UploadProgressLayer::onFailed));
}

void UploadProgressLayer::onExit()
{
    QMMessageManager* messages = QMMessageManager::shared();
    messages->unregisterObserver(QMMessageUploadProgress, this, qmmessage_selector(UploadProgressLayer::onProgress));
    messages->unregisterObserver(QMMessageUploadFinished, this, qmmessage_selector(UploadProgressLayer::onFinished));
    messages->unregisterObserver(QMMessageUploadFailed, this, qmmessage_selector(UploadProgressLayer::onFailed));
    PopupWindow::onExit();
}

void UploadProgressLayer::onClose(Ref*)
{
    if (m_delegate)
        m_delegate->uploadProgressLayerCancel();
}

void UploadProgressLayer::onProgress(QMMessage* message)
{
    setProgress(static_cast<int>(message->getDataAsInteger()));
}

void UploadProgressLayer::onFinished(QMMessage*)
{
    // The callback gets its own copy of the delegate pointer and does not touch the popup, so it
    // doesn't depend on the popup still existing when it runs. The delegate itself must live until
    // then.
    UploadProgressLayerDelegate* delegate = m_delegate;
    showOut([delegate] {
        if (delegate)
            delegate->uploadProgressLayerFinished();
    });
}

void UploadProgressLayer::onFailed(QMMessage*)
{
    UploadProgressLayerDelegate* delegate = m_delegate;
    showOut([delegate] {
        if (delegate)
            delegate->uploadProgressLayerFailed();
    });
}
