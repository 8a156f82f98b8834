/*
 * Runs a stage on which the player places avatars wearing faces from a saved list. A tap in the
 * face strip creates an avatar at the next spot; touches on the stage then select it, drag it or
 * work its handle. Everything that belongs in a shared picture hangs under m_background, while
 * buttons, strip and chooser are children of the scene layer itself. Sharing opens the chooser,
 * which calls back to render m_background to a file. One selection pointer and one avatar count
 * tie the touch, removal and sharing code together.
 */
#include "screens/stage/FriendsScene.h"

#include "ui/PictureButton.h"
#include "screens/front/ExitLayer.h"
#include "screens/main/MainScene.h"
#include "screens/stage/FriendsImageShareLayer.h"
#include "screens/stage/StageAvatar.h"

#include "game/Analysis.h"
#include "game/MissionManager.h"
#include "game/Player.h"
#include "framework/QMData.h"
#include "framework/QMFunctions.h"
#include "framework/QMSound.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"

#include <cstdlib>

using namespace engine;

namespace {
// The tags let a reused cell find its clipping node, and in it the old face, without keeping
// pointers.
constexpr int kClipTag = 101;
constexpr int kFaceTag = 100;
constexpr float kFaceWidth = 100;

std::string writable() { return FileUtils::getInstance()->getWritablePath(); }

// Returns null and leaves the parent unchanged when the picture can't be loaded, so decoration may
// be missing without stopping the scene.
Sprite* addSprite(Node* parent, const char* file, Point anchor, Point position, int z = 0)
{
    Sprite* sprite = Sprite::create(file);
    if (!sprite)
        return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

// Grows, then shrinks back, forever.
ActionInterval* pulse(ActionInterval* grow) { return RepeatForever::create(Sequence::create(grow, grow->reverse())); }
} // namespace

// The scene is returned even when the stage could not be created; it is then empty.
Scene* FriendsScene::scene()
{
    Scene* scene = Scene::create();
    if (FriendsScene* stage = FriendsScene::create())
        scene->addChild(stage);
    return scene;
}

FriendsScene* FriendsScene::create() { return createAutoreleased<FriendsScene>(); }

FriendsScene::~FriendsScene() = default;

bool FriendsScene::init()
{
    if (!Layer::init())
        return false;
    setTouchMode(TouchMode::OneByOne);
    // touchBegan claims every touch it is offered, so whatever is asked after this layer gets
    // none.
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    buildBackdrop();
    // The stage is the one picture that is required: the faces, the spots and onEnter all measure
    // it without a check.
    if (!m_stage)
        return false;
    // The order matters: loadFaces reads the height of the bar made by buildBackdrop and may hide
    // the share button made by buildButtons.
    buildButtons();
    loadFaces();

    Size win = Director::getInstance()->getWinSize();
    const Size stage = m_stage->getContentSize();
    // The stage hangs from the top of the window, so this is 70 below the window's middle in stage
    // coordinates. With a stage 600 high and a window of 640, y is 600 - 320 - 70 = 210, which is
    // 250 in the window.
    const float y = stage.height - win.height / 2 - 70;
    // The first avatar stands near the centre, and the later ones go by turns further left and
    // right.
    const float dx[kMaxAvatars] = {-20, -220, 180, -380, 340};
    for (int k = 0; k < kMaxAvatars; ++k)
        m_spots[static_cast<std::size_t>(k)] = Point(stage.width / 2 + dx[k], y);
    addChild(ExitLayer::create(), 200);
    return true;
}

void FriendsScene::buildBackdrop()
{
    Size win = Director::getInstance()->getWinSize();
    // onShareFriendsImage draws this layer alone, so a node added here appears in the shared
    // picture and one added to the scene does not.
    m_background = Layer::create();
    addChild(m_background, 0);
    if (Scale9Sprite* sky = Scale9Sprite::create("res/image/ms_bg.png")) {
        sky->setContentSize(win);
        sky->setPosition(Point(win.width / 2, win.height / 2));
        m_background->addChild(sky);
    }
    if (Sprite* glow = addSprite(m_background, "res/image/ms_gloud.png", Point(0.5f, 0.5f), Point(win.width / 2, win.height / 2))) {
        glow->setScale(0.65f);
        // 60 degrees in 2 s makes a full turn in 12 s.
        glow->runAction(RepeatForever::create(RotateBy::create(2, 60)));
    }
    if (Sprite* ghost = addSprite(m_background, "res/image/ms_ghost3.png", Point(0.5f, 0), Point(0.13f * win.width, 0.1f * win.height)))
        ghost->runAction(pulse(ScaleBy::create(1, 1.1f)));
    if (Sprite* ghost = addSprite(m_background, "res/image/ms_ghost1.png", Point(0.5f, 0), Point(0.3f * win.width, 0.2f * win.height)))
        ghost->runAction(pulse(Spawn::create(ScaleBy::create(0.6f, 1.1f), RotateBy::create(0.6f, 10))));
    if (Sprite* ghost = addSprite(m_background, "res/image/ms_ghost2.png", Point(0.5f, 0.5f), Point(0.85f * win.width, 0.32f * win.height)))
        ghost->runAction(pulse(ScaleBy::create(1.2f, 1.1f)));
    addSprite(m_background, "res/image/ms_houses.png", Point(0.5f, 0), Point(win.width / 2 + 10, 0));
    addSprite(m_background, "res/image/ms_land.png", Point(0.5f, 0), Point(win.width / 2, 0));
    m_stage = addSprite(m_background, "res/image/friends_stage.png", Point(0.5f, 1), Point(win.width / 2, win.height));
    m_faceBar = addSprite(m_background, "res/image/friends_faceBg.png", Point(0.5f, 0), Point(win.width / 2, 0));
    if (m_faceBar)
        m_faceBar->setScale(win.width / 1136);
    if (Sprite* head = Sprite::create("res/image/spring/duizi_head_spring.png")) {
        head->setPosition(Point(win.width / 2, win.height - head->getContentSize().height / 2));
        m_background->addChild(head, 5);
    }
    if (Sprite* left = Sprite::create("res/image/spring/duizi_left_spring.png")) {
        left->setPosition(Point(win.width - left->getContentSize().width / 2, win.height / 2 - 10));
        m_background->addChild(left, 5);
    }
    if (Sprite* right = Sprite::create("res/image/spring/duizi_right_spring.png")) {
        right->setPosition(Point(right->getContentSize().width / 2, win.height / 2 - 10));
        m_background->addChild(right, 5);
    }
    if (!m_stage)
        return;

    m_avatarLayer = Layer::create();
    // Negative orders draw children behind the stage picture itself: the avatars at -1, the clouds
    // at -2 behind them.
    m_stage->addChild(m_avatarLayer, -1);
    const float stageWidth = m_stage->getContentSize().width;
    const float cloudX[4] = {170, 360, -200, -400};
    for (std::size_t i = 0; i < m_clouds.size(); ++i) {
        // The pictures are numbered from 1 while the array counts from 0. A cloud that can't be
        // loaded stays null and is skipped in onEnter too.
        m_clouds[i] = Sprite::create(QMStringFromFormat("res/image/stage_cloud%zu.png", i + 1));
        if (!m_clouds[i])
            continue;
        m_clouds[i]->setAnchorPoint(Point(0.5f, 1));
        // A starting height, from which onEnter lets the clouds drop into view.
        m_clouds[i]->setPosition(Point(stageWidth / 2 + cloudX[i], 800));
        m_stage->addChild(m_clouds[i], -2);
    }
}

void FriendsScene::buildButtons()
{
    Size win = Director::getInstance()->getWinSize();
    // The tip needs both the player's flag and fewer than three shares. tableCellTouched removes
    // it at the first avatar placed.
    if (Player::shared()->getNeedClickFace() && MissionManager::getInstance()->getSharedNum() <= 2) {
        m_clickTip = addSprite(this, "res/image/friends_click_tip.png", Point(0, 0.5f), Point(130, 200), 2);
        if (m_clickTip)
            m_clickTip->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Point(0, -60)), MoveBy::create(0.5f, Point(0, 60)))));
    }
    m_backButton = createPictureButton("res/image/spring/img_button_spring.png", this,
                                       static_cast<Control::Handler>(&FriendsScene::onClickBack));
    if (m_backButton) {
        m_backButton->setAnchorPoint(Point(0, 1));
        m_backButton->setPosition(Point(10, win.height - 10));
        m_backButton->setTouchPriority(100);
        const Size size = m_backButton->getContentSize();
        addSprite(m_backButton, "res/image/spring/img_back_spring.png", Point(0.5f, 0.5f), Point(size.width / 2, size.height / 2));
        addChild(m_backButton, 15);
    }
    m_shareButton = createPictureButton("res/image/btn_img_share.png", this,
                                        static_cast<Control::Handler>(&FriendsScene::onClickShare));
    if (m_shareButton) {
        setHighlightedTint(m_shareButton, "res/image/btn_img_share.png");
        m_shareButton->setAnchorPoint(Point(1, 1));
        m_shareButton->setPosition(Point(win.width - 12, win.height - 12));
        m_shareButton->setTouchPriority(100);
        if (Sprite* tip = addSprite(m_shareButton, "res/image/tip_share_pills_up.png", Point(0.5f, 1),
                                    Point(m_shareButton->getContentSize().width / 2, 0))) {
            tip->setTag(kShareTipTag);
            // The tip promises pills, so it is shown only while a share would still earn them.
            tip->setVisible(MissionManager::getInstance()->getSharedNum() < FriendsImageShareLayer::kRewardedSharesADay);
        }
        addChild(m_shareButton, 15);
    }
}

