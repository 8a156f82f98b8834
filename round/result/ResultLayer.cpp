/*
 * Presents the end of a round: it builds the panel from PlayRound's results, plays a counting
 * intro over it, then runs the recorded video in a small frame. init leaves the panel at scale 0;
 * runShowIn covers it with a veil, counts up the score and, on removing the veil, calls
 * contentNodeShowIn, which scales the panel up and starts playVideo. The back and again buttons
 * leave through leaveWith and the delegate, while another button opens the detail screen. What
 * that screen saves or uploads comes back through setters and is handed to the next one opened.
 */
#include "round/result/ResultLayer.h"

#include "round/result/ResultLayerDelegate.h"
#include "round/result/ResultLayerScreenShotDelegate.h"
#include "round/detail/VideoDetailLayer.h"
#include "round/detail/VideoDetailLayerDelegate.h"

#include "ui/CallLambda.h"
#include "ui/QMButton.h"
#include "ui/QMLabelCountFromToWithSoundEffect.h"
#include "ui/ResetColorOnEnterForegroundContainer.h"
#include "ui/SimpleScrollView.h"
#include "ui/UiRollNum.h"

#include "video/CaptureManager.h"
#include "video/VideoFrameExtractor.h"
#include "video/VideoManager.h"

#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/MissionManager.h"
#include "game/PlayRound.h"
#include "game/Player.h"

#include "framework/QMData.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessageManager.h"
#include "framework/QMSound.h"

#include "engine/actions/Actions.h"
#include "engine/builder/NodeGraphReader.h"
#include "engine/builder/NodeLoaderLibrary.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace engine;

namespace {
constexpr const char* kClickEffect = "res/sound/Main Buttons Click.m4a";
constexpr const char* kPlayAgainKey = "hasClickedPlayAgain";
constexpr const char* kStartedSaveKey = "hasStartedSaveVideo";
constexpr const char* kMusic = "res/sound/bg/Channels Bg.m4a";
constexpr int kMessageReplayDone = 7;

std::string encouragePath(int tier)
{
    char path[64];
    std::snprintf(path, sizeof path, "res/image/encourage_world%d.png", tier);
    return path;
}
} // namespace

