/*
 * Builds the top bar of the main screen and runs the popups that open from it. init fills a
 * container with buttons and tabs, and onClick sorts taps by tag, sending them to the event
 * function or to the shelf. update polls Player and MissionManager to refresh the pill count and
 * the badge. Popups come from factories keyed by tag: addPopup shows them above a touch blocker,
 * their buttons come back through onPopupEvent, and removePopup closes them and then runs a
 * callback. Notifications observed between onEnter and onExit drive the download popup until a
 * finished update replaces the scene.
 */
#include "screens/main/MainMenuLayer.h"

#include "screens/popups/CustomModeLayer.h"
#include "screens/popups/DownloadProgesssLayer.h"
#include "screens/popups/MissionListLayer.h"
#include "screens/popups/PackUpdateErrorLayer.h"
#include "screens/popups/PackUpdateLayer.h"
#include "screens/popups/QuestionLibraryLayer.h"

#include "screens/main/MainMenuPopup.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/ChannelsLayer.h"
#include "screens/main/MainLayer.h"
#include "screens/main/MainScene.h"

#include "ui/CallLambda.h"
#include "framework/QMSound.h"
#include "ui/RadioMenu.h"
#include "ui/SimpleScrollView.h"
#include "ui/TouchForbiddenLayer.h"
#include "ui/UiRollNum.h"

#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/MissionManager.h"
#include "game/Player.h"
#include "game/UpdateManager.h"

#include "framework/QMFunctions.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Integer.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

using namespace engine;

namespace {
// A popup of the given class, its buttons reported to the bar under its tag.
template <class Popup>
MainMenuLayer::PopupFactory popupOf(int tag)
{
    // The tag is fixed when the factory is made, the host when it is called. Popup classes have
    // their own EventType enums, so the event is cast to int and onPopupEvent reads it together
    // with the tag. If create fails, null is returned and addPopup backs out.
    return [tag](MainMenuLayer* host) -> Node* {
        Popup* popup = Popup::create();
        if (popup)
            popup->setEventFunction(
                [host, tag](Ref*, typename Popup::EventType event) { host->onPopupEvent(tag, static_cast<int>(event)); });
        return popup;
    };
}

// The table is a local static, built on the first call, so it does not depend on the order in
// which globals are initialised.
const std::map<int, MainMenuLayer::PopupFactory>& gamePopups()
{
    static const std::map<int, MainMenuLayer::PopupFactory> factories = {
        {MainMenuLayer::kPackUpdateTag, popupOf<PackUpdateLayer>(MainMenuLayer::kPackUpdateTag)},
        {MainMenuLayer::kPackUpdateErrorTag, popupOf<PackUpdateErrorLayer>(MainMenuLayer::kPackUpdateErrorTag)},
        {MainMenuLayer::kDownloadProgressTag, popupOf<DownloadProgesssLayer>(MainMenuLayer::kDownloadProgressTag)},
        {MainMenuLayer::kMissionListTag, popupOf<MissionListLayer>(MainMenuLayer::kMissionListTag)},
        {MainMenuLayer::kCustomModeTag, popupOf<CustomModeLayer>(MainMenuLayer::kCustomModeTag)},
        {MainMenuLayer::kQuestionLibraryTag, popupOf<QuestionLibraryLayer>(MainMenuLayer::kQuestionLibraryTag)},
    };
    return factories;
}

// Replacements are shared by all bars and can be registered before one exists, for the same reason
// as above: the map comes to life on first use.
std::map<int, MainMenuLayer::PopupFactory>& replacedPopups()
{
    static std::map<int, MainMenuLayer::PopupFactory> factories;
    return factories;
}

// A replacement wins over the built-in factory, and an unknown tag gives null. The pointer leads
// into a map entry, so it stays valid until setPopupFactory erases that entry.
const MainMenuLayer::PopupFactory* popupFactory(int tag)
{
    if (auto replaced = replacedPopups().find(tag); replaced != replacedPopups().end())
        return &replaced->second;
    auto own = gamePopups().find(tag);
    return own != gamePopups().end() ? &own->second : nullptr;
}

float buttonWidth(ControlButton* button) { return button ? button->getContentSize().width : 0; }
} // namespace

