/*
 * Builds the title menu and handles its presses: a play button, two bottom buttons that each open
 * a column of smaller ones, a title and a figure. Every button ends up in onClick, which chooses
 * by tag. m_busy blocks presses while a column moves or a page opens, and the last button of a
 * moving column ends that state. Pages opened from here first send the menu out through showOut
 * and come back through a return callback, which calls showIn again. Title music is stopped for
 * videos and restarted on return.
 */
#include "screens/front/CoverMenuLayer.h"

#include "screens/videos/ExcellentVideoLayer.h"

#include "video/NKSystemVideoPlayer.h"

#include "screens/front/InfoLayer.h"
#include "screens/front/SubmitLayer.h"

#include "ui/CallLambda.h"
#include "framework/QMSound.h"

#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/NKDevice.h"

#include "framework/QMFunctions.h"
#include "framework/QMShare.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

#include <string>

using namespace engine;

namespace {

constexpr const char* kButtonSound = "res/sound/Button.mp3";
constexpr const char* kOpenSound = "res/sound/Button Open.mp3";
constexpr const char* kCloseSound = "res/sound/Button Close.mp3";
constexpr const char* kBottomPicture = "res/image/spring/ms_button_spring.png";
constexpr const char* kTutorialVideo = "res/videos/opening_video.mp4";
constexpr const char* kShareQrCode = "res/image/share_qrcode.png";
// The questionnaire form's address is a setting of the build.
constexpr const char* kFeedbackUrlSetting = "feedbackUrl";

// One set of hooks shared by all menus, built on first use. While its create function is empty,
// openFeaturedPanel falls back to gameFeaturedPanel.
CoverMenuLayer::FeaturedPanelHooks& featuredHooks()
{
    static CoverMenuLayer::FeaturedPanelHooks hooks;
    return hooks;
}

void playEffect(const char* file) { QMSound::shared()->playEffect(file); }

} // namespace

void CoverMenuLayer::setFeaturedPanelHooks(FeaturedPanelHooks hooks) { featuredHooks() = std::move(hooks); }

const CoverMenuLayer::FeaturedPanelHooks& CoverMenuLayer::gameFeaturedPanel()
{
    static const FeaturedPanelHooks hooks{
        [](CoverMenuLayer* listener) -> Layer* {
            ExcellentVideoLayer* panel = ExcellentVideoLayer::create();
            if (panel)
                panel->setDelegateReturn(listener);
            return panel;
        },
        [](Layer* panel) {
            // The hooks deal in plain Layer pointers, so the cast makes the reload do nothing for
            // a panel of another type.
            if (auto* featured = dynamic_cast<ExcellentVideoLayer*>(panel))
                featured->sendHttpReques();
        }};
    return hooks;
}

CoverMenuLayer* CoverMenuLayer::create() { return createAutoreleased<CoverMenuLayer>(); }

CoverMenuLayer::~CoverMenuLayer()
{
    // The player outlives the cover: it must not call a menu that is gone.
    if (NKSystemVideoPlayer::shared()->getDelegate() == this)
        NKSystemVideoPlayer::shared()->setDelegate(nullptr);
}

// Both states use the same picture, so the press effect comes from squash. The button stays hidden
// until showIn. If the picture is missing, neither an item nor a menu is made and the caller gets
// null; if only the icon is missing, iconOut is left as it was.
MenuItemImage* CoverMenuLayer::makeBottomButton(int tag, const char* icon, float x, Sprite** iconOut)
{
    MenuItemImage* item = MenuItemImage::create(kBottomPicture, kBottomPicture, this, menu_selector(CoverMenuLayer::onClick));
    if (!item)
        return nullptr;
    item->setTag(tag);
    // Anchored at the bottom centre, so squashing and growing keep its foot in place.
    item->setAnchorPoint(Point(0.5f, 0));
    item->setVisible(false);
    if (Sprite* picture = Sprite::create(icon)) {
        picture->setPosition(QMMiddlePos(item));
        item->addChild(picture, 4);
        *iconOut = picture;
    }
    Menu* menu = Menu::create(item);
    menu->setPosition(Point(x, 10));
    addChild(menu, 4);
    (tag == kLeftBottomTag ? m_leftMenu : m_rightMenu) = menu;
    return item;
}