ResultLayer* ResultLayer::create()
{
    auto* layer = new ResultLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ResultLayer::~ResultLayer()
{
    // Also runs when init fails before initSharing, so clearShareListeners must cope with
    // listeners that were never set.
    clearShareListeners();
}

// Rates the score against the time played, counted in whole 90-second units. 200 s give h = 2, so
// 1 to 6 correct is tier 1, 7 to 16 is tier 2 and 17 or more is tier 3. Under 90 s h is 0, and a
// single correct answer already reaches tier 3.
int ResultLayer::encourageTier(int correct, float playSeconds)
{
    if (correct <= 0)
        return 0;
    int h = static_cast<int>(playSeconds) / 90;
    if (correct <= 3 * h)
        return 1;
    if (correct <= 8 * h)
        return 2;
    return 3;
}

// Returns a face's place in a window whose centre is at x = m. Up to four faces come from the
// table, row count - 1: with three faces and m = 480, index 1 stands at 330 and index 2 at 630.
// With five, index 0 lands on 2 * 480 * 0.5 / 5 = 96. A count or index out of range yields the
// origin.
Point ResultLayer::getFacePos(int index, int count, float m)
{
    static const float offsets[4][4] = {
        {0, 0, 0, 0}, {-100, 100, 0, 0}, {0, -150, 150, 0}, {-80, 80, -160, 160}};
    if (count < 1 || count > kMaxFaces || index < 0 || index >= count)
        return Point(0, 0);
    if (count <= 4)
        return Point(m + offsets[count - 1][index], 130);
    // More faces than the table knows: equal slots across the window (m is
    // its centre), so none hides another.
    return Point(2 * m * (static_cast<float>(index) + 0.5f) / static_cast<float>(count), 130);
}

// The order matters: the tier is needed for the encouragement picture, the background is the
// parent of much that follows, and m_captureAvailable must be set before buildVideo reads it.
// Fails only when the base init fails or one of the two main pictures is missing; other parts are
// left out if they do not load.
bool ResultLayer::init()
{
    if (!QMLayer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    PlayRound* round = PlayRound::shared();
    m_tier = encourageTier(round->getCorrectCnt(), round->getPlayTime());

    m_contentNode = Node::create();
    m_contentNode->setPosition(Point(win.width / 2, win.height / 2 - 40));
    addChild(m_contentNode);
    // Shrinks a layout drawn for 1136 x 640 to fit smaller windows: at 960 x 640 the scale is
    // min(0.845, 1) = 0.845. A window at least that large in both directions keeps the initial
    // scale.
    if (win.width / 1136 < 1 || win.height / 640 < 1)
        m_fitScale = std::min(win.width / 1136, win.height / 640);
    m_contentNode->setScale(m_fitScale);

    m_leftLogo = Sprite::create("res/image/result_left_logo.png");
    m_background = Sprite::create("res/image/resultBg.png");
    if (!m_leftLogo || !m_background)
        return false;
    m_leftLogo->setPosition(Point(-500, 142));
    m_contentNode->addChild(m_leftLogo, 1);
    m_background->setPosition(Point(60, 0));
    m_contentNode->addChild(m_background);

    buildWordList();

    m_encourage = Sprite::create(encouragePath(m_tier));
    if (m_encourage) {
        m_encourage->setPosition(Point(204, 450));
        m_background->addChild(m_encourage);
    }

    m_shareButton = makeButton("res/image/btnShowOff_normal.png", Color3B(220, 220, 220));
    m_backButton = makeButton("res/image/btn_resultToMain.png", Color3B(160, 160, 160));
    m_againButton = makeButton("res/image/btn_replay.png", Color3B(160, 160, 160));
    if (m_shareButton) {
        m_shareButton->setZoomOnTouchDown(false);
        m_shareButton->setAnchorPoint(Point(0, 0));
        m_shareButton->setPosition(Point(92, 44));
        m_shareButton->addTargetWithActionForControlEvents(
            this, static_cast<Control::Handler>(&ResultLayer::onShare), Control::TouchUpInside);
        m_background->addChild(m_shareButton);
        if (Sprite* tip = Sprite::create("res/image/tip_share_pills.png")) {
            Size size = m_shareButton->getContentSize();
            tip->setAnchorPoint(Point(0.5f, 0));
            tip->setPosition(Point(size.width / 2, size.height));
            tip->setTag(kShareTipTag);
            tip->setVisible(MissionManager::getInstance()->getSharedNum() < 3);
            m_shareButton->addChild(tip);
        }
    }
    if (m_backButton) {
        m_backButton->setPosition(Point(100, 210));
        m_backButton->addTargetWithActionForControlEvents(
            this, static_cast<Control::Handler>(&ResultLayer::onReturn), Control::TouchUpInside);
        m_leftLogo->addChild(m_backButton, 1);
    }
    if (m_againButton) {
        m_againButton->setPosition(Point(100, 90));
        m_againButton->addTargetWithActionForControlEvents(
            this, static_cast<Control::Handler>(&ResultLayer::onPlayAgain), Control::TouchUpInside);
        m_leftLogo->addChild(m_againButton, 1);
    }

    Analysis::result_count_all_questions(round->getAllCnt());
    Analysis::result_count_correct_questions(round->getCorrectCnt());
    Analysis::result_count_3combo(round->getThreeComboTimes());
    Analysis::result_count_4combo(round->getFourComboTimes());

    // Anchored at its middle, so a number of any length stays centred on x. A missing atlas
    // picture gives null, and the panel goes on without the number.
    auto count = [this](int value, float x) -> Node* {
        LabelAtlas* label = LabelAtlas::create(std::to_string(value), "res/image/progress_nums.png", 34, 47, '0');
        if (!label)
            return nullptr;
        label->setAnchorPoint(Point(0.5f, 0.5f));
        label->setScale(0.6f);
        label->setPosition(Point(x, 441));
        m_background->addChild(label);
        return label;
    };
    m_correctLabel = count(round->getCorrectCnt(), 514);
    m_faceLabel = count(round->getFaceCount(), 745);

    buildPillDisplay();
    m_captureAvailable = CaptureManager::shared()->getIsCaptureAvailable();
    buildVideo();

    if (MenuItemImage* item = MenuItemImage::create("res/image/share_qrcode_btn.png", "res/image/share_qrcode_btn.png",
                                                    this, menu_selector(ResultLayer::addQrCodeLayer))) {
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Point(800, 340));
        m_background->addChild(menu, 5);
    }

    initSharing();
    Player::shared()->save();
    // Replaces the fit scale set above, hiding the panel until contentNodeShowIn grows it back to
    // m_fitScale.
    m_contentNode->setScale(0);
    return true;
}

// Uses one picture for both states, the pressed one darkened by the tint. Two sprites are made
// because each state needs a node of its own. On null the callers leave the button out.
ControlButton* ResultLayer::makeButton(const char* image, const Color3B& tint)
{
    Scale9Sprite* normal = Scale9Sprite::create(image);
    Scale9Sprite* lit = Scale9Sprite::create(image);
    if (!normal || !lit)
        return nullptr;
    lit->setColor(tint);
    // Read before the button fits its background to its (empty) title.
    const Size size = normal->getContentSize();
    ControlButton* button = ControlButton::create(normal);
    if (!button)
        return nullptr;
    button->setBackgroundSpriteForState(lit, Control::StateHighlighted);
    button->setPreferredSize(size);
    return button;
}

// Fills the scrolling list of words and the hidden copies used for the share picture. y sums the
// heights downwards from the list's origin. m_labels and m_correct grow in step, as
// resetLabelColor reads them by the same index.
void ResultLayer::buildWordList()
{
    Size viewSize(m_background->getContentSize().width / 3, 290);
    m_scrollView = SimpleScrollView::create(viewSize);
    m_scrollView->setAnchorPoint(Point(0.5f, 0));
    m_scrollView->setPosition(Point(204, 126));
    m_scrollView->setDirection(SScrollViewDirectionVertical);
    m_scrollView->setDelegate(this);
    m_background->addChild(m_scrollView);

    Node* list = Node::create();
    float y = 0;
    float shareY = 400;
    for (const QuestionResult& result : PlayRound::shared()->getResults()) {
        Color3B colour = result.correct ? Color3B::WHITE : Color3B(255, 0, 0);
        LabelTTF* label = LabelTTF::create("", "Helvetica Neue", 27);
        label->setString(result.word + (result.correct ? " √" : " ×"));
        label->setHorizontalAlignment(TextHAlignment::Center);
        label->setFontFillColor(colour);
        label->setColor(colour);
        label->setAnchorPoint(Point(0.5f, 1));
        label->setPosition(Point(0, -(y + kLabelGap)));
        ResetColorOnEnterForegroundContainer* holder = ResetColorOnEnterForegroundContainer::create();
        holder->setDefaultColor(colour);
        holder->addRGBANode(label);
        list->addChild(holder);
        m_labels.push_back(label);
        m_correct.push_back(result.correct);
        // The share picture lists the first words on the panel itself.
        if (m_shareLabels.size() < kShareLabelCount) {
            // A node can have only one parent, so the panel needs a copy of the label.
            LabelTTF* copy = LabelTTF::create(label->getString(), "Helvetica Neue", 27);
            copy->setHorizontalAlignment(TextHAlignment::Center);
            copy->setFontFillColor(colour);
            copy->setColor(colour);
            copy->setAnchorPoint(Point(0.5f, 1));
            copy->setPosition(Point(205, shareY));
            copy->setVisible(false);
            m_background->addChild(copy);
            m_shareLabels.push_back(copy);
            shareY -= copy->getContentSize().height + kLabelGap;
        }
        y += label->getContentSize().height + kLabelGap;
    }
    Node* container = Node::create();
    // The extra 15 is a margin above the list's origin. With y = 600 the container is 615 high and
    // the list starts at 600; with y = 100 the container fills the view at 290 and the list starts
    // at 275.
    container->setContentSize(Size(viewSize.width, std::max(y + 15, viewSize.height)));
    list->setPosition(Point(viewSize.width / 2, std::max(y, viewSize.height - 15)));
    container->addChild(list);
    m_scrollView->setContainer(container);
    m_scrollView->setContentOffset(m_scrollView->getMinContentOffset());
}

// Each of the three parts can fail to be created on its own, so code using them has to test for
// null.
void ResultLayer::buildPillDisplay()
{
    // Hidden until a share reward flies into it.
    m_pillPicture = Sprite::create("res/image/result_pill.png");
    if (m_pillPicture) {
        m_pillPicture->setPosition(Point(380, 550));
        m_pillPicture->setVisible(false);
        m_background->addChild(m_pillPicture);
    }
    if (Scale9Sprite* bar = Scale9Sprite::create("res/image/result_pillbar.png")) {
        bar->setAnchorPoint(Point(0, 0.5f));
        bar->setPosition(Point(350, 550));
        bar->setVisible(false);
        m_background->addChild(bar, -1);
        m_pillBar = bar;
    }
    m_pillNumber = UiRollNum::create();
    if (m_pillNumber) {
        m_pillNumber->setAlignment(EAlignmentLeft);
        m_pillNumber->setStyle(0);
        m_pillNumber->setnumPosition(Point(428, 550));
        m_pillNumber->setNumber(0);
        m_pillNumber->setVisible(false);
        m_background->addChild(m_pillNumber, 10);
    }
}

// Shows the round's still in a border and prepares the extractor that playVideo uses later.
// Without a capture it places a fixed picture and returns, leaving m_videoSprite and m_extractor
// unset; playVideo takes that as nothing to play.
void ResultLayer::buildVideo()
{
    if (!m_captureAvailable) {
        if (Sprite* none = Sprite::create("res/image/result_no_video.png")) {
            none->setPosition(Point(624, 225));
            m_background->addChild(none);
        }
        return;
    }
    Size win = Director::getInstance()->getWinSize();
    // The file is rewritten every round under the same name: read it anew.
    const std::string stillPath = VideoManager::videoImgPath();
    TextureCache::getInstance()->removeTextureForKey(stillPath);
    std::error_code error;
    Sprite* still = std::filesystem::exists(stillPath, error) ? Sprite::create(stillPath) : nullptr;
    if (still && (still->getContentSize().width <= 0 || still->getContentSize().height <= 0))
        still = nullptr;
    Size picture = still ? still->getContentSize()
                         : Size(static_cast<float>(VideoManager::videoWidth()),
                                static_cast<float>(VideoManager::videoHeight()));
    // Keeps the divisions by picture.width below valid when neither the still nor VideoManager
    // gives a usable size.
    if (picture.width <= 0 || picture.height <= 0)
        picture = Size(16, 9);
    Scale9Sprite* frame = Scale9Sprite::create("res/image/videoBorder.png");
    if (frame) {
        // 420 wide at the full 1136 and a little narrower on smaller windows: at 960 it is 420 -
        // 0.155 * 80, about 408. The height follows the picture, so 16:9 at 420 gives about 236.
        float w = 420 - (1 - win.width / 1136) * 80;
        frame->setPreferredSize(Size(w, w * picture.height / picture.width));
        frame->setAnchorPoint(Point(1, 0));
        frame->setPosition(Point(822, 65));
        m_background->addChild(frame, 1);
        if (!still) {
            // No still picture of this round: a dark stand-in of the camera's
            // shape until the video's frames land on it.
            still = Sprite::create();
            still->setTextureRect(Rect(0, 0, picture.width, picture.height));
            still->setColor(Color3B(0, 0, 0));
        }
        m_videoSprite = still;
        Size size = frame->getContentSize();
        m_videoSprite->setPosition(Point(size.width / 2, size.height / 2));
        // Leaves 6 on the left and right for the border. The z-order of -1 below draws the video
        // before the frame, so the border lies on top.
        m_videoSprite->setScale((size.width - 12) / picture.width);
        frame->addChild(m_videoSprite, -1);
        if (QMButton* replay = QMButton::buttonWithSpriteName("res/image/tp_res_replay.png", 3, this,
                                                              qmtouch_selector(ResultLayer::onReplay), 0.9f)) {
            replay->setPosition(Point(0, 0));
            replay->setVisible(false);
            frame->addChild(replay, 2);
        }
    }
    if (MenuItemImage* detail = MenuItemImage::create("res/image/result_detail_btn.png",
                                                      "res/image/result_detail_btn.png", this,
                                                      menu_selector(ResultLayer::onShowDetailVideoLayer))) {
        Menu* menu = Menu::create(detail, nullptr);
        menu->setPosition(Point(620, 90));
        m_background->addChild(menu, 3);
    }
    m_extractor = VideoFrameExtractor::create();
    m_background->addChild(m_extractor);
}

// Paired with onExit: the stay timer, the message observer and the sharing side begun here are
// ended there.
void ResultLayer::onEnter()
{
    QMLayer::onEnter();
    Analyse::shared()->begin_stayResultView();
    QMMessageManager::shared()->registerObserver(kMessageReplayDone, this,
                                                 qmmessage_selector(ResultLayer::onReplayDone));
    enterSharing();
}

void ResultLayer::onExit()
{
    Analyse::shared()->end_stayResultView();
    exitSharing();
    QMMessageManager::shared()->unregisterObserver(kMessageReplayDone, this,
                                                   qmmessage_selector(ResultLayer::onReplayDone));
    // An upload that has not reported back is stopped when the panel leaves; setHasUploadedInfo
    // sets m_uploaded and so rules this out for a finished one.
    if (m_uploadRunning && !m_uploaded)
        VideoManager::shared()->stopUpload();
    QMLayer::onExit();
}

// Runs the intro on one timeline. After delay the counter grows and counts for 2 s, then stepA
// plays the tier's sound and brings in light and ribbon, and 3 s later stepB drops the veil and
// opens the panel. completion is passed on and runs at the end of contentNodeShowIn.
void ResultLayer::runShowIn(float delay, std::function<void()> completion)
{
    Analysis::result_show_result_view();
    setTouchEnabled(false);
    Size win = Director::getInstance()->getWinSize();
    Scene* scene = Director::getInstance()->getRunningScene();

    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, 178), win.width, win.height);
    veil->setAnchorPoint(Point(0.5f, 0.5f));
    veil->ignoreAnchorPointForPosition(true);
    addChild(veil);

    if (scene) {
        RefPtr<NodeGraphReader> reader(NodeGraphReader::create(NodeLoaderLibrary::getInstance(), this, this, this));
        Node* effect = reader->readNodeGraphFromFile("res/ui/result_count.json", this);
        if (auto* particles = dynamic_cast<ParticleSystem*>(effect)) {
            particles->setPosition(Point(win.width / 2, win.height / 2));
            scene->addChild(particles);
        }
    }

    Sprite* light = Sprite::create("res/image/result_light.png");
    if (light) {
        light->setPosition(Point(win.width / 2, win.height / 2));
        light->setScale(0);
        light->setVisible(false);
        light->setOpacity(60);
        veil->addChild(light);
    }
    Sprite* ribbon = Sprite::create("res/image/result_ribbon.png");
    if (ribbon) {
        ribbon->setPosition(Point(win.width / 2, win.height * 0.75f));
        ribbon->setVisible(false);
        veil->addChild(ribbon);
        if (Sprite* encourage = Sprite::create(encouragePath(m_tier))) {
            Size size = ribbon->getContentSize();
            encourage->setPosition(Point(size.width / 2, size.height / 2 + 15));
            ribbon->addChild(encourage);
        }
    }

    int correct = PlayRound::shared()->getCorrectCnt();
    int tier = m_tier;
    // Captures plain pointers: light and ribbon are children of the veil, which stays until stepB,
    // and either may be null.
    auto stepA = [light, ribbon, tier] {
        char sound[64];
        std::snprintf(sound, sizeof sound, "res/sound/Result%d.mp3", tier);
        QMSound::shared()->playEffect(sound);
        if (light) {
            light->setVisible(true);
            light->runAction(ScaleTo::create(0.5f, 0.8f));
            light->runAction(RotateBy::create(2.5f, 300));
        }
        if (ribbon) {
            ribbon->setScale(0.1f);
            ribbon->setVisible(true);
            ribbon->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.3f)));
        }
    };
    auto stepB = [this, veil, completion] {
        veil->removeFromParentAndCleanup(true);
        contentNodeShowIn(completion);
    };
    LabelBMFont* counter = LabelBMFont::create("0", "res/font/result_count_font.fnt");
    if (!counter) {
        // No counter font: go straight to the panel rather than hang on the veil.
        veil->runAction(Sequence::create(DelayTime::create(delay + 5.5f), CallLambda::create(stepB), nullptr));
    } else {
        counter->setAnchorPoint(Point(0.5f, 0.5f));
        counter->setPosition(Point(win.width / 2 - 20, win.height / 2));
        counter->setScale(0);
        veil->addChild(counter);
        counter->runAction(Sequence::create(
            DelayTime::create(delay),
            Spawn::create(EaseBackOut::create(ScaleTo::create(2, 1)),
                          QMLabelCountFromToWithSoundEffect::create(2, 0, static_cast<float>(correct),
                                                                    "res/sound/Show Score.m4a"),
                          nullptr),
            CallLambda::create(stepA), DelayTime::create(3), CallLambda::create(stepB), nullptr));
    }
    addFaces(delay);
}

