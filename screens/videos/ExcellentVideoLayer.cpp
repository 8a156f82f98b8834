/*
 * Fetches a list of videos over HTTP, shows it as a sliding row of pictures with play buttons, and
 * plays the chosen one in a player laid over the row. init sends the request and puts up a waiting
 * label; the answer passes through onHttpRequestCompleted to showVideoList, which swaps the label
 * for the pages or for an error text. The tags of the play buttons are indices into m_videos, so
 * the list and the pages have to be replaced together. Leaving slides the pages out first and
 * tells the delegate afterwards.
 */
#include "screens/videos/ExcellentVideoLayer.h"

#include "screens/videos/ExcellentVideoLayerDelegate.h"

#include "game/NKDevice.h"
#include "video/VideoManager.h"
#include "ui/CallLambda.h"
#include "ui/PageLayer.h"
#include "ui/WebSprite.h"
#include "framework/QMSound.h"

#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Director.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {
constexpr const char* kPartnerSiteSetting = "partnerWebSite";
constexpr float kPageSlide = 0.5f;
} // namespace

ExcellentVideoLayer* ExcellentVideoLayer::create() { return createAutoreleased<ExcellentVideoLayer>(); }

ExcellentVideoLayer::~ExcellentVideoLayer() = default;

// Version 11 itself does not count as supported. The answer decides both the first label and
// whether a reply is used at all.
bool ExcellentVideoLayer::isSupportNetVideo() { return getOSVersion() > 11; }

bool ExcellentVideoLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    // The manager is shared, so a delegate registered elsewhere would otherwise stay in place
    // while this panel is up.
    VideoManager::shared()->setVideoviewDelegate(nullptr);
    sendHttpReques();
    showMessage(isSupportNetVideo() ? "视频载入中..." : "敬请期待！", kLoadingTag);
    if (Sprite* title = Sprite::create("res/image/excellent_title.png")) {
        title->setPosition(Point(win.width / 2, 0.875f * win.height));
        addChild(title);
    }
    if (MenuItemImage* back = MenuItemImage::create("res/image/memory_back_btn.png", "res/image/memory_back_btn.png", this,
                                                    menu_selector(ExcellentVideoLayer::onClickBtn))) {
        back->setTag(kBackTag);
        Menu* menu = Menu::create(back);
        const Size size = back->getContentSize();
        // Leaves 10 points to the left and top edges. An 80 by 60 button in a window 640 high is
        // centred at (50, 600).
        menu->setPosition(Point(size.width / 2 + 10, win.height - size.height / 2 - 10));
        // Order 1 keeps the back button above the pages, which are added later at the default
        // order.
        addChild(menu, 1);
    }
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void ExcellentVideoLayer::onEnter()
{
    Layer::onEnter();
    m_layerStatus = CurLayerStatusList;
}

// No pointer to the label is kept; the tag is how showVideoList finds it again to remove it.
void ExcellentVideoLayer::showMessage(const char* text, int tag)
{
    Size win = Director::getInstance()->getWinSize();
    LabelTTF* label = LabelTTF::create(text, "黑体", 40);
    label->setTag(tag);
    label->setPosition(Point(win.width / 2, win.height / 2));
    addChild(label);
}

void ExcellentVideoLayer::sendHttpReques()
{
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::Type::GET);
    // The two parts are joined as they are, so any slash between them must come from the setting
    // or from kListPath.
    request->setUrl(Settings::shared().getString(kPartnerSiteSetting) + kListPath);
    request->setTag("GET test");
    // The request holds the panel until its answer arrives.
    request->setResponseCallback(this, static_cast<SEL_HttpResponse>(&ExcellentVideoLayer::onHttpRequestCompleted));
    HttpClient::getInstance()->send(request);
}

void ExcellentVideoLayer::onHttpRequestCompleted(HttpClient*, HttpResponse* response)
{
    if (!isSupportNetVideo() || !response || !response->isSucceed())
        return;
    const std::vector<char>& body = response->getResponseData();
    // The body is a run of chars with no promised terminator, so the string is built from its
    // range and keeps its exact length.
    showVideoList(std::string(body.begin(), body.end()));
}