// Places a hidden column button behind the upper part of its bottom button: order 2 against 4. The
// height uses m_itemHeight, so init must have measured a bottom button first. A missing picture
// leaves the slot unfilled, which is why users of getGroupButton test for null.
void CoverMenuLayer::makeGroupButton(int tag, const char* picture, float x)
{
    Scale9Sprite* background = Scale9Sprite::create(picture);
    if (!background)
        return;
    Size size = background->getContentSize();
    ControlButton* button = ControlButton::create(background);
    if (!button)
        return;
    button->setPreferredSize(size);
    button->setTag(tag);
    button->setPosition(Point(x, 0.6f * m_itemHeight));
    button->setVisible(false);
    button->addHandlerForControlEvents([this](Ref* sender, Control::EventType) { onClick(sender); },
                                       Control::TouchUpInside);
    addChild(button, 2);
    // The tag doubles as the array index, so a new tag must fit both the array and the range test
    // in getGroupButton.
    m_groupButtons[static_cast<std::size_t>(tag)] = button;
}

bool CoverMenuLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    m_width = win.width;
    m_height = win.height;
    m_height5 = 0.05f * m_height;

    m_title = Sprite::create("res/image/spring/ms_title_spring.png");
    if (m_title) {
        // Starts with its centre half its own height above the screen, just out of sight, ready
        // for showIn to drop it.
        m_title->setPosition(Point(m_width / 2, m_height + m_title->getContentSize().height / 2));
        addChild(m_title, 0);
    }

    m_playItem = MenuItemImage::create("res/image/ms_play.png", "res/image/ms_play.png", this,
                                       menu_selector(CoverMenuLayer::onClick));
    // An empty menu is made even without the picture, because showIn and onClick use m_playMenu
    // without a null test.
    m_playMenu = m_playItem ? Menu::create(m_playItem) : Menu::create();
    if (m_playItem) {
        m_playItem->setTag(kPlayTag);
        m_playItem->setOpacity(0);
    }
    m_playMenu->setPosition(Point(m_width / 2, 0.2f * m_height));
    addChild(m_playMenu, 1);

    m_leftItem = makeBottomButton(kLeftBottomTag, "res/image/ms_button1setting.png", 0.1f * m_width, &m_leftIcon);
    m_rightItem = makeBottomButton(kRightBottomTag, "res/image/ms_button2other.png", 0.9f * m_width, &m_rightIcon);
    // Must come before the column buttons and addSpringAction, which both place things by this
    // height.
    if (m_leftItem)
        m_itemHeight = m_leftItem->getContentSize().height;

    makeGroupButton(kAboutTag, "res/image/spring/ms_left_1_spring.png", 0.1f * m_width);
    makeGroupButton(kMusicTag, "res/image/spring/ms_left_2_spring.png", 0.1f * m_width);
    makeGroupButton(kSubmitTag, "res/image/spring/ms_left_4_spring.png", 0.1f * m_width);
    makeGroupButton(kFeedbackTag, "res/image/spring/ms_left_3_spring.png", 0.1f * m_width);
    makeGroupButton(kTutorialTag, "res/image/spring/ms_right_1_spring.png", 0.9f * m_width);
    makeGroupButton(kFeaturedTag, "res/image/spring/ms_right_2_spring.png", 0.9f * m_width);
    makeGroupButton(kRateTag, "res/image/spring/ms_right_3_spring.png", 0.9f * m_width);
    makeGroupButton(kRecommendTag, "res/image/spring/ms_right_4_spring.png", 0.9f * m_width);

    if (ControlButton* music = m_groupButtons[kMusicTag]) {
        m_musicOffMark = Scale9Sprite::create("res/image/spring/ms_left_2_1_spring.png");
        if (m_musicOffMark) {
            m_musicOffMark->setPosition(QMMiddlePos(music));
            m_musicOffMark->setVisible(false);
            // As a child of the music button, the mark moves and hides with it.
            music->addChild(m_musicOffMark);
        }
    }

    m_figure = Sprite::create("res/image/ms_man.png");
    if (m_figure) {
        m_figure->setAnchorPoint(Point(0.5f, 0));
        m_figure->setPosition(Point(0.7f * m_width + 10, 10));
        m_figure->setVisible(false);
        addChild(m_figure, 3);
    }

    addSpringAction();
    return true;
}