// An empty factory drops the replacement and brings the built-in popup back. The change counts
// from the next addPopup; a popup already on screen is left as it is.
void MainMenuLayer::setPopupFactory(int tag, PopupFactory factory)
{
    if (factory)
        replacedPopups()[tag] = std::move(factory);
    else
        replacedPopups().erase(tag);
}

MainMenuLayer* MainMenuLayer::create() { return createAutoreleased<MainMenuLayer>(); }

// Needs m_container to exist. A missing background picture gives null, which makes init fail,
// while a missing icon merely leaves the button plain.
ControlButton* MainMenuLayer::makeButton(int tag, const char* picture, const char* icon)
{
    Scale9Sprite* background = Scale9Sprite::create(picture);
    if (!background)
        return nullptr;
    Size size = background->getContentSize();
    ControlButton* button = ControlButton::create(background);
    if (!button)
        return nullptr;
    // The size is taken from the picture and set explicitly, so the button starts out as large as
    // its art.
    button->setPreferredSize(size);
    button->setTag(tag);
    button->addHandlerForControlEvents([this](Ref* sender, Control::EventType) { onClick(sender); },
                                       Control::TouchUpInside);
    if (icon) {
        if (Sprite* iconSprite = Sprite::create(icon)) {
            iconSprite->setPosition(Point(size.width / 2, size.height / 2));
            button->addChild(iconSprite, 1);
        }
    }
    // Hanging the button under the container makes it move and fade with showIn and showOut; the
    // map entry is what getButton looks up later.
    m_container->addChild(button, 1);
    m_buttons[tag] = button;
    return button;
}

