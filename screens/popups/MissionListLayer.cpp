/*
 * Builds a popup of three reward rows and keeps them in step with the mission counters. Every
 * frame, update reads the counters from MissionManager and switches each row between its go button
 * and its finished mark, so the actions only change the counters and never touch the row widgets.
 * Button taps arrive at onClick, which picks the action by tag. Praise pays its pills at once,
 * recommend pays when the share callback reports success, and the video method pays nothing
 * itself.
 */
#include "screens/popups/MissionListLayer.h"

#include "ui/PictureButton.h"
#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/MissionManager.h"
#include "game/Player.h"
#include "video/NKSystemVideoPlayer.h"
#include "ui/PopupSlide.h"
#include "framework/QMFunctions.h"
#include "framework/QMShare.h"
#include "framework/QMSound.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

#include <string>

using namespace engine;

namespace {
constexpr const char* kButtonSound = "res/sound/Button.mp3";
constexpr const char* kTutorialVideo = "res/videos/opening_video.mp4";
constexpr const char* kShareQrCode = "res/image/share_qrcode.png";
// Display text only, in row order. The amounts paid in this code are the pill constants below, so
// a change to the praise or recommend reward has to be made in both places.
constexpr const char* kRewards[MissionListLayer::kRows] = {"+50", "+30", "+20"};
constexpr int kPraisePills = 30;
constexpr int kRecommendPills = 20;
constexpr int kRewardedRecommendsADay = 10;
} // namespace

MissionListLayer* MissionListLayer::create() { return createAutoreleased<MissionListLayer>(); }

bool MissionListLayer::init()
{
    if (!Layer::init())
        return false;
    // The frame supplies the veil and the content node that the slide animations move. Whatever
    // should travel with the popup is added to m_content, not to the layer.
    PopupFrame frame = addPopupFrame(this);
    m_dim = frame.veil;
    m_content = frame.content;

    m_background = Scale9Sprite::create("res/image/img_mission_bg.png");
    if (!m_background)
        return false;
    m_background->setPreferredSize(m_background->getOriginalSize());
    m_content->addChild(m_background);
    if (Sprite* title = Sprite::create("res/image/img_mission_title.png")) {
        title->setPosition(Point(0, 200));
        m_content->addChild(title);
    }
    LabelTTF* hint = LabelTTF::create("完成以下任务，可获得药丸子", "Arial", 30);
    hint->setPosition(Point(0, 140));
    m_content->addChild(hint);

    const float rowWidth = m_background->getContentSize().width - 200;
    // Row centres lie 110 apart, measured from the content node's origin, where the background
    // also sits because it gets no position of its own.
    const float rowY[kRows] = {50, -60, -170};
    for (int row = 0; row < kRows; ++row)
        buildRow(row, rowY[row], rowWidth);
    // The praise mission is offered only while the review switch is on.
    if (m_rows[1])
        m_rows[1]->setVisible(Player::shared()->getReviewSwitch());

    m_closeButton = makeButton("res/image/btn_close_brown.png", kCloseTag);
    if (m_closeButton) {
        m_closeButton->setPosition(Point(360, 200));
        m_content->addChild(m_closeButton);
    }
    // Each row's go button and finished mark share one spot, and both start out visible. The
    // direct update call settles which one shows before the first scheduled frame.
    scheduleUpdate();
    update(0);
    return true;
}

// The caller places the button and adds it to a parent. Null comes back when the button could not
// be created, so callers check before using it.
ControlButton* MissionListLayer::makeButton(const char* picture, int tag)
{
    ControlButton* button =
        createPictureButton(picture, this, static_cast<Control::Handler>(&MissionListLayer::onClick));
    if (!button)
        return nullptr;
    button->setTag(tag);
    button->setTouchPriority(-128);
    return button;
}

// Fills the arrays at index row. A missing cell picture leaves the whole row's entries null, and a
// missing title, pill, mark or button picture drops just that piece, which is why update tests its
// pointers.
void MissionListLayer::buildRow(int row, float y, float width)
{
    Scale9Sprite* cell = Scale9Sprite::create("res/image/img_mission_cell_bg.png");
    if (!cell)
        return;
    cell->setPreferredSize(Size(width, cell->getOriginalSize().height));
    cell->setPosition(Point(0, y));
    m_content->addChild(cell);
    m_rows[static_cast<std::size_t>(row)] = cell;
    const float h = cell->getContentSize().height;

    const std::string titleFile = "res/image/img_mission_cell_title" + std::to_string(row + 1) + ".png";
    if (Sprite* title = Sprite::create(titleFile)) {
        title->setAnchorPoint(Point(0, 0.5f));
        title->setPosition(Point(50, h / 2));
        cell->addChild(title);
    }
    if (Sprite* pill = Sprite::create("res/image/img_pill.png")) {
        pill->setPosition(Point(400, h / 2));
        cell->addChild(pill);
    }
    LabelTTF* reward = LabelTTF::create(kRewards[row], "Arial", 40);
    reward->setColor(Color3B(255, 255, 0));
    reward->setPosition(Point(480, h / 2));
    cell->addChild(reward);
    m_rewardLabels[static_cast<std::size_t>(row)] = reward;
    if (Sprite* finished = Sprite::create("res/image/img_mission_cell_finish.png")) {
        finished->setPosition(Point(620, h / 2));
        cell->addChild(finished);
        m_finishedMarks[static_cast<std::size_t>(row)] = finished;
    }
    // Tags are the row index plus one, as 0 is the close button: row 0 becomes kTutorialTag, row 1
    // kPraiseTag and row 2 kRecommendTag. Reordering the rows means changing the tags, rewards and
    // title pictures with them.
    if (ControlButton* go = makeButton("res/image/btn_mission_go.png", row + 1)) {
        go->setPosition(Point(620, h / 2));
        cell->addChild(go);
        m_goButtons[static_cast<std::size_t>(row)] = go;
    }
}