// Puts a flickering mark on top of each bottom button that exists. It reads the menus' positions
// and m_itemHeight, so it runs at the end of init.
void CoverMenuLayer::addSpringAction()
{
    const Menu* menus[2] = {m_leftMenu, m_rightMenu};
    for (int i = 0; i < 2; ++i) {
        if (!menus[i])
            continue;
        Sprite* mark = Sprite::create("res/image/spring/ms_button_action_0.png");
        if (!mark)
            continue;
        // With a menu at y = 10, an item 100 high and a mark 40 high, the centre is at 10 + 100 +
        // 20 - 10 = 120. The mark's lower edge is then at 100, overlapping the button's top by 10.
        mark->setPosition(menus[i]->getPosition()
                          + Point(5, m_itemHeight + mark->getContentSize().height / 2 - 10));
        addChild(mark, 10);
        m_holidayMarks[static_cast<std::size_t>(i)] = mark;

        Array* frames = Array::create();
        for (int frame = 0; frame < 2; ++frame)
            if (Sprite* picture = Sprite::create(QMFormat("res/image/spring/ms_button_action_%d.png", frame)))
                frames->addObject(picture->displayFrame());
        Animation* animation = Animation::createWithSpriteFrames(frames, 1.0f / 15);
        animation->setRestoreOriginalFrame(true);
        mark->runAction(RepeatForever::create(Animate::create(animation)));
    }
}

ControlButton* CoverMenuLayer::getGroupButton(int tag) const
{
    return tag >= kAboutTag && tag <= kRecommendTag ? m_groupButtons[static_cast<std::size_t>(tag)] : nullptr;
}

void CoverMenuLayer::playTitleMusic() { QMSound::shared()->playMusic(kTitleMusic); }

// --- show in and out ---

void CoverMenuLayer::showIn(std::function<void()> completion)
{
    m_playMenu->setTouchEnabled(true);
    if (m_playItem) {
        // The pulse below repeats forever, so an earlier one must be stopped or the two would run
        // together.
        m_playItem->stopAllActions();
        m_playItem->setVisible(true);
        m_playItem->setOpacity(0);
        m_playItem->runAction(FadeIn::create(0.4f));
        // One pulse takes 1.2 s: up to scale 1.1 and full opacity in the first half, back to scale
        // 1 and fully transparent in the second.
        m_playItem->runAction(RepeatForever::create(
            Spawn::create(Sequence::create(ScaleTo::create(0.6f, 1.1f), ScaleTo::create(0.6f, 1)),
                          Sequence::create(FadeTo::create(0.6f, 255), FadeTo::create(0.6f, 0)))));
    }

    for (Node* node : {static_cast<Node*>(m_leftItem), static_cast<Node*>(m_rightItem), static_cast<Node*>(m_figure)}) {
        if (!node)
            continue;
        node->stopAllActions();
        // Grows from a tenth of the size through three stretched shapes to normal in 0.4 s.
        node->setScale(0.1f);
        node->setVisible(true);
        node->runAction(Sequence::create(ScaleTo::create(0.1f, 0.86f, 1.15f), ScaleTo::create(0.1f, 1.2f, 0.95f),
                                         ScaleTo::create(0.1f, 1, 1.06f), ScaleTo::create(0.1f, 1, 1)));
    }

    if (!m_title) {
        // Without a title the completion still comes after 0.8 s, the same as the title's 0.2 +
        // 0.2 + 0.1 + 0.3.
        runAction(Sequence::create(DelayTime::create(0.8f), CallLambda::create(std::move(completion))));
        return;
    }
    const float x = m_width / 2;
    const float y = 0.6f * m_height;
    m_title->stopAllActions();
    // showOut only fades the title and leaves it in place. The first entrance therefore drops from
    // above the screen, while later ones bounce around the resting point.
    m_title->setOpacity(255);
    m_title->setVisible(true);
    m_title->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.2f, Point(x, y - 50)), ScaleTo::create(0.2f, 1.08f, 0.89f)),
        Spawn::create(MoveTo::create(0.2f, Point(x, y + 50)), ScaleTo::create(0.2f, 0.92f, 1.11f)),
        Spawn::create(MoveTo::create(0.1f, Point(x, y)), ScaleTo::create(0.1f, 1.03f, 0.93f)),
        ScaleTo::create(0.3f, 1, 1), CallLambda::create(std::move(completion))));
}