bool MainMenuLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    setContentSize(win);

    // With cascading opacity one fade on the container fades its children too. The version label
    // below is added to the layer itself and so takes no part in the slide and fade.
    m_container = Node::create();
    m_container->setCascadeOpacityEnabled(true);
    m_container->setPosition(Point::ZERO);
    addChild(m_container);

    char version[64];
    std::snprintf(version, sizeof version, "V%s", QMGetCurrentVersion());
    if (LabelTTF* label = LabelTTF::create(version, "Arial", 24)) {
        label->setColor(Color3B(0, 0, 0));
        Size s = label->getContentSize();
        // Positions are centres, so half the label's size is added back. A label 60 wide and 28
        // high in a window 960 wide gets x = 960 - (30 + 10) = 920 and y = 14: its right edge is
        // 10 from the border and its bottom touches the lower one.
        label->setPosition(Point(win.width - (s.width / 2 + 10), s.height / 2));
        addChild(label);
    }

    m_navigationBar = Sprite::create("res/image/img_navigate_bar.png");
    if (!m_navigationBar)
        return false;
    float barHeight = m_navigationBar->getContentSize().height;
    m_navigationBar->setPosition(Point(win.width / 2, win.height - barHeight / 2));
    m_container->addChild(m_navigationBar);

    ControlButton* back = makeButton(kBackTag, "res/image/spring/img_button_spring.png",
                                     "res/image/spring/img_back_spring.png");
    ControlButton* mission = makeButton(kMissionTag, "res/image/img_gallipot.png", nullptr);
    ControlButton* pill = makeButton(kPillTag, "res/image/img_button_2.png", nullptr);
    ControlButton* friends = makeButton(kFriendsTag, "res/image/spring/img_button_spring.png",
                                        "res/image/spring/img_face_spring.png");
    ControlButton* memory = makeButton(kMemoryTag, "res/image/spring/img_button_spring.png",
                                       "res/image/spring/img_movie_spring.png");
    // These five are placed and used without further tests below, so one missing button stops
    // init.
    if (!back || !mission || !pill || !friends || !memory)
        return false;

    back->setPosition(Point(75, win.height - 75));

    if (Sprite* badge = Sprite::create("res/image/img_gallipot_badge.png")) {
        badge->setPosition(Point(100, 100));
        mission->addChild(badge, 2);
        m_badgeLabel = LabelTTF::create("0", "Arial", 30);
        if (m_badgeLabel) {
            m_badgeLabel->setColor(Color3B(255, 255, 0));
            Size b = badge->getContentSize();
            m_badgeLabel->setPosition(Point(b.width / 2, b.height / 2 + 2));
            badge->addChild(m_badgeLabel);
        }
    }

    // Anchored at its left edge, the pill button grows to the right when setPillNum widens it, and
    // the gap to the mission button stays the same.
    pill->setAnchorPoint(Point(0, 0.5f));
    m_pillIcon = Sprite::create("res/image/img_pill_purchase.png");
    if (!m_pillIcon)
        return false;
    m_pillIcon->setPosition(Point(50, pill->getContentSize().height / 2));
    pill->addChild(m_pillIcon, 1);
    // Comes after the button and its icon because the number is measured against both.
    createPillNum(0);

    friends->setAnchorPoint(Point(1, 0.5f));
    // The anchor is the right edge, so half the width is added to keep the centre 75 from the
    // border, mirroring the back button. With a width of 100 the right edge lies at win.width - 25
    // and the centre at win.width - 75.
    friends->setPosition(Point(win.width - 75 + buttonWidth(friends) / 2, win.height - 75));
    memory->setAnchorPoint(Point(1, 0.5f));
    memory->setPosition(friends->getPosition() - Point(kButtonGap + buttonWidth(friends), 0));
    const std::pair<ControlButton*, const char*> tips[] = {{friends, "res/image/tip_share_friend.png"},
                                                          {memory, "res/image/tip_share_memory.png"}};
    for (const auto& [button, file] : tips) {
        if (Sprite* tip = Sprite::create(file)) {
            Size s = button->getContentSize();
            tip->setPosition(Point(s.width / 2 - 5, -s.height / 81));
            button->addChild(tip, 25);
        }
    }

    // The tabs.
    std::vector<MenuItem*> items;
    for (int i = 0; i < kTabCount; ++i) {
        char normal[96];
        char selected[96];
        std::snprintf(normal, sizeof normal, "res/image/spring/btn_channel_tag_%d_sel_spring.png", i);
        std::snprintf(selected, sizeof selected, "res/image/spring/btn_channel_tag_%d_nor_spring.png", i);
        MenuItemImage* item = MenuItemImage::create(normal, selected, this, menu_selector(MainMenuLayer::onClick));
        if (!item)
            return false;
        item->setScale(0.8f);
        // onClick gets the tab index back by subtracting kTabTagBase, so these tags must stay one
        // unbroken run that no button tag falls into.
        item->setTag(kTabTagBase + i);
        items.push_back(item);
    }
    m_tabs = RadioMenu::createWithItems(items);
    if (!m_tabs)
        return false;
    // No tap has happened yet, so the menu is told which item is current and the item is switched
    // to its selected look separately. Index 1 needs at least two tabs.
    m_tabs->setSelectedItem_(items[1]);
    items[1]->selected();
    m_tabs->alignItemsHorizontallyWithPadding(15);
    m_tabs->setPosition(Point(m_navigationBar->getPositionX(), win.height - barHeight - 35));
    m_container->addChild(m_tabs, 1);

    // Placed once every button exists.
    mission->setPosition(back->getPosition() + Point(kButtonGap + buttonWidth(back), 0));
    // The mission position is a centre and the pill position a left edge, so adding the full
    // mission width would leave half of it as extra space; the 60 pulls the pill button back to
    // the left.
    pill->setPosition(mission->getPosition() + Point(kButtonGap + buttonWidth(mission), 0) - Point(60, 0));

    MissionManager* missions = MissionManager::getInstance();
    // Logs the mission entry when at least one of the three tasks is still open. Unlike the badge
    // count in updateUI, the praise task is tested here without looking at the review switch.
    if (missions->getRemondedNum() <= 9 || missions->getTutorialVideoNum() <= 0 || missions->getPraiseNum() <= 0)
        Analysis::home_show_mission();

    scheduleUpdate();
    return true;
}