// Clears both kinds of label first, so repeated calls never stack texts. A reply that cannot be
// parsed returns before m_videos is touched, which leaves earlier pages and their indices
// matching. A list that parses but is empty is not treated as an error.
void ExcellentVideoLayer::showVideoList(const std::string& reply)
{
    for (int tag : {kLoadingTag, kNetworkErrorTag})
        if (Node* label = getChildByTag(tag))
            label->removeFromParent();
    std::optional<std::vector<NetworkVideo>> videos = parseNetworkVideos(reply);
    if (!videos) {
        showMessage("网络异常啦，请检查您的网络哦！", kNetworkErrorTag);
        return;
    }
    m_videos = std::move(*videos);
    if (m_pageLayer) {
        m_pageLayer->removeFromParent();
        // The removal can free the layer, and the creation below may fail, so the pointer must not
        // keep the old address.
        m_pageLayer = nullptr;
    }

    Size win = Director::getInstance()->getWinSize();
    Layer* container = Layer::create();
    // Each video takes half a window. At a width of 960, four videos make the container 1920 wide
    // with pictures centred at 480, 960, 1440 and 1920, so the first one sits mid-window when the
    // container is at zero.
    container->setContentSize(Size(win.width / 2 * static_cast<float>(m_videos.size()), win.height));
    Array* sprites = Array::create();
    for (std::size_t b = 0; b < m_videos.size(); ++b) {
        WebSprite* picture = WebSprite::create(m_videos[b].image, "res/image/netvideoTest.png");
        // A skipped picture leaves a gap in the row, but the others keep their tags, since those
        // come from b and not from a count of pictures made.
        if (!picture)
            continue;
        picture->setPosition(Point(win.width / 2 * static_cast<float>(b + 1), win.height / 2));
        picture->setTag(static_cast<int>(b));
        container->addChild(picture);
        const Size size = picture->getContentSize();
        // Children are placed from the picture's lower left corner, so half its size centres both
        // the frame and the play button.
        const Point centre(size.width / 2, size.height / 2);
        if (Scale9Sprite* border = Scale9Sprite::create("res/image/videoBorderBgNormal.png")) {
            // Lets the frame stand out around the picture: 200 by 100 gets a frame of 270 by 145.
            // Order -1 puts it behind.
            border->setPreferredSize(Size(size.width * 1.35f, size.height * 1.45f));
            border->setPosition(centre);
            picture->addChild(border, -1);
        }
        if (MenuItemImage* play = MenuItemImage::create("res/image/videoPlayBtn.png", "res/image/videoPlayBtn.png", this,
                                                        menu_selector(ExcellentVideoLayer::onPlayVideo))) {
            play->setTag(static_cast<int>(b));
            Menu* menu = Menu::create(play);
            menu->setPosition(centre);
            picture->addChild(menu);
        }
        sprites->addObject(picture);
    }
    m_pageLayer = PageLayer::createWithArray(win, sprites);
    if (!m_pageLayer)
        return;
    addChild(m_pageLayer);
    m_pageLayer->setIsPageView(false);
    m_pageLayer->setPageLayerDelegate(this);
    m_pageLayer->setMidScale(1.5f);
    m_pageLayer->setLeastScale(0.2f);
    m_pageLayer->setPageWidth(win.width / 2);
    m_pageLayer->setDirection(ScrollPageViewDirectionHorizontal);
    m_pageLayer->setContainer(container);
    m_pageLayer->setShowMask(false);
    // The callback captures this layer itself and not the member, which a later reply may point at
    // another one. It runs as an action of that same layer, so the layer still exists then.
    PageLayer* pages = m_pageLayer;
    // runPageShowIn switches touches off for the slide and leaves it to the callback to switch
    // them on again.
    runPageShowIn([pages] { pages->setTouchEnabled(true); });
}

// Starts one window width to the right and slides to the origin in half a second. Without pages
// the callback runs at once, so a caller can count on it either way.
void ExcellentVideoLayer::runPageShowIn(std::function<void()> then)
{
    if (!m_pageLayer) {
        if (then)
            then();
        return;
    }
    Size win = Director::getInstance()->getWinSize();
    m_pageLayer->setVisible(true);
    m_pageLayer->setPosition(Point(win.width, 0));
    m_pageLayer->setTouchEnabled(false);
    m_pageLayer->runAction(Sequence::create(MoveTo::create(kPageSlide, Point::ZERO), CallLambda::create(std::move(then))));
}

// Ends one and a half widths to the right, at 1440 for a window 960 wide. With no pages yet the
// callback runs immediately, which lets the back button work before any list has arrived.
void ExcellentVideoLayer::runPageShowOut(std::function<void()> then)
{
    if (!m_pageLayer) {
        if (then)
            then();
        return;
    }
    Size win = Director::getInstance()->getWinSize();
    m_pageLayer->runAction(Sequence::create(MoveTo::create(kPageSlide, Point(1.5f * win.width, 0)),
                                            CallLambda::create(std::move(then))));
}

void ExcellentVideoLayer::onClickBtn(Ref* sender)
{
    QMSound::shared()->playEffect("res/sound/Button.mp3");
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || node->getTag() != kBackTag)
        return;
    if (m_layerStatus == CurLayerStatusVideo) {
        m_layerStatus = CurLayerStatusList;
        if (m_player) {
            m_player->stop();
            m_player->setVisible(false);
        }
        runPageShowIn(nullptr);
        return;
    }
    // The delegate hears of the exit only when the slide is over, because it may drop this panel
    // and the animation with it.
    runPageShowOut([this] {
        if (m_delegate)
            m_delegate->excellentLayerReturn(this);
    });
}

void ExcellentVideoLayer::onPlayVideo(Ref* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    // The tag becomes an index, so it is checked against the current list: with three videos only
    // 0 to 2 pass.
    if (!node || node->getTag() < 0 || static_cast<std::size_t>(node->getTag()) >= m_videos.size())
        return;
    const std::string address = playableVideoUrl(m_videos[static_cast<std::size_t>(node->getTag())].videourl);
    // Created on the first play and reused afterwards, so the listener is added once and a single
    // event is not handled several times.
    if (!m_player) {
        m_player = VideoPlayer::create();
        m_player->setContentSize(Director::getInstance()->getWinSize());
        m_player->addEventListener([this](Ref* player, VideoPlayer::EventType event) { onVideoEventCallBack(player, event); });
        addChild(m_player);
    }
    m_player->setVisible(true);
    m_player->setURL(address);
    m_player->play();
}

void ExcellentVideoLayer::onVideoEventCallBack(Ref*, VideoPlayer::EventType event)
{
    // A tap on the native view pauses it: that closes the video.
    if (event == VideoPlayer::EventType::PAUSED && m_player) {
        m_player->stop();
        // Only hidden, so the next onPlayVideo can show the same player again. The pages were not
        // hidden for playback and are simply uncovered.
        m_player->setVisible(false);
    }
}