void CoverMenuLayer::showOut(std::function<void()> completion)
{
    // Must come before the two column calls. If a button is missing, they put the delayed end of
    // the busy state on this layer, and stopping the actions afterwards would cancel it and leave
    // the menu locked.
    stopAllActions();
    onRightBtnShowOut();
    onLeftBtnShowOut();

    if (m_title)
        m_title->runAction(FadeOut::create(0.1f));

    if (m_playItem) {
        m_playItem->stopAllActions();
        // The completion comes after 0.4 s, later than the 0.31 s the columns need to drop and end
        // the busy state. The branch without a play item waits equally long.
        m_playItem->runAction(
            Sequence::create(FadeOut::create(0.4f), Hide::create(), CallLambda::create(std::move(completion))));
    } else {
        runAction(Sequence::create(DelayTime::create(0.4f), CallLambda::create(std::move(completion))));
    }

    for (Node* node : {static_cast<Node*>(m_leftItem), static_cast<Node*>(m_rightItem), static_cast<Node*>(m_figure)}) {
        if (!node)
            continue;
        node->stopAllActions();
        node->runAction(Sequence::create(ScaleTo::create(0.1f, 0.86f, 1.19f), ScaleTo::create(0.1f, 0.07f, 0.07f),
                                         Hide::create()));
    }

    for (Sprite* mark : m_holidayMarks)
        if (mark)
            mark->setVisible(false);
}

// --- the two button columns ---

float CoverMenuLayer::bottomTop() const { return (m_leftMenu ? m_leftMenu->getPositionY() : 10) + m_itemHeight; }

// A missing button counts as height 0, so the slots above it move down and leave only the gap of
// 10.
float CoverMenuLayer::heightOf(int tag) const
{
    ControlButton* button = getGroupButton(tag);
    return button ? button->getContentSize().height : 0;
}

// Moves a column button up to its slot in 0.3 s, overshooting by 25 before it settles. With
// clearsBusy set, the end of the move lets the menu take presses again.
void CoverMenuLayer::bounceTo(int tag, float slot, bool clearsBusy)
{
    ControlButton* button = getGroupButton(tag);
    if (!button) {
        // Even with no button to move, the busy state has to end, and after the same 0.3 s.
        if (clearsBusy)
            runAction(Sequence::create(DelayTime::create(0.3f), CallLambda::create([this] { clearBusy(); })));
        return;
    }
    const float x = button->getPositionX();
    button->stopAllActions();
    button->runAction(Sequence::create(DelayTime::create(0.1f), MoveTo::create(0.15f, Point(x, slot + 25)),
                                       MoveTo::create(0.05f, Point(x, slot)), CallLambda::create([this, clearsBusy] {
                                           if (clearsBusy)
                                               clearBusy();
                                       })));
}

// The reverse of bounceTo: the button passes through the height rise, sinks to rest behind the
// bottom button and is hidden, 0.31 s in all. It also runs for buttons that are already hidden,
// which still end the busy state if asked to.
void CoverMenuLayer::dropAndHide(int tag, float rise, float rest, bool clearsBusy)
{
    ControlButton* button = getGroupButton(tag);
    if (!button) {
        if (clearsBusy)
            runAction(Sequence::create(DelayTime::create(0.31f), CallLambda::create([this] { clearBusy(); })));
        return;
    }
    const float x = button->getPositionX();
    button->stopAllActions();
    button->runAction(Sequence::create(DelayTime::create(0.1f), MoveTo::create(0.15f, Point(x, rise)),
                                       MoveTo::create(0.06f, Point(x, rest)), Hide::create(),
                                       CallLambda::create([this, clearsBusy] {
                                           if (clearsBusy)
                                               clearBusy();
                                       })));
}