void MainMenuLayer::onEnter()
{
    // Registration is tied to being on stage and undone in onExit, name by name, so the centre
    // does not call a bar that has left. Notifications sent in between are missed. A name added
    // here needs its match there.
    Layer::onEnter();
    NotificationCenter* centre = NotificationCenter::getInstance();
    centre->addObserver(this, callfuncO_selector(MainMenuLayer::onUpdateResourcesSuccess), "UpdateResourcesSuccess");
    centre->addObserver(this, callfuncO_selector(MainMenuLayer::onUpdateResourcesError), "UpdateResourcesError");
    centre->addObserver(this, callfuncO_selector(MainMenuLayer::onUpdateResourcesProgress), "UpdateResourcesProgress");
    centre->addObserver(this, callfuncO_selector(MainMenuLayer::onUncompressResourcesProgress),
                        "UncompressResourcesProgress");
}

void MainMenuLayer::onExit()
{
    NotificationCenter::getInstance()->removeObserver(this, "UpdateResourcesSuccess");
    NotificationCenter::getInstance()->removeObserver(this, "UpdateResourcesError");
    NotificationCenter::getInstance()->removeObserver(this, "UpdateResourcesProgress");
    NotificationCenter::getInstance()->removeObserver(this, "UncompressResourcesProgress");
    Layer::onExit();
}

// The payload selects the step: 1 means the update prompt is reported, 2 means the new cards are
// in place. Other numbers and other object types are ignored.
void MainMenuLayer::onUpdateResourcesSuccess(Ref* value)
{
    auto* number = dynamic_cast<Integer*>(value);
    if (!number)
        return;
    if (number->getValue() == 1) {
        Analyse::shared()->promptUpdateCards();
        Analysis::home_show_update_card_prompt();
    } else if (number->getValue() == 2) {
        Analyse::shared()->finishUpdateCards();
        MissionManager::getInstance()->addUpdatedCardNum(1);
        MissionManager::getInstance()->save();
        removePopup(kDownloadProgressTag, nullptr);
        // Cleared before the reload because the next main screen's showIn asks for this flag and
        // would offer the same update again. The reload stays last since it replaces the scene
        // this bar belongs to.
        UpdateManager::getInstance()->setHasNewResourcesVersion(false);
        reloadCardPackData();
    }
}

void MainMenuLayer::onUpdateResourcesError(Ref*)
{
    // The error popup waits for the close callback because both popups use the same blocker tag.
    // Opened earlier, it would find the old blocker, add none, and then lose it when the download
    // popup finished closing. If no download popup is open, the callback does not run and no error
    // is shown.
    removePopup(kDownloadProgressTag, [this] { addPackUpdateErrorLayer(); });
}

void MainMenuLayer::onUpdateResourcesProgress(Ref* value)
{
    // Looked up by tag on each notification, as the player may have closed the popup in the
    // meantime; the progress is then dropped.
    auto* progress = dynamic_cast<DownloadProgesssLayer*>(getChildByTag(kDownloadProgressTag));
    auto* number = dynamic_cast<Integer*>(value);
    if (!progress || !number)
        return;
    const int percent = number->getValue();
    progress->setText(QMStringFromFormat("题卡更新中...%2d%%", percent));
    progress->setPercent(static_cast<float>(percent));
    // The popup stays hidden at 0 and appears from 1 percent on.
    progress->setVisible(percent > 0);
}

void MainMenuLayer::onUncompressResourcesProgress(Ref* value)
{
    auto* progress = dynamic_cast<DownloadProgesssLayer*>(getChildByTag(kDownloadProgressTag));
    auto* number = dynamic_cast<Integer*>(value);
    if (!progress || !number)
        return;
    progress->setText(QMStringFromFormat("一大波题卡正在接近...%2d%%", number->getValue()));
    progress->setPercent(static_cast<float>(number->getValue()));
    // The close button is what leads to UpdateManager's cancel, so hiding it takes that way out
    // once unpacking has begun.
    progress->hideCloseButton();
}