// Fills the strip from the saved list, or shows the picture for an empty stage when there is no
// usable list. An array without entries still counts as a list and gives a strip without cells.
void FriendsScene::loadFaces()
{
    Size win = Director::getInstance()->getWinSize();
    QMData* list = QMDataLoadFromFile(writable() + "face/faceRecord");
    // Unscaled height; without the bar picture it is 0, and the strip then has no height either.
    const float barHeight = m_faceBar ? m_faceBar->getContentSize().height : 0;
    if (list && list->m_type == QMDataTypeArray && list->m_array) {
        // Set before reloadData, because the table asks this class for its count and cells through
        // m_faces.
        m_faces = list->m_array;
        // 80 less than the window, placed at x 40, leaves a margin of 40 on either side.
        m_faceStrip = TableView::create(this, Size(win.width - 80, barHeight));
        m_faceStrip->setDirection(ScrollView::Direction::Horizontal);
        m_faceStrip->setDelegate(this);
        m_faceStrip->setPosition(Point(40, 0));
        addChild(m_faceStrip, 1);
        m_faceStrip->reloadData();
    } else {
        Analysis::unchained_people_no_friend();
        const float stageWidth = m_stage->getContentSize().width;
        // The picture sinks by as much as the scaled bar is lower. At a width of 1136 its y is 42;
        // at 960, with a bar 100 high, it is 42 - 0.155 * 100, about 26.5.
        addSprite(m_stage, "res/image/stage_none.png", Point(0.5f, 0),
                  Point(stageWidth / 2, 42 - (1 - win.width / 1136) * barHeight), -1);
        // With no faces no avatar can be placed, so sharing isn't offered.
        if (m_shareButton)
            m_shareButton->setVisible(false);
    }
    // The loaded list is given up only after its array has been taken into m_faces.
    if (list)
        list->release();
}