void CoverMenuLayer::onLeftBtnShowIn()
{
    for (int tag : {kAboutTag, kMusicTag, kSubmitTag, kFeedbackTag})
        if (ControlButton* button = getGroupButton(tag))
            button->setVisible(true);
    // Each slot lies one button height plus 10 above the one before. With bottomTop() at 110 and
    // buttons 80 high, the slots are 174, 264, 354 and 444.
    const float s1 = bottomTop() + 0.8f * heightOf(kAboutTag);
    const float s2 = s1 + heightOf(kMusicTag) + 10;
    const float s3 = s2 + heightOf(kSubmitTag) + 10;
    ControlButton* submit = getGroupButton(kSubmitTag);
    // The submit button was made visible above, so this test fails only when it does not exist;
    // feedback then takes the place over the music button.
    const float s4 = (submit && submit->isVisible() ? s3 : s2) + heightOf(kFeedbackTag) + 10;
    bounceTo(kAboutTag, s1, false);
    bounceTo(kMusicTag, s2, false);
    bounceTo(kSubmitTag, s3, false);
    // All four moves last equally long, so one of them is enough to end the busy state.
    bounceTo(kFeedbackTag, s4, true);
}

void CoverMenuLayer::onLeftBtnShowOut()
{
    // With bottomTop() at 110, a screen 1000 high, items 100 high and column buttons 80 high, the
    // first button passes 185, the others 265, and all of them rest at 75.
    const float rise = bottomTop() + m_height5 + 25;
    const float rest = 0.75f * m_itemHeight;
    dropAndHide(kAboutTag, rise, rest, false);
    for (int tag : {kMusicTag, kSubmitTag})
        dropAndHide(tag, rise + heightOf(kAboutTag), rest, false);
    dropAndHide(kFeedbackTag, rise + heightOf(kAboutTag), rest, true);
}

void CoverMenuLayer::onRightBtnShowIn()
{
    for (int tag : {kTutorialTag, kFeaturedTag, kRecommendTag})
        if (ControlButton* button = getGroupButton(tag))
            button->setVisible(true);
    // The rate button is kept hidden here, so recommend closes the gap. With the heights used for
    // the left column, it goes to 354 instead of 444.
    ControlButton* rate = getGroupButton(kRateTag);
    if (rate)
        rate->setVisible(false);
    const float s1 = bottomTop() + 0.8f * heightOf(kTutorialTag);
    const float s2 = s1 + heightOf(kFeaturedTag) + 10;
    const float s3 = s2 + heightOf(kRateTag) + 10;
    const float s4 = (rate && rate->isVisible() ? s3 : s2) + heightOf(kRecommendTag) + 10;
    bounceTo(kTutorialTag, s1, false);
    bounceTo(kFeaturedTag, s2, false);
    bounceTo(kRateTag, s3, false);
    bounceTo(kRecommendTag, s4, true);
}

void CoverMenuLayer::onRightBtnShowOut()
{
    // showOut calls this too, so the icon is turned back even when the column closes because the
    // whole menu leaves.
    if (m_rightIcon)
        m_rightIcon->runAction(RotateTo::create(0.1f, 0));
    const float a = bottomTop() + 0.5f * heightOf(kTutorialTag);
    const float d = a + heightOf(kFeaturedTag) + 10;
    const float rest = 0.6f * m_itemHeight;
    dropAndHide(kTutorialTag, a + 25, rest, false);
    dropAndHide(kFeaturedTag, d + 25, rest, true);
    dropAndHide(kRateTag, d + heightOf(kRateTag) + 10 + 25, rest, false);
    dropAndHide(kRecommendTag, d + heightOf(kRateTag) + 10 + heightOf(kRecommendTag) + 10 + 25, rest, true);
}

// --- presses ---

void CoverMenuLayer::squash(Node* button, float first, float second, float third)
{
    if (!button)
        return;
    // From scale 1 the two relative steps leave a width of 1.14 * 0.88 = 1.0032 and a height of
    // 0.8 * 1.1 = 0.88, so the absolute last step is needed to return to exactly 1.
    button->runAction(Sequence::create(ScaleBy::create(first, 1.14f, 0.8f), ScaleBy::create(second, 0.88f, 1.1f),
                                       ScaleTo::create(third, 1, 1)));
}