void ResultLayer::runShowOut(float, std::function<void()> completion)
{
    m_contentNode->runAction(ScaleTo::create(0.3f, 0.3f * m_fitScale));
    runAction(Sequence::create(DelayTime::create(0.3f), CallLambda::create(std::move(completion)), nullptr));
}

// Pops the round's face pictures up during the intro. They start to grow at delay + 2, when the
// count ends, and are removed at delay + 4.8, just before the counter's sequence drops the veil at
// delay + 5.
void ResultLayer::addFaces(float delay)
{
    int faces = PlayRound::shared()->getFaceCount();
    Scene* scene = Director::getInstance()->getRunningScene();
    if (faces <= 0 || !scene)
        return;
    std::string dir = FileUtils::getInstance()->getWritablePath();
    RefPtr<QMData> record(QMDataLoadFromFile(dir + "/face/faceRecord"));
    if (record)
        record->release(); // the RefPtr holds the one reference we were given
    if (!record || record->m_type != QMDataTypeArray)
        return;
    float m = scene->getContentSize().width / 2;
    // Takes no more than the file lists, but the places are computed for the full face count, so a
    // short file leaves slots empty. An entry that is not a string leaves its slot empty too.
    int n = std::min(faces, record->size());
    for (int i = 0; i < n; ++i) {
        const QMData* entry = (*record)[i];
        if (!entry || entry->m_type != QMDataTypeString)
            continue;
        Node* node = Node::create();
        node->setPosition(getFacePos(i, faces, m));
        node->setScale(0);
        if (Sprite* border = Sprite::create("res/image/result_face_border.png"))
            node->addChild(border);
        Sprite* mask = Sprite::create("res/image/result_face_mask.png");
        ClippingNode* clip = ClippingNode::create(mask);
        clip->setAlphaThreshold(0.5f);
        if (Sprite* face = Sprite::create(dir + "face/" + entry->asString())) {
            // Makes the face 110 wide: a picture 220 wide gets 0.5.
            face->setScale(110 / face->getContentSize().width);
            face->setPosition(Point(0, 20));
            clip->addChild(face);
        }
        node->addChild(clip);
        scene->addChild(node);
        node->runAction(Sequence::create(DelayTime::create(delay + 2), EaseBounceInOut::create(ScaleTo::create(0.3f, 1)),
                                         DelayTime::create(2.5f), RemoveSelf::create(), nullptr));
    }
}