void FriendsScene::onEnter()
{
    Layer::onEnter();
    Size win = Director::getInstance()->getWinSize();
    const Size stage = m_stage->getContentSize();
    // The lights stand 80 apart, starting 87 from the window's left edge. Twelve reach 87 + 880 =
    // 967, too far for a window 960 wide, where eleven end at 887.
    const int lights = win.width < 1136 ? 11 : 12;
    for (int i = 0; i < lights; ++i) {
        // The stage is centred on the window, so (stage.width - win.width) / 2 is the window's
        // left edge in stage coordinates.
        Sprite* light = addSprite(m_stage, "res/image/stage_light.png", Point(0.5f, 0.5f),
                                  Point((stage.width - win.width) / 2 + 87 + 80.0f * static_cast<float>(i), 468));
        if (!light)
            continue;
        light->setScale(0);
        // Each light starts 0.09 s after the one before it, so they come on from left to right;
        // the twelfth starts at 0.99 s.
        light->runAction(Sequence::create(DelayTime::create(0.09f * static_cast<float>(i)),
                                          EaseBounceInOut::create(ScaleTo::create(0.1f, 1))));
    }
    // One cloud's entry: the vertical move, the seconds it takes, and the angle in degrees it
    // turns by after landing.
    struct Fall {
        float drop;
        float duration;
        float settle;
    };
    // In the order of m_clouds. The first goes from 800 to 800 - 265 = 535 in 0.8 s.
    const Fall falls[4] = {{-265, 0.8f, 3}, {-300, 0.6f, 3.5f}, {-265, 0.6f, 2}, {-320, 1.0f, 3}};
    for (std::size_t i = 0; i < m_clouds.size(); ++i) {
        if (!m_clouds[i])
            continue;
        m_clouds[i]->runAction(Sequence::create(
            EaseBackInOut::create(MoveBy::create(falls[i].duration, Point(0, falls[i].drop))),
            RotateBy::create(0.5f, falls[i].settle),
            RepeatForever::create(Sequence::create(RotateBy::create(1, -6), RotateBy::create(1, 6)))));
    }
}