void MainMenuLayer::reloadCardPackData()
{
    // The player data is reloaded and saved before the new scene is created, so that scene is
    // built from the new decks. If it cannot be created, the current scene stays up with the data
    // already changed.
    Player::shared()->reloadNewChannelsData();
    Player::shared()->save();
    if (MainScene* scene = MainScene::createWithMainLayer())
        Director::getInstance()->replaceScene(scene);
}

void MainMenuLayer::onPopupEvent(int tag, int event)
{
    // The progress popup goes up before the download starts, so that even early notifications find
    // it by its tag.
    auto startDownload = [this] {
        addDownloadProgressLayer();
        UpdateManager::getInstance()->startUpdateRemoteResources();
    };
    // Word entry's back and done put the card back on the main screen.
    auto showCardAgain = [](bool close) {
        // The running scene may be of another kind by the time the popup has closed; the cast then
        // gives null and nothing happens.
        auto* scene = dynamic_cast<MainScene*>(Director::getInstance()->getRunningScene());
        MainLayer* main = scene ? scene->getMainLayer() : nullptr;
        if (!main)
            return;
        main->showCardLayerAgain();
        if (close)
            main->removePackEntranceLayer(nullptr);
    };
    // The same event number means different things for different popups, so the tag is decided
    // first. Numbers without a branch are ignored.
    switch (tag) {
    case kPackUpdateTag:
        if (event == 0)
            removePopup(tag, nullptr);
        else if (event == 1)
            removePopup(tag, [startDownload] {
                // Runs after the prompt is gone, so the progress popup opens with a blocker of its
                // own.
                Analyse::shared()->startUpdateCards();
                Analysis::home_click_update_card_prompt();
                startDownload();
            });
        return;
    case kPackUpdateErrorTag:
        if (event == 0)
            removePopup(tag, nullptr);
        else if (event == 1)
            removePopup(tag, startDownload);
        return;
    case kDownloadProgressTag:
        if (event == 0) {
            // Closing is started first. An error notification that arrives while the popup is
            // still closing is stopped by m_closingPopups, so cancelling does not bring up the
            // error popup during that time.
            removePopup(tag, nullptr);
            UpdateManager::getInstance()->cancel();
        }
        return;
    case kMissionListTag:
    case kQuestionLibraryTag:
        if (event == 0)
            removePopup(tag, nullptr);
        return;
    case kCustomModeTag:
        // 0 and 1 both close the word entry and bring the card back; 1 then removes the card as
        // well. 2 leaves the word entry open and puts the question library above it.
        if (event == 0 || event == 1)
            removePopup(tag, [showCardAgain, event] { showCardAgain(event == 1); });
        else if (event == 2)
            addQuestionLibraryLayer();
        return;
    default:
        return;
    }
}

void MainMenuLayer::update(float) { updateUI(); }

void MainMenuLayer::updateUI()
{
    // Values are polled, so whoever changes pills or missions does not have to tell the bar.
    setPillNum(Player::shared()->getPills());
    MissionManager* missions = MissionManager::getInstance();
    // Counts the tasks still open, from 0 to 3. With no tutorial video seen, the review switch off
    // and getRemondedNum at 4, the badge shows 2.
    int count = 0;
    if (missions->getTutorialVideoNum() <= 0)
        ++count;
    if (Player::shared()->getReviewSwitch() && missions->getPraiseNum() <= 0)
        ++count;
    if (missions->getRemondedNum() < 10)
        ++count;
    if (m_badgeLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        // This runs each frame, and setting a label's text redraws its texture, so equal text is
        // skipped.
        if (m_badgeLabel->getString() != text)
            m_badgeLabel->setString(text);
    }
}

void MainMenuLayer::createPillNum(int n)
{
    // A rebuild drops the previous number first, so two of them never lie on top of each other.
    if (m_pillNum) {
        m_pillNum->removeFromParentAndCleanup(true);
        m_pillNum = nullptr;
    }
    ControlButton* pill = getButton(kPillTag);
    m_pillNum = UiRollNum::create();
    if (!m_pillNum || !pill)
        return;
    m_pillNum->setAlignment(EAlignmentLeft);
    m_pillNum->setStyle(0);
    m_pillNum->setnumPosition(Point(m_pillIcon->getPositionX() + m_pillIcon->getContentSize().width / 2 - 5,
                                    pill->getContentSize().height / 2 - 13));
    setPillNum(n);
    m_pillIcon->addChild(m_pillNum);
}