// Overshoots to 1.2 times the fitted size and settles back within 0.4 s. Only then does the video
// start, and the pills are set half a second later, with completion last of all.
void ResultLayer::contentNodeShowIn(std::function<void()> completion)
{
    m_contentNode->runAction(Sequence::create(
        EaseBackInOut::create(ScaleTo::create(0.3f, m_fitScale * 1.2f)), ScaleTo::create(0.1f, m_fitScale),
        CallLambda::create([this] { playVideo(); }), DelayTime::create(0.5f),
        CallLambda::create([this] { setPillNum(Player::shared()->getPills()); }), CallLambda::create(completion),
        nullptr));
}

// Swaps the still for moving frames, 24 ticks a second. The checks come before the timer starts,
// so without a sprite, an extractor or a file it can open the panel stays as it was built.
void ResultLayer::playVideo()
{
    if (!m_extractor || !m_videoSprite)
        return;
    if (!m_extractor->initWithVideoPath(VideoManager::videoPath()))
        return; // the still picture stays
    // The cache gives up the still, whose file is rewritten for the next round; the sprite keeps
    // showing it until the first frame arrives.
    if (Texture2D* still = m_videoSprite->getTexture())
        TextureCache::getInstance()->removeTexture(still);
    schedule(schedule_selector(ResultLayer::extarctorFrame), 1.0f / 24);
}