// --- face strip ---

unsigned FriendsScene::numberOfCellsInTableView(TableView*) { return m_faces ? static_cast<unsigned>(m_faces->count()) : 0; }

// Five cells fill the strip exactly: at a window width of 1136 each is 1056 / 5 = 211.2 wide.
Size FriendsScene::tableCellSizeForIndex(TableView*, unsigned)
{
    return Size((Director::getInstance()->getWinSize().width - 80) / 5, 170);
}

// Gives an empty path when there is no list, the entry is not a string or the string is empty. The
// list holds file names only; the folder is added here.
std::string FriendsScene::facePath(unsigned idx) const
{
    auto* entry = m_faces ? dynamic_cast<QMData*>(m_faces->objectAtIndex(idx)) : nullptr;
    if (!entry || entry->m_type != QMDataTypeString || !*entry->asString())
        return "";
    return writable() + "face/" + entry->asString();
}

Sprite* FriendsScene::facePicture(unsigned idx, float y) const
{
    const std::string path = facePath(idx);
    // A listed face whose picture is missing or unreadable leaves the mask alone.
    Sprite* face = !path.empty() && FileUtils::getInstance()->isFileExist(path) ? Sprite::create(path) : nullptr;
    // The width is tested because it is the divisor of the scale below.
    if (!face || face->getContentSize().width <= 0)
        return nullptr;
    // Brings every face to the same width whatever the picture's size: one 200 wide is scaled by
    // 0.5, and its height follows.
    face->setScale(kFaceWidth / face->getContentSize().width);
    face->setPosition(Point(85, y));
    face->setTag(kFaceTag);
    return face;
}