void MainMenuLayer::setPillNum(int n)
{
    ControlButton* pill = getButton(kPillTag);
    if (!m_pillNum || !pill)
        return;
    // A new number can already report n, for example 0, without having built any digits; the
    // second test makes sure it gets drawn.
    if (m_pillNum->getNumber() != n || m_pillNum->getDigits().empty())
        m_pillNum->setNumber(n);
    float height = pill->getBackgroundSprite() ? pill->getBackgroundSprite()->getContentSize().height
                                               : pill->getContentSize().height;
    // The button is stretched to fit its content: with an icon 40.5 wide and digits 60 wide,
    // floor(70.5) + 60 gives 130. The height is taken from the background, so it does not change
    // with the number.
    float width = std::floor(m_pillIcon->getContentSize().width + 30) + m_pillNum->getRollNumWidth();
    Size size(width, height);
    // Resizing lays the button out again, so it is done just when a side has changed.
    if (pill->getPreferredSize().width != size.width || pill->getPreferredSize().height != size.height)
        pill->setPreferredSize(size);
}

// Ignores the float argument; the slide and the fade take 0.2 seconds. The container starts one
// bar height too high and transparent, then settles at zero.
void MainMenuLayer::showIn(float, std::function<void()> completion)
{
    setVisible(true);
    float barHeight = m_navigationBar->getContentSize().height;
    // Stops a showOut still under way, which would otherwise pull the bar up again. The completion
    // of the stopped sequence is dropped with it.
    m_container->stopAllActions();
    m_container->setPosition(Point(0, barHeight));
    m_container->setOpacity(0);
    m_container->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.2f, Point::ZERO), FadeTo::create(0.2f, 255)),
        CallLambda::create([this, completion = std::move(completion)] {
            if (completion)
                completion();
            UserDefault* defaults = UserDefault::getInstance();
            char key[64];
            std::snprintf(key, sizeof key, "UserAgreementVersion-%d", 1);
            // The agreement is shown once per key, and the key is stored just after the file was
            // read, so a failed read leads to another try at the next showIn. Raising the number
            // in the key shows the agreement again to everyone. The update prompt sits in the
            // other branch, so the two do not appear in the same pass.
            if (!defaults->getBoolForKey(key, false)) {
                std::vector<unsigned char> bytes;
                if (FileUtils::getInstance()->getFileData("res/documents/agreement.txt", bytes)) {
                    std::string text(bytes.begin(), bytes.end());
                    QMMessageBox("用户协议", text.c_str());
                    defaults->setBoolForKey(key, true);
                    defaults->flush();
                }
            } else if (QMIsUsingWifi() && UpdateManager::getInstance()->hasNewResourcesVersion()) {
                addPackUpdateLayer();
            }
        })));
    // Does not wait for the animation, so the mark fades in together with its button.
    isNeedClickFace();
}

void MainMenuLayer::showOut(float, std::function<void()> completion)
{
    float barHeight = m_navigationBar->getContentSize().height;
    m_container->stopAllActions();
    // The fade ends after 0.2 seconds and the move after 0.3; the completion waits for the longer
    // one. The target is 100 higher than where showIn starts, which is why showIn sets its own
    // start position.
    m_container->runAction(
        Sequence::create(Spawn::create(MoveTo::create(0.3f, Point(0, barHeight + 100)), FadeTo::create(0.2f, 0)),
                         CallLambda::create(std::move(completion))));
}