// Steps the extractor, converts the frame and hands it to the sprite, in that order because each
// call works on the result of the one before. With no new frame the last picture stays.
void ResultLayer::extarctorFrame(float)
{
    if (!m_extractor->stepFrame())
        return;
    m_extractor->convertFrameToRGB();
    if (Texture2D* texture = m_extractor->imageFromAVPicture()) {
        // White removes the black tint given when there was no still, which would otherwise
        // blacken the frames.
        m_videoSprite->setColor(Color3B::WHITE);
        m_videoSprite->setTexture(texture);
        Size size = texture->getContentSize();
        m_videoSprite->setTextureRect(Rect(0, 0, size.width, size.height));
    }
}

// Fades words out near the upper edge of the list. d is how far a word's top lies below that edge,
// or 0 when it is above it. The opacity rises from 0 at the edge to 255 at kFadeBand, so halfway
// down the band it is 127.
void ResultLayer::scrollViewIsScrolling(SimpleScrollView* view)
{
    float height = view->getViewSize().height;
    for (LabelTTF* label : m_labels) {
        Point anchor(label->getAnchorPointInPoints());
        Point inView = view->convertToNodeSpace(label->convertToWorldSpace(anchor));
        float d = std::max(0.0f, height - inView.y);
        label->setOpacity(255);
        if (d < kFadeBand)
            label->setOpacity(static_cast<std::uint8_t>(static_cast<unsigned>(d / kFadeBand * 255)));
    }
}