void CoverMenuLayer::onClick(Ref* sender)
{
    // Dropping the press keeps a column from being reversed halfway, when visibility no longer
    // tells whether it is open.
    if (m_busy)
        return;
    if (m_musicOffMark)
        m_musicOffMark->setVisible(QMSound::shared()->getIsMusicMute());
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;

    switch (node->getTag()) {
    case kLeftBottomTag: {
        Analysis::cover_game_setting();
        m_busy = true;
        ControlButton* about = getGroupButton(kAboutTag);
        // There is no separate open flag: the column counts as open while its first button is
        // visible. That button is hidden only at the end of the drop.
        if (!about || !about->isVisible()) {
            playEffect(kOpenSound);
            squash(node, 0.12f, 0.08f, 0.09f);
            if (m_holidayMarks[0])
                m_holidayMarks[0]->setVisible(false);
            onLeftBtnShowIn();
        } else {
            playEffect(kCloseSound);
            squash(node, 0.1f, 0.1f, 0.1f);
            if (m_holidayMarks[0])
                m_holidayMarks[0]->setVisible(true);
            onLeftBtnShowOut();
        }
        break;
    }
    case kRightBottomTag: {
        Analysis::cover_up_arrow();
        m_busy = true;
        ControlButton* tutorial = getGroupButton(kTutorialTag);
        // A missing tutorial button reads as closed, so the column can then only be opened from
        // here.
        const bool closed = !tutorial || !tutorial->isVisible();
        playEffect(closed ? kOpenSound : kCloseSound);
        squash(node, 0.1f, 0.1f, 0.1f);
        if (m_rightIcon)
            m_rightIcon->runAction(RotateTo::create(0.35f, closed ? 180 : 0));
        if (m_holidayMarks[1])
            m_holidayMarks[1]->setVisible(!closed);
        if (closed)
            onRightBtnShowIn();
        else
            onRightBtnShowOut();
        break;
    }
    case kAboutTag: {
        Analysis::cover_game_credits();
        m_busy = true;
        playEffect(kButtonSound);
        m_infoLayer = InfoLayer::create();
        if (!m_infoLayer) {
            m_busy = false;
            return;
        }
        m_infoLayer->setDelegate(this);
        // Hidden before it is added, so the page does not flash up before its entrance. Its
        // touches are turned on only when the entrance is over.
        m_infoLayer->hide();
        addChild(m_infoLayer);
        // The callback holds this page itself, since the member may have changed by the time it
        // runs.
        InfoLayer* page = m_infoLayer;
        page->runShowIn(0, [page] { page->setTouchEnabled(true); });
        showOut(nullptr);
        break;
    }
    case kMusicTag: {
        Analysis::cover_sound_effect_switch();
        playEffect(kButtonSound);
        QMSound* sound = QMSound::shared();
        const bool muted = sound->getIsMusicMute();
        // muted is the state before the press, so the mark and the new setting both take its
        // opposite: from sound on, the mark appears and the music is muted.
        if (m_musicOffMark)
            m_musicOffMark->setVisible(!muted);
        sound->setIsMusicMute(!muted);
        playTitleMusic();
        break;
    }
    case kFeedbackTag: {
        Analysis::cover_feedback();
        playEffect(kButtonSound);
        std::string url = Settings::shared().getString(kFeedbackUrlSetting);
        if (url.empty())
            log("CoverMenuLayer: no feedback address is set");
        else
            NKShowWebView(url);
        break;
    }
    case kSubmitTag: {
        Analysis::cover_submit_questions();
        m_busy = true;
        playEffect(kButtonSound);
        // Unlike the info page, this panel is made only after the menu has left. If that fails,
        // the menu is brought back.
        showOut([this] {
            m_submitLayer = SubmitLayer::create();
            if (!m_submitLayer) {
                m_busy = false;
                showIn(nullptr);
                return;
            }
            m_submitLayer->setDelegate(this);
            addChild(m_submitLayer);
        });
        break;
    }
    case kTutorialTag: {
        Analysis::cover_play_tutorial_video();
        QMSound::shared()->stopMusic();
        playEffect(kButtonSound);
        NKSystemVideoPlayer* player = NKSystemVideoPlayer::shared();
        player->playLocalVideo(kTutorialVideo, "Opening", false);
        // The player reports the end to this menu, and onVideoPlayFinished restarts the music
        // stopped above.
        player->setDelegate(this);
        break;
    }
    case kFeaturedTag:
        Analysis::cover_play_wonderful_video();
        openFeaturedPanel();
        break;
    case kRateTag:
        Analysis::cover_praise();
        playEffect(kButtonSound);
        Analyse::shared()->clickFavorableComment();
        break;
    case kRecommendTag: {
        Analysis::cover_recommended();
        playEffect(kButtonSound);
        Analyse::shared()->clickRecommed();
        // Success, failure and cancel each clear this delegate again.
        QMShare::shared()->setshareDelegate(this);
        std::string path = FileUtils::getInstance()->fullPathForFilename(kShareQrCode);
        QMShare::shared()->shareImage(1, path.c_str(), path.c_str());
        break;
    }
    case kPlayTag:
        // Keeps a second press from sending the start event twice; showIn turns the touches back
        // on.
        m_playMenu->setTouchEnabled(false);
        if (m_eventFunction)
            m_eventFunction(this, StartGame);
        break;
    default:
        break;
    }
}