// Returns no answer despite its name: it brings the mark on the friends button in line with the
// player's flag. Finding the mark by tag keeps repeated calls from stacking a second one.
void MainMenuLayer::isNeedClickFace()
{
    ControlButton* friends = getButton(kFriendsTag);
    if (!friends)
        return;
    Node* mark = friends->getChildByTag(kFaceNewTag);
    if (Player::shared()->getNeedClickFace()) {
        if (!mark) {
            if (Sprite* face = Sprite::create("res/image/face_new.png")) {
                Size s = friends->getPreferredSize();
                face->setPosition(Point(s.width - 16, s.height - 16));
                friends->addChild(face, 1, kFaceNewTag);
            }
        }
    } else if (mark) {
        mark->removeFromParentAndCleanup(true);
    }
}

void MainMenuLayer::setTouchEnabled(bool enabled)
{
    // Buttons and tabs take touches on their own, so switching the layer alone would leave them
    // active under a popup. The null tests allow a call before init has built them.
    Layer::setTouchEnabled(enabled);
    for (int tag : {kBackTag, kMissionTag, kPillTag, kMemoryTag, kFriendsTag})
        if (ControlButton* button = getButton(tag))
            button->setEnabled(enabled);
    if (m_tabs)
        m_tabs->setTouchEnabled(enabled);
}

ControlButton* MainMenuLayer::getButton(int tag) const
{
    auto it = m_buttons.find(tag);
    return it == m_buttons.end() ? nullptr : it->second;
}

void MainMenuLayer::raise(Ref* sender, EventType event)
{
    if (m_eventFunction)
        m_eventFunction(sender, event);
}

void MainMenuLayer::onClick(Ref* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;
    QMSound::shared()->playEffect("res/sound/Button.mp3");
    int tag = node->getTag();
    switch (tag) {
    case kBackTag:
        // The event goes out before the log call in these branches, so the listener reacts first,
        // and for missions and pills before the popup opens.
        raise(sender, BackToCover);
        Analysis::home_click_back_cover();
        return;
    case kMissionTag:
        raise(sender, Missions);
        Analysis::home_click_mission();
        addMissionListLayer();
        return;
    case kPillTag:
        raise(sender, Pills);
        Analysis::home_click_pills();
        // Pills and missions open the same list; a second tap while it is up is stopped by
        // addPopup.
        addMissionListLayer();
        return;
    case kFriendsTag:
        raise(sender, FriendsStage);
        Analysis::home_click_unchained_people();
        return;
    case kMemoryTag:
        raise(sender, VideoMemories);
        Analysis::home_click_video_memoirs();
        return;
    default:
        break;
    }
    // What remains should be a tab. The range test keeps an unknown tag from being turned into an
    // index the shelf does not have.
    if (tag < kTabTagBase || tag >= kTabTagBase + kTabCount)
        return;
    if (m_shelf) {
        // The shelf is updated first because the scroll view then reloads and moves to the first
        // pack, and which pack that is depends on the chosen tab.
        m_shelf->updateTargetDict(tag - kTabTagBase);
        m_shelf->updatePackState(0.15f);
    }
    if (m_scrollView) {
        m_scrollView->reload();
        if (m_shelf) {
            if (ChannelPackNode* first = m_shelf->getFirstPackNode())
                m_scrollView->focusOnContainerPoint(first->getDefaultPoint(), 0.25f);
        }
    }
}