// m_correct[i] belongs to m_labels[i], both filled in one pass of buildWordList; right answers are
// not touched.
void ResultLayer::resetLabelColor()
{
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        if (!m_correct[i])
            m_labels[i]->setColor(Color3B(255, 0, 0));
}

// A button whose picture failed to load is null and is passed over.
void ResultLayer::setButtonsTouchEnable(bool enabled)
{
    for (ControlButton* button : {m_backButton, m_againButton, m_shareButton})
        if (button)
            button->setEnabled(enabled);
}

// The shared way out for the back and again buttons; call names the delegate method to run. The
// delegate comes last, after the flag, the buttons and the sound are dealt with, so nothing here
// touches the layer once it has taken over.
void ResultLayer::leaveWith(void (ResultLayerDelegate::*call)(ResultLayer*))
{
    // A second press (or both buttons in one frame) must reach nothing.
    if (m_left)
        return;
    m_left = true;
    setButtonsTouchEnable(false);
    QMSound::shared()->playEffect(kClickEffect);
    if (m_delegate)
        (m_delegate->*call)(this);
}

// Tests m_left before leaveWith does, so that a second press is not counted in the statistics
// either.
void ResultLayer::onReturn(Ref*, Control::EventType)
{
    if (m_left)
        return;
    Analyse::shared()->clickBackHomepage();
    if (Player::shared()->isFirstTimeLaunch())
        Analyse::shared()->newbieClickBackHomepage();
    leaveWith(&ResultLayerDelegate::onResultReturn);
}