void CoverMenuLayer::openFeaturedPanel()
{
    // The hooks are taken as a whole set. A custom set without a reload function gets no reload,
    // rather than the game's own.
    const FeaturedPanelHooks& hooks = featuredHooks().create ? featuredHooks() : gameFeaturedPanel();
    QMSound::shared()->stopMusic();
    playEffect(kButtonSound);
    // The panel is made once and then kept as a hidden child. Reload runs only when it is opened
    // again, not after the first creation.
    if (!m_featuredPanel) {
        m_featuredPanel = hooks.create(this);
        if (!m_featuredPanel) {
            playTitleMusic();
            return;
        }
        addChild(m_featuredPanel, 1000);
    } else {
        m_featuredPanel->setVisible(true);
        if (hooks.reload)
            hooks.reload(m_featuredPanel);
        // Undoes what excellentLayerReturn turned off when the panel was last closed.
        m_featuredPanel->setTouchEnabled(true);
    }
    showOut(nullptr);
}

// --- returns ---

void CoverMenuLayer::onInfoReturn(InfoLayer* page)
{
    m_busy = false;
    if (!page)
        return;
    // The page stays until its exit animation ends; only then does the menu come back in.
    page->runShowOut(0, [this, page] {
        page->removeFromParent();
        // The page may be destroyed by now, so its pointer is only compared. The test keeps the
        // member if it already points to another page.
        if (m_infoLayer == page)
            m_infoLayer = nullptr;
        showIn(nullptr);
    });
}

void CoverMenuLayer::submitLayerReturn(SubmitLayer* panel)
{
    m_busy = false;
    // Removed at once, with no exit animation, so the menu can return immediately.
    if (panel)
        panel->removeFromParent();
    if (m_submitLayer == panel)
        m_submitLayer = nullptr;
    playTitleMusic();
    showIn(nullptr);
}

void CoverMenuLayer::excellentLayerReturn(ExcellentVideoLayer*)
{
    if (m_featuredPanel) {
        // Hidden rather than removed, so that openFeaturedPanel can reuse it.
        m_featuredPanel->setVisible(false);
        m_featuredPanel->setTouchEnabled(false);
    }
    playTitleMusic();
    showIn(nullptr);
}

// Both arguments are ignored: the music returns whatever the player reports.
void CoverMenuLayer::onVideoPlayFinished(const char*, bool) { playTitleMusic(); }

// --- the QR-code share ---

void CoverMenuLayer::onCommShareSuccess()
{
    Analyse::shared()->finishShareChannel("游戏二维码", "微信朋友圈");
    QMMessageBox("分享成功", QMStringFromFormat("已经分享到%s", "微信朋友圈"));
    // Released once the result is handled, so later shares started elsewhere are not reported to
    // this menu.
    QMShare::shared()->setshareDelegate(nullptr);
}

void CoverMenuLayer::onCommShareFail()
{
    QMMessageBox("分享失败", "分享失败，请再次分享");
    QMShare::shared()->setshareDelegate(nullptr);
}

// The player chose to cancel, so no message is shown.
void CoverMenuLayer::onCommShareCancel() { QMShare::shared()->setshareDelegate(nullptr); }