// Popups. Their classes live elsewhere; the bar keeps the blocker, the tags
// and its own touches.
void MainMenuLayer::addPopup(int tag)
{
    // A popup that is still closing is a child too, so a request for the same tag is ignored until
    // it has been removed.
    if (getChildByTag(tag))
        return;
    const PopupFactory* factory = popupFactory(tag);
    if (!factory)
        return;
    // The library opens above the word entry. Its own blocker tag lets it close without taking
    // away the blocker the word entry still needs.
    int forbiddenTag = tag == kQuestionLibraryTag ? kLibraryForbiddenTag : kForbiddenTag;
    TouchForbiddenLayer* addedBlocker = nullptr;
    // An existing blocker is shared; addedBlocker stays null then, so a failure below does not
    // remove a blocker another popup relies on.
    if (!getChildByTag(forbiddenTag)) {
        if (TouchForbiddenLayer* blocker = TouchForbiddenLayer::create()) {
            blocker->setDelegate(this);
            addChild(blocker, 0, forbiddenTag);
            addedBlocker = blocker;
        }
    }
    Node* popup = (*factory)(this);
    // The cast also turns a null popup into null, so a failed factory and an object of the wrong
    // class end in the same exit.
    auto* shown = dynamic_cast<MainMenuPopup*>(popup);
    if (!shown) {
        // Nothing to close it later: leave the bar and the screen usable.
        if (addedBlocker)
            addedBlocker->removeFromParentAndCleanup(true);
        return;
    }
    popup->setTag(tag);
    // Blocker and popup have the same z, so the order of adding decides: the blocker went in first
    // and lies underneath.
    addChild(popup, 0);
    if (tag == kPackUpdateTag || tag == kPackUpdateErrorTag || tag == kDownloadProgressTag || tag == kMissionListTag)
        setTouchEnabled(false);
    // The error and download popups give the bar its touches back once they are shown. The update
    // prompt and the mission list keep them off until they close.
    const bool touchesBack = tag == kPackUpdateErrorTag || tag == kDownloadProgressTag;
    shown->showIn([this, touchesBack] {
        if (touchesBack)
            setTouchEnabled(true);
    });
}

void MainMenuLayer::removePopup(int tag, std::function<void()> c)
{
    Node* popup = getChildByTag(tag);
    // The second test stops a double tap from starting the closing animation twice. In both cases
    // the callback is dropped, so callers cannot count on it running.
    if (!popup || m_closingPopups.count(tag))
        return;
    if (tag != kQuestionLibraryTag)
        setTouchEnabled(false);
    int forbiddenTag = tag == kQuestionLibraryTag ? kLibraryForbiddenTag : kForbiddenTag;
    auto closed = [this, tag, forbiddenTag, c = std::move(c)] {
        // Removing the popup may free this very function: keep what it needs.
        MainMenuLayer* const self = this;
        const int popupTag = tag;
        const int blockerTag = forbiddenTag;
        const std::function<void()> done = c;
        // If the tag stayed in the set, the next popup with this tag could not be closed.
        self->m_closingPopups.erase(popupTag);
        self->removeChildByTag(popupTag, true);
        self->removeChildByTag(blockerTag, true);
        // The mission list gets its touches back before the callback, the three update popups
        // after it. A callback that opens the progress popup, which switches touches off, is
        // therefore followed by switching them on again.
        if (popupTag == kMissionListTag)
            self->setTouchEnabled(true);
        if (done)
            done();
        if (popupTag == kPackUpdateTag || popupTag == kPackUpdateErrorTag || popupTag == kDownloadProgressTag)
            self->setTouchEnabled(true);
    };
    auto* shown = dynamic_cast<MainMenuPopup*>(popup);
    // A child without closing animation is removed on the spot, callback included.
    if (!shown) {
        closed();
        return;
    }
    // Marked before showOut, since a popup that finishes at once would erase the tag first and the
    // insert would then leave it behind for good.
    m_closingPopups.insert(tag);
    shown->showOut(std::move(closed));
}

// These openers go through addPopup, so calling one while its popup is up has no effect.
void MainMenuLayer::addMissionListLayer() { addPopup(kMissionListTag); }
void MainMenuLayer::addPackUpdateLayer() { addPopup(kPackUpdateTag); }
void MainMenuLayer::addPackUpdateErrorLayer() { addPopup(kPackUpdateErrorTag); }
void MainMenuLayer::addDownloadProgressLayer() { addPopup(kDownloadProgressTag); }
void MainMenuLayer::addCustomModeLayer() { addPopup(kCustomModeTag); }
void MainMenuLayer::addQuestionLibraryLayer() { addPopup(kQuestionLibraryTag); }

bool MainMenuLayer::onTouchBegan(Touch* touch)
{
    // The download popups close on a touch outside their panel.
    for (int tag : {kPackUpdateErrorTag, kPackUpdateTag})
        if (auto* popup = dynamic_cast<MainMenuPopup*>(getChildByTag(tag)))
            popup->onTouchBegan(touch);
    // Claims the touch whether or not a popup was there to receive it.
    return true;
}