void ResultLayer::onPlayAgain(Ref*, Control::EventType)
{
    if (m_left)
        return;
    Analyse::shared()->clickPlayAgain();
    UserDefault* defaults = UserDefault::getInstance();
    // The flag is written and flushed before the event goes out, so later rounds and later
    // launches find it set and skip the first-click event.
    if (!defaults->getBoolForKey(kPlayAgainKey, false)) {
        defaults->setBoolForKey(kPlayAgainKey, true);
        defaults->flush();
        Analyse::shared()->firstClickPlayAgain();
    }
    if (Player::shared()->isFirstTimeLaunch())
        Analyse::shared()->newbieClickPlayAgain();
    leaveWith(&ResultLayerDelegate::onResultPlayAgain);
}

void ResultLayer::onReplay(Ref*)
{
    Analyse::shared()->replayVideo();
    QMSound::shared()->playEffect(kClickEffect);
}

// Called through the observer registered in onEnter and removed in onExit, so it is heard only
// while the layer is in the scene.
void ResultLayer::onReplayDone(QMMessage*)
{
    m_videoPlaying = false;
    QMSound::shared()->stopMusic();
    QMSound::shared()->playMusic(kMusic);
}

// Undoes what onShowDetailVideoLayer did on opening, when the buttons were disabled and the music
// stopped.
void ResultLayer::onBackParentLayer()
{
    for (int tag : {kDetailExtraTag, kDetailLayerTag})
        removeChildByTag(tag, true);
    setButtonsTouchEnable(true);
    QMSound::shared()->playMusic(kMusic);
}