TableViewCell* FriendsScene::tableCellAtIndex(TableView* table, unsigned idx)
{
    Size win = Director::getInstance()->getWinSize();
    TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell keeps its mask and clipping node, and only the face is exchanged. The old
        // one goes first, so that an entry without a picture doesn't show the face of another.
        if (Node* clip = cell->getChildByTag(kClipTag)) {
            if (Node* old = clip->getChildByTag(kFaceTag))
                old->removeFromParent();
            if (Sprite* face = facePicture(idx, 115))
                clip->addChild(face, 1);
        }
        return cell;
    }
    cell = TableViewCell::create();
    // The mask is lowered further in narrower windows: y is -24 at a width of 1136 and about -28.4
    // at 960.
    const Point maskAt(-5, -24 * 1136 / win.width);
    Sprite* stencil = Sprite::create("res/image/friends_faceMask.png");
    // Without the mask picture the cell has no clipping node and shows no face, but it is still a
    // valid cell for the table.
    if (stencil) {
        stencil->setAnchorPoint(Point::ZERO);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.008f);
        // Inverted, the node draws where the mask is transparent, with alpha up to the threshold,
        // so the face shows through the hole and is cut off by the frame.
        clip->setInverted(true);
        if (Sprite* shown = Sprite::create("res/image/friends_faceMask.png")) {
            shown->setAnchorPoint(Point::ZERO);
            clip->addChild(shown);
        }
        clip->setPosition(maskAt);
        clip->setTag(kClipTag);
        cell->addChild(clip, 1);
        if (Sprite* face = facePicture(idx, 120))
            clip->addChild(face, 1);
    }
    // The clipping node hides its content where the mask is opaque, so the frame itself is drawn
    // by this second copy, beneath the node.
    addSprite(cell, "res/image/friends_faceMask.png", Point::ZERO, maskAt);
    return cell;
}

void FriendsScene::tableCellTouched(TableView*, TableViewCell* cell)
{
    cell->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1)));
    // The count is also the index of the next spot, so this test keeps it within 0 to 4. The cell
    // still bounces when the stage is full.
    if (m_avatarCount > kMaxAvatars - 1) {
        QMMessageBox("舞台已经太拥挤了..", "");
        return;
    }
    StageAvatar* avatar = StageAvatar::create();
    avatar->setDelegate(this);
    // Picks one of 20 figures, 0 to 19. On failure the avatar has not been added or counted yet,
    // so nothing has to be undone.
    if (!avatar->setAvatarByIndex(static_cast<int>(lrand48() % 20)))
        return;
    // The path may be empty when the entry has no usable name.
    avatar->setFaceByName(facePath(cell->getIdx()));
    avatar->setPosition(m_spots[static_cast<std::size_t>(m_avatarCount)]);
    m_avatarLayer->addChild(avatar);
    ++m_avatarCount;
    // Runs at most once, since the pointer is cleared. Only this avatar is selected on arrival;
    // later ones wait for a touch.
    if (m_clickTip) {
        m_clickTip->removeFromParent();
        m_clickTip = nullptr;
        select(avatar);
    }
}

// --- touches ---

void FriendsScene::select(StageAvatar* avatar)
{
    if (m_selected && m_selected != avatar)
        m_selected->setSelected(false);
    m_selected = avatar;
    if (m_selected)
        m_selected->setSelected(true);
}

bool FriendsScene::touchBegan(Touch* touch)
{
    if (Array* children = m_avatarLayer->getChildren()) {
        for (Ref* object : *children) {
            auto* avatar = dynamic_cast<StageAvatar*>(object);
            if (!avatar)
                continue;
            // The handle works only on the selected avatar, and for that avatar it is tested
            // before the body, so a touch where both overlap operates instead of dragging.
            if (avatar == m_selected && avatar->isTouchInsideOperate(touch)) {
                m_operating = true;
                avatar->beginOperate();
                return true;
            }
            if (avatar->isTouchInsideAvatar(touch)) {
                select(avatar);
                return true;
            }
        }
    }
    // A touch on empty stage clears the selection, except while the handle is in use: touchMoved
    // still needs the avatar then.
    if (!m_operating)
        select(nullptr);
    // Claimed even when nothing was hit; the handlers for move and end then do nothing, as there
    // is no selection.
    return true;
}

void FriendsScene::touchMoved(Touch* touch)
{
    if (!m_selected)
        return;
    if (m_operating)
        m_selected->operate(touch);
    else
        m_selected->setPosition(m_selected->getPosition() + touch->getDelta());
}

void FriendsScene::touchEnded(Touch*)
{
    // Called after a plain drag or tap too, not just after beginOperate. The selection itself
    // stays.
    if (m_selected)
        m_selected->endOperate();
    m_operating = false;
}