void MissionListLayer::update(float)
{
    MissionManager* missions = MissionManager::getInstance();
    // The video and praise missions are done after one time, the recommend mission at ten: a count
    // of 9 still shows the go button, 10 shows the mark.
    const bool done[kRows] = {missions->getTutorialVideoNum() > 0, missions->getPraiseNum() > 0,
                              missions->getRemondedNum() > kRewardedRecommendsADay - 1};
    for (std::size_t row = 0; row < kRows; ++row) {
        if (m_rewardLabels[row])
            m_rewardLabels[row]->setString(kRewards[row]);
        if (m_goButtons[row])
            m_goButtons[row]->setVisible(!done[row]);
        if (m_finishedMarks[row])
            m_finishedMarks[row]->setVisible(done[row]);
    }
}

void MissionListLayer::showIn(std::function<void()> completion)
{
    popupSlideIn(m_content, m_closeButton, m_dim, std::move(completion));
}

void MissionListLayer::showOut(std::function<void()> completion)
{
    popupSlideOut(m_content, m_dim, std::move(completion));
}

// Close is only reported; the popup doesn't hide itself, so the listener has to call showOut.
// Without a listener the close button just plays its sound.
void MissionListLayer::onClick(Ref* sender, Control::EventType)
{
    auto* button = dynamic_cast<ControlButton*>(sender);
    if (!button)
        return;
    AudioEngine::getInstance()->playEffect(kButtonSound);
    switch (button->getTag()) {
    case kCloseTag:
        if (m_eventFunction)
            m_eventFunction(this, Close);
        break;
    case kTutorialTag:
        playTutorialVideo();
        break;
    case kPraiseTag:
        praise();
        break;
    case kRecommendTag:
        recommend();
        break;
    default:
        break;
    }
}

void MissionListLayer::playTutorialVideo()
{
    Analysis::mission_play_tutorial_video();
    QMSound::shared()->stopMusic();
    // The main screen hears the end and gives the reward.
    NKSystemVideoPlayer::shared()->playLocalVideo(kTutorialVideo, "Opening", false);
}

// Every tap is logged, but pills are paid only while the praise count is 0. The count is raised
// and saved along with the pills, so a later tap returns early, also after a restart.
void MissionListLayer::praise()
{
    Analysis::mission_praise();
    Analyse::shared()->clickFavorableComment();
    MissionManager* missions = MissionManager::getInstance();
    if (missions->getPraiseNum() > 0)
        return;
    Player::shared()->addPills(kPraisePills);
    Player::shared()->save();
    missions->addPraiseNum(1);
    missions->save();
}

void MissionListLayer::recommend()
{
    Analysis::mission_recommend();
    // The delegate is set before the share starts so that its outcome reaches this layer's onComm
    // callbacks.
    QMShare::shared()->setshareDelegate(this);
    std::string path = FileUtils::getInstance()->fullPathForFilename(kShareQrCode);
    QMShare::shared()->shareImage(1, path.c_str(), path.c_str());
}

// Pays 20 pills while the count is at most 9 and raises it, so the share that finds 9 is the tenth
// and last one paid. After that a success still gets a message, but the plain one without a
// reward.
void MissionListLayer::onCommShareSuccess()
{
    Analyse::shared()->finishShareChannel("游戏二维码", "微信朋友圈");
    std::string message = QMStringFromFormat("已经分享到%s", "微信朋友圈");
    MissionManager* missions = MissionManager::getInstance();
    if (missions->getRemondedNum() <= kRewardedRecommendsADay - 1) {
        Player::shared()->addPills(kRecommendPills);
        Player::shared()->save();
        missions->addRemondedNum(1);
        missions->save();
        message = QMStringFromFormat("分享奖励药丸%d！", kRecommendPills);
    }
    QMMessageBox("分享成功", message.c_str());
}

// A failed or cancelled share pays nothing, leaves the count alone and shows no message from here.
void MissionListLayer::onCommShareFail() {}

void MissionListLayer::onCommShareCancel() {}
