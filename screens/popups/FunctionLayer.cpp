/*
 * Shows a page with a recommend, a feedback and a return button, and handles what they start. Each
 * of the first two sits in a holder node that spins in and out, while the return button scales by
 * itself. Touch is switched separately from showing: runShowIn does not enable it, so the caller
 * has to call setTouchEnabled. ButtonDown sorts clicks by tag, and the share results come back
 * through the onCommShare methods.
 */
#include "screens/popups/FunctionLayer.h"

#include "screens/popups/FunctionLayerDelegate.h"
#include "screens/SpinShow.h"

#include "game/Analyse.h"
#include "game/NKDevice.h"
#include "ui/CallLambda.h"
#include "ui/QMButton.h"
#include "framework/QMFunctions.h"
#include "framework/QMShare.h"
#include "framework/QMSound.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {
constexpr const char* kClickSound = "res/sound/Main Buttons Click.m4a";
constexpr const char* kFramesFile = "res/texture/channels.plist";
constexpr const char* kShareQrCode = "res/image/share_qrcode.png";
// The questionnaire page is a setting of the build.
constexpr const char* kFeedbackUrlSetting = "feedbackUrl";
} // namespace

FunctionLayer* FunctionLayer::create() { return createAutoreleased<FunctionLayer>(); }

bool FunctionLayer::init()
{
    if (!QMLayer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    // The buttons stand at a quarter and three quarters of a centred band. In a window 1280 wide
    // the band is 1080 and the margin 100, so they land at x = 370 and x = 910.
    const float b = win.width * 1080 / 1280;
    const float m = (win.width - b) / 2;
    getButton("res/image/recommend.png", m + 0.25f * b, kRecommendTag);
    getButton("res/image/feedback.png", m + 0.75f * b, kFeedbackTag);

    // Has to come before the button is made, since the frame is looked up by name.
    use(kFramesFile); // the return button is a frame of the shared sheet
    m_returnButton = QMButton::buttonWithSpriteFrameName("tp_btn_info_return.png", 2, this,
                                                         qmtouch_selector(FunctionLayer::ButtonDown), 0.9f);
    if (m_returnButton) {
        m_returnButton->setTag(kReturnTag);
        Size size = m_returnButton->getContentSize();
        m_returnButton->setPosition(Point(win.width - size.width / 2 - 10, size.height / 2 + 10));
        m_returnButton->setTouchEnabled(false);
        addChild(m_returnButton);
    }
    return true;
}

// Gives the holder and its button the same tag. setTouchEnabled relies on this to find the button
// inside the holder, and ButtonDown reads the tag from the button. A missing picture still yields
// a holder, only an empty one.
Node* FunctionLayer::getButton(const char* picture, float x, int tag)
{
    Size win = Director::getInstance()->getWinSize();
    Node* holder = Node::create();
    holder->setTag(tag);
    holder->setContentSize(Size(x, 0));
    if (QMButton* button =
            QMButton::buttonWithSpriteName(picture, 2, this, qmtouch_selector(FunctionLayer::ButtonDown), 0.9f)) {
        button->setTag(tag);
        button->setPosition(Point(x, win.height / 2));
        // Scales with the window's width: 1 at 1280, 1.5 at 1920.
        button->setScale(win.width / 1280);
        holder->addChild(button);
    }
    addChild(holder);
    return holder;
}

// Visits only the tags that have a child, so the rate tag, for which init makes no holder, is
// skipped. The return button is not a holder and must be handled separately.
void FunctionLayer::forEachHolder(const std::function<void(Node*)>& visit) const
{
    for (int tag : {kRecommendTag, kFeedbackTag, kRateTag}) {
        if (Node* holder = getChildByTag(tag))
            visit(holder);
    }
}

void FunctionLayer::setTouchEnabled(bool enabled)
{
    if (m_returnButton)
        m_returnButton->setTouchEnabled(enabled);
    forEachHolder([enabled](Node* holder) {
        // An empty holder gives null here and is passed over.
        if (auto* button = dynamic_cast<QMButton*>(holder->getChildByTag(holder->getTag())))
            button->setTouchEnabled(enabled);
    });
}

void FunctionLayer::hide()
{
    setVisible(false);
    setTouchEnabled(false);
}

void FunctionLayer::runShowIn(float, std::function<void()> completion)
{
    setVisible(true);
    // Repeated at each showing, because the share object is common to the whole program and holds
    // what was set last.
    QMShare::shared()->setshareDelegate(this);
    if (m_returnButton) {
        m_returnButton->setScale(0);
        m_returnButton->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1)));
    }
    float longest = 0;
    // Each spin reports how long it takes, and the completion waits for the longest: 0.6 and 0.8
    // seconds would give 0.8.
    forEachHolder([&longest](Node* holder) { longest = std::max(longest, spinIn(holder, 1)); });
    runAction(Sequence::create(DelayTime::create(longest), CallLambda::create(std::move(completion))));
}

void FunctionLayer::runShowOut(float, std::function<void()> completion)
{
    // Touch goes off first, so no button can be pressed while the page is leaving.
    setTouchEnabled(false);
    float longest = 0;
    forEachHolder([&longest](Node* holder) { longest = std::max(longest, spinOut(holder)); });
    if (m_returnButton)
        m_returnButton->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
    runAction(Sequence::create(DelayTime::create(longest), CallLambda::create([this, completion = std::move(completion)] {
                                   // Hiding comes before the completion, so a completion that
                                   // shows the page again is not undone.
                                   hide();
                                   if (completion)
                                       completion();
                               })));
}

// The sound plays for every click, even one whose sender or tag is not recognised.
void FunctionLayer::ButtonDown(Ref* sender)
{
    QMSound::shared()->playEffect(kClickSound);
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;
    switch (node->getTag()) {
    case kRecommendTag: {
        Analyse::shared()->clickRecommed();
        // The bundled picture's name is resolved to a full path before sharing, and the same path
        // is passed for both path arguments.
        std::string path = FileUtils::getInstance()->fullPathForFilename(kShareQrCode);
        QMShare::shared()->shareImage(0, path.c_str(), path.c_str(), this,
                                      static_cast<SEL_CallFunc>(&FunctionLayer::onCommShareSuccess));
        break;
    }
    case kFeedbackTag: {
        Analyse::shared()->clickFeedback();
        // The address comes from the settings. An empty one is logged and no page is opened.
        std::string url = Settings::shared().getString(kFeedbackUrlSetting);
        if (url.empty())
            log("FunctionLayer: no feedback address is set");
        else
            NKShowWebView(url);
        break;
    }
    // Only records the click; nothing is opened.
    case kRateTag:
        Analyse::shared()->clickFavorableComment();
        break;
    case kReturnTag:
        if (m_delegate)
            m_delegate->functionLayerReturn(this);
        break;
    default:
        break;
    }
}

// Passed to shareImage as the success callback. It records the finished share before telling the
// player.
void FunctionLayer::onCommShareSuccess()
{
    Analyse::shared()->finishShareChannel("微信会话", "");
    QMMessageBox("分享成功", QMStringFromFormat("已经分享到%s", "微信会话"));
}

void FunctionLayer::onCommShareFail() { QMMessageBox("分享失败", "分享失败，请再次尝试"); }

// Cancelling is the player's own choice, so no message follows.
void FunctionLayer::onCommShareCancel() {}