void ResultLayer::setHasUploadedInfo(bool, const std::string& url)
{
    // Whatever the flag: the detail screen only reports finished uploads.
    m_uploaded = true;
    m_detailShareUrl = url;
}

// m_videoSaved blocks a second save in onSave and turns off the save button of later detail
// screens; the path returns to them through setVideoUrlTemp.
void ResultLayer::setSaveVideoInfo(const std::string& path)
{
    m_videoSaved = true;
    m_detailVideoId = path;
}

// Answers an already saved video before asking whether there is one at all. The saved flag is not
// set here but in setSaveVideoInfo, so starting a save does not yet count as saved.
void ResultLayer::onSave(Ref*)
{
    if (m_videoSaved) {
        QMMessageBox("已经保存", "游戏视频已保存至手机媒体库");
        return;
    }
    if (!m_captureAvailable) {
        QMMessageBox("通知", "亲，你没有可以保存的视频哦~");
        return;
    }
    QMSound::shared()->playEffect(kClickEffect);
    VideoManager::shared()->save();
    Analyse::shared()->startSaveVideo();
    UserDefault* defaults = UserDefault::getInstance();
    if (!defaults->getBoolForKey(kStartedSaveKey, false)) {
        defaults->setBoolForKey(kStartedSaveKey, true);
        defaults->flush();
        Analyse::shared()->firstStartSaveVideo();
    }
    if (Player::shared()->isFirstTimeLaunch())
        Analyse::shared()->newbieStartSaveVideo();
}

// The tag serves as the guard: while a detail screen is open, another press finds it and does
// nothing.
void ResultLayer::onShowDetailVideoLayer(Ref*)
{
    if (getChildByTag(kDetailLayerTag))
        return;
    QMSound::shared()->playEffect("res/sound/Button.mp3");
    QMSound::shared()->stopMusic();
    VideoDetailLayer* detail = VideoDetailLayer::create();
    if (!detail)
        return;
    detail->setVideoPath(VideoManager::videoPath());
    detail->setTag(kDetailLayerTag);
    detail->setDelegate(this);
    // Clips uploaded in one detail screen are known to the next.
    detail->setVecSliceVideoInfo(&m_sliceVideoInfo);
    detail->setSaveButtonEnable(!m_videoSaved);
    detail->setVideoTimeFilePath(VideoManager::videoSliceTimePath());
    if (m_videoSaved) {
        detail->setVideoHasSaved(true);
        detail->setVideoUrlTemp(m_detailVideoId);
    }
    if (m_uploaded) {
        detail->setVideoUploaded(true);
        detail->setCurShareUrl(m_detailShareUrl);
    }
    // The panel's buttons stay off until the detail screen has gone.
    setButtonsTouchEnable(false);
    // Added after the setters: when this layer is running, addChild enters the child at once, so
    // its path, delegate and earlier state must already be in place.
    addChild(detail, 100);
    m_videoPlaying = true;
}