// A cancelled touch must not leave the handle live for the next one.
void FriendsScene::touchCancelled(Touch* touch) { touchEnded(touch); }

// Removes the selected avatar, whichever that is, and does nothing without a selection.
void FriendsScene::removeAvatar()
{
    if (!m_selected)
        return;
    m_selected->removeFromParent();
    // Removal may free the avatar, so the pointer and the handle state are cleared at once, before
    // a further touch event can use them.
    m_selected = nullptr;
    m_operating = false;
    // Lowers the count that tableCellTouched tests, which makes room for another avatar.
    --m_avatarCount;
}

// --- buttons and sharing ---

void FriendsScene::onClickBack(Ref*, Control::EventType)
{
    AudioEngine::getInstance()->playEffect("res/sound/Button.mp3");
    // Both are switched off so that a second tap can't start another action while the scene is
    // being replaced.
    for (ControlButton* button : {m_backButton, m_shareButton})
        if (button)
            button->setTouchEnabled(false);
    if (MainScene* main = MainScene::createWithMainLayer())
        Director::getInstance()->replaceScene(main);
}

void FriendsScene::onClickShare(Ref*, Control::EventType)
{
    QMSound::shared()->playEffect("res/sound/Main Buttons Click.m4a");
    FriendsImageShareLayer* chooser = FriendsImageShareLayer::create();
    if (!chooser)
        return;
    chooser->setDelegate(this);
    const Point at = m_shareButton->getPosition();
    const Size size = m_shareButton->getPreferredSize();
    // The button is anchored at its top right corner, so this is 10 to the left of it at half its
    // height. With the button at (1124, 628) and 90 by 80 in size, the chooser goes to (1024,
    // 588), and its panel unfolds leftwards from there.
    chooser->setPosition(Point(at.x - size.width - 10, at.y - size.height / 2));
    addChild(chooser, 10);
    // The tip goes at the first tap, whether or not a share follows; later taps find none.
    if (Node* tip = m_shareButton->getChildByTag(kShareTipTag))
        tip->removeFromParent();
    Analysis::unchained_people_share();
}

// Both the saving below and the chooser take the path from here, so the file written is the file
// shared.
String* FriendsScene::getShareImagePath() { return String::create(writable() + "/" + kShareFile); }

// Adds a title above the window's top edge for the time of the drawing, renders m_background to a
// texture and saves it. With a window 640 high and a title of 100, the picture is 740 high: the
// stage fills 0 to 640 and the title 640 to 740.
void FriendsScene::onShareFriendsImage()
{
    Size win = Director::getInstance()->getWinSize();
    Sprite* title = Sprite::create("res/image/shareimage_title.png");
    const float titleHeight = title ? title->getContentSize().height : 0;
    // Gives the title an opaque black ground; without a title picture it has no height and the
    // picture is just the window.
    LayerColor* band = LayerColor::create(Color4B(0, 0, 0, 255), win.width, titleHeight);
    band->setPosition(Point(0, win.height));
    m_background->addChild(band);
    if (title) {
        title->setAnchorPoint(Point::ZERO);
        title->setPosition(Point(0, win.height));
        m_background->addChild(title);
    }

    RenderTexture* picture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height + titleHeight));
    if (picture) {
        StageAvatar* selected = m_selected;
        // The selection mark must not appear in the picture. It is switched on the avatar
        // directly, so m_selected stays as it was and the mark can be put back after the drawing.
        if (selected)
            selected->setSelected(false);
        picture->beginWithClear(0, 0, 0, 1);
        m_background->visit();
        picture->end();
        if (selected)
            selected->setSelected(true);
        if (!picture->saveToFile(getShareImagePath()->getCString(), true))
            log("FriendsScene: the share picture could not be saved");
    }
    // Taken away again even when no texture could be made, or each further share would add another
    // band and title.
    band->removeFromParent();
    if (title)
        title->removeFromParent();
    Analysis::unchained_people_share_success();
}
