/*
 * Runs the main screen and the way from deck to round and back. A tapped deck arrives at
 * onChannelsPackClicked and opens in the card layer, where playChannel starts its round; the round
 * ends in onPlayReturn or, by way of the result screen, in onPlayComplished, and showIn brings
 * back the shelf and menu. Touches go off during these changes and come back in the closing
 * callbacks. The members for the card, play and result layers record what is open, and m_roundLeft
 * lets late callbacks see that the round is over.
 */
#include "screens/main/MainLayer.h"

#include "screens/main/CameraHelper.h"
#include "screens/main/ChannelPackNode.h"
#include "screens/main/ChannelsLayer.h"
#include "screens/front/ExitLayer.h"
#include "screens/front/MainBackgroundLayer.h"
#include "screens/main/MainScene.h"
#include "screens/popups/DebugMenuLayer.h"
#include "screens/stage/FriendsScene.h"
#include "screens/main/PackEntrance.h"
#include "screens/main/PackEntranceLayer.h"
#include "screens/videos/MemoryLayer.h"

#include "round/PlayLayer.h"
#include "round/result/ResultLayer.h"

#include "video/NKSystemVideoPlayer.h"

#include "ui/CallLambda.h"
#include "ui/GuideLayer.h"
#include "framework/QMSound.h"
#include "ui/QMTouchableSpriteSimple.h"
#include "ui/SimpleScrollView.h"

#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/Card.h"
#include "game/MissionManager.h"
#include "game/Player.h"
#include "game/TQAd.h"
#include "game/TimeManager.h"
#include "game/UpdateManager.h"

#include "framework/QMFunctions.h"
#include "framework/QMMessageManager.h"
#include "framework/QMNotification.h"
#include "framework/QMUmeng.h"
#include "framework/QMVideoAdDM.h"

#include "utils/Md5Helper.h"

#include "engine/actions/Eases.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/OrbitCamera.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

using namespace engine;

namespace {
// Created on the first call, so hooks can be registered before a main layer exists, even during
// static initialisation.
std::map<int, MainLayer::ScreenHook>& menuEventHooks()
{
    static std::map<int, MainLayer::ScreenHook> hooks;
    return hooks;
}

// The video-ad placement id; the bridge does nothing on this platform.
constexpr const char* kVideoAdId = "";

void consumeVideoAdPoints()
{
    QMVideoAdDM::shared()->setID(kVideoAdId);
    QMVideoAdDM::shared()->consumeAllPoints();
}

// Both strings must end together: "on" equals "ON", but against "one" the loop stops at the end of
// "on" and the last comparison fails. The casts matter because tolower is undefined for negative
// char values.
bool equalsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The flag given to f tells the two stores apart: true for a card from the dictionary, false for
// one of the player's own decks.
template <typename F> void forEachDeckCard(ChannelsLayer* shelf, F f, bool withCustom)
{
    if (Dictionary* dict = shelf->getDictionary())
        for (const Dictionary::Entry& entry : *dict)
            if (auto* pack = dynamic_cast<ChannelPackNode*>(entry.object))
                f(pack, true);
    if (!withCustom)
        return;
    if (Array* custom = shelf->getCustomPacks())
        for (std::size_t i = 0; i < custom->count(); ++i)
            if (auto* pack = custom->at<ChannelPackNode>(i))
                f(pack, false);
}
} // namespace

// A second hook for the same event replaces the first. Events that onMainMenuLayerEvent handles
// itself never reach their hook.
void MainLayer::setMenuEventHook(MainMenuLayer::EventType event, ScreenHook hook)
{
    menuEventHooks()[event] = std::move(hook);
}

void MainLayer::registerWithMainScene()
{
    MainScene::setMainLayerFactory([](Scene* scene) -> MainLayer* {
        MainLayer* layer = MainLayer::create();
        if (layer)
            scene->addChild(layer);
        return layer;
    });
}

MainLayer* MainLayer::create() { return createAutoreleased<MainLayer>(); }

MainLayer::~MainLayer()
{
    // The player outlives this screen: it must not call a screen that is gone.
    if (NKSystemVideoPlayer::shared()->getDelegate() == this)
        NKSystemVideoPlayer::shared()->setDelegate(nullptr);
}

bool MainLayer::init()
{
    if (!Layer::init())
        return false;
    m_dragState = 0;
    scheduleOnce(schedule_selector(MainLayer::onUmengConfigUpdated), 2.0f);

    TQAd::shared();
    // The video player keeps a plain pointer to this layer, which is why the destructor takes it
    // back.
    NKSystemVideoPlayer::shared()->setDelegate(this);

    Size win = Director::getInstance()->getWinSize();
    m_background = MainBackgroundLayer::create();
    if (!m_background)
        return false;
    addChild(m_background, 0);

    m_scrollView = SimpleScrollView::create(win, nullptr);
    if (!m_scrollView)
        return false;
    m_scrollView->setTouchPriority(4);
    m_scrollView->setDirection(SScrollViewDirectionHorizontal);
    m_scrollView->setDelegate(this);
    addChild(m_scrollView, 0);

    m_shelfYOffset = kShelfYOffset;
    m_shelf = ChannelsLayer::create();
    if (!m_shelf)
        return false;
    m_shelf->setDelegate(this);
    // Stays hidden until runShowIn makes it visible.
    m_shelf->setVisible(false);
    placeShelf();
    m_scrollView->setContainer(m_shelf);

    m_menu = MainMenuLayer::create();
    if (!m_menu)
        return false;
    m_menu->setEventFunction([this](Ref* sender, MainMenuLayer::EventType event) { onMainMenuLayerEvent(sender, event); });
    addChild(m_menu, 0);
    m_menu->setVisible(false);
    m_menu->setScrollView(m_scrollView);
    m_menu->setChannelsLayer(m_shelf);

    // The mask lies between the shelf and an opened card. It starts clear, hidden and deaf to
    // touches; showMask and hideMask fade it, and a tap on it closes the card.
    m_mask = QMTouchableSpriteSimple::touchableLayerWithSize(win, 2, this,
                                                             qmtouch_selector(MainLayer::onEntranceMaskClicked));
    if (!m_mask)
        return false;
    m_mask->ignoreAnchorPointForPosition(true);
    m_mask->setSwallowsTouches(true);
    m_mask->setColor(Color3B(0, 0, 0));
    m_mask->setOpacity(0);
    m_mask->setTouchEnabled(false);
    m_mask->setVisible(false);
    addChild(m_mask, kMaskZ);

    if (ExitLayer* exit = ExitLayer::create())
        addChild(exit, kExitLayerZ);

    // Has to come last: the override passes the setting to the scroll view, shelf and menu without
    // null checks.
    setTouchEnabled(false);
    return true;
}

// Before the guide has been shown the shelf starts at x = 0. Afterwards it is moved left by the x
// of its first card, about 300 in a 960 x 640 window, so the decks after it come into view.
void MainLayer::placeShelf()
{
    Size win = Director::getInstance()->getWinSize();
    float y = win.height / 2 - static_cast<float>(m_shelfYOffset);
    if (hasShowGuide())
        m_shelf->setPosition(Point(-(2 * m_shelf->getPackPadding() + 0.5f * m_shelf->getPackWidth()), y));
    else
        m_shelf->setPosition(Point(0, y));
}

void MainLayer::onEnter()
{
    Layer::onEnter();
    onEnterMain();
    QMNotification::shared()->cancelAllNotification();
    QMMessageManager::shared()->registerObserver(QMMessageEnterBackground, this,
                                                 qmmessage_selector(MainLayer::onEnterBackground));
}

void MainLayer::onExit()
{
    QMMessageManager::shared()->unregisterObserver(QMMessageEnterBackground, this,
                                                   qmmessage_selector(MainLayer::onEnterBackground));
    Layer::onExit();
}

// Waits for the end of the transition, when frames and textures that nothing refers to can be
// dropped.
void MainLayer::onEnterTransitionDidFinish()
{
    Layer::onEnterTransitionDidFinish();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
}

void MainLayer::onEnterForeground()
{
    QMSound* sound = QMSound::shared();
    sound->active();
    sound->setIsEffectMute(false);
    sound->setEffectVolume(1.0f);
    // Stopping first clears m_musicPlaying; otherwise playBGM would take the music for running and
    // return.
    stopBGM();
    playBGM();
}

// Entry point for a fresh scene and also the callback given to the memory layer, so it must work
// when the screen is already built.
void MainLayer::onEnterMain()
{
    Analyse::shared()->enterGame();
    setTouchEnabled(false);
    showIn(nullptr);
}

// Runs in a chain: the shelf starts, then the menu, then the completion, the guide if it was never
// shown, and touches last. Until that last step input stays off. A null completion is allowed.
void MainLayer::showIn(std::function<void()> completion)
{
    playBGM();
    m_shelf->runShowIn(0, [this, completion = std::move(completion)]() mutable {
        m_menu->showIn(0, [this, completion = std::move(completion)] {
            if (completion)
                completion();
            if (!hasShowGuide())
                showInGuide(nullptr);
            setTouchEnabled(true);
        });
    });
}

void MainLayer::setTouchEnabled(bool enabled)
{
    Layer::setTouchEnabled(enabled);
    m_scrollView->setTouchEnabled(enabled);
    m_shelf->setTouchEnabled(enabled);
    m_menu->setTouchEnabled(enabled);
}

void MainLayer::playBGM()
{
    // The result screen's video keeps the music away while it plays; a later call has to start it.
    if (m_musicPlaying || (m_resultLayer && m_resultLayer->getVideoPlaying()))
        return;
    QMSound::shared()->playMusic(kMusic);
    m_musicPlaying = true;
}

void MainLayer::stopBGM()
{
    if (!m_musicPlaying)
        return;
    QMSound::shared()->stopMusic();
    m_musicPlaying = false;
}

// Only "on", in either case, sets the switch. A missing, empty or different value clears it, and
// the outcome is saved.
void MainLayer::onUmengConfigUpdated(float)
{
    const char* value = QMUmeng::shared()->getConfigParam(kReviewParam);
    Player* player = Player::shared();
    player->setReviewSwitch(value && *value && equalsIgnoringCase(value, "on"));
    player->save();
}

bool MainLayer::hasShowGuide() { return UserDefault::getInstance()->getBoolForKey(kGuideKey, false); }

void MainLayer::setShowGuide()
{
    UserDefault::getInstance()->setBoolForKey(kGuideKey, true);
    UserDefault::getInstance()->flush();
}

// Returns without running the completion when the tutorial card or the guide cannot be had. The
// shown flag is then left unset, so the next showIn tries again.
void MainLayer::showInGuide(std::function<void()> completion)
{
    Dictionary* dict = m_shelf->getDictionary();
    auto* teach = dict ? dynamic_cast<ChannelPackNode*>(dict->objectForKey("教学卡")) : nullptr;
    if (!teach)
        return;
    // The card's position is in shelf coordinates and the guide's cut-out is placed in the window,
    // hence the conversion.
    Point point = m_shelf->convertToWorldSpaceAR(teach->getPosition());
    m_guide = GuideLayer::create();
    if (!m_guide)
        return;
    m_guide->setPtClipNode(point - Point(5, 100));
    m_guide->setDelegate(this);
    m_guide->showIn(completion ? completion : [] {});
    addChild(m_guide, kGuideZ);
    setShowGuide();
}

// Takes the guide away and then goes on as if the tutorial card had been tapped.
void MainLayer::onClickTeach()
{
    if (m_guide) {
        m_guide->removeFromParentAndCleanup(true);
        m_guide = nullptr;
    }
    Dictionary* dict = m_shelf->getDictionary();
    if (auto* teach = dict ? dynamic_cast<ChannelPackNode*>(dict->objectForKey("教学卡")) : nullptr)
        onChannelsPackClicked(teach);
}

void MainLayer::onBtnKnown()
{
    if (m_guide) {
        m_guide->removeFromParentAndCleanup(true);
        m_guide = nullptr;
    }
}

void MainLayer::onChannelsPackClicked(ChannelPackNode* pack)
{
    if (!pack)
        return;
    QMSound::shared()->playEffect("res/sound/Cards Open.m4a");
    // Turned off before the press animation, so a second deck cannot be opened during it.
    setTouchEnabled(false);
    showMask();
    // The captured reference keeps the card alive until the animation calls back, even if the
    // shelf is rebuilt meanwhile.
    RefPtr<ChannelPackNode> held(pack);
    // Shrinks to 80 percent and back: a card resting at 0.8 goes to 0.64 and returns to 0.8.
    ScaleBy* press = ScaleBy::create(0.1f, 0.8f);
    pack->runAction(Sequence::create(press, press->reverse(), CallLambda::create([this, held] {
        PackEntranceLayer* layer = PackEntranceLayer::create();
        if (!layer)
            return;
        layer->setDelegate(this);
        addChild(layer, kCardLayerZ);
        m_cardLayer = layer;
        layer->createEntrance(held.get());
        // The mask takes taps only once the card has arrived, so closing cannot begin in the
        // middle of opening.
        layer->runShowIn(0, [this] { m_mask->setTouchEnabled(true); });
    })));
}

// Stopping the old actions matters: a Hide left over from hideMask would make the mask vanish
// again. 178 of 255 is about 70 percent black.
void MainLayer::showMask()
{
    m_mask->stopAllActions();
    m_mask->setVisible(true);
    m_mask->setTouchEnabled(false);
    m_mask->runAction(FadeTo::create(0.5f, 178));
}

// Touches go off at once, so a second tap during the fade cannot close the card twice. The mask is
// hidden only after the fade has ended.
void MainLayer::hideMask()
{
    m_mask->stopAllActions();
    m_mask->setVisible(true);
    m_mask->setTouchEnabled(false);
    m_mask->runAction(Sequence::create(FadeTo::create(0.3f, 0), Hide::create()));
}

void MainLayer::onEntranceMaskClicked(Ref*)
{
    if (!m_cardLayer)
        return;
    QMSound::shared()->playEffect("res/sound/Cards Close.m4a");
    hideMask();
    m_cardLayer->runShowBack(0, [this] { setTouchEnabled(true); });
    PackEntrance* card = m_cardLayer->getEntrance();
    ChannelPackNode* pack = card ? card->getPackNode() : nullptr;
    // Scrolls only when the deck's place on the shelf is not fully in the window.
    if (pack && !pack->isInScreen())
        scrollFocusOnPackNode(pack, 0.4f);
}

// Uses the home point and not the current position, which may be part of a flight.
void MainLayer::scrollFocusOnPackNode(ChannelPackNode* pack, float seconds)
{
    if (pack)
        m_scrollView->focusOnContainerPoint(pack->getDefaultPoint(), seconds);
}

// With no card layer it returns without calling the completion, so callers must not rely on it for
// cleanup.
void MainLayer::removePackEntranceLayer(std::function<void()> completion)
{
    if (!m_cardLayer)
        return;
    PackEntrance* card = m_cardLayer->getEntrance();
    scrollFocusOnPackNode(card ? card->getPackNode() : nullptr, 0.5f);
    hideMask();
    m_cardLayer->runShowBack(0, [this, completion = std::move(completion)] {
        // The completion comes before touches are restored, because it may rebuild the player's
        // deck cards and those need the setting too.
        if (completion)
            completion();
        setTouchEnabled(true);
    });
}

void MainLayer::onClose(PackEntranceLayer*) { removePackEntranceLayer(nullptr); }

// Starts once the card has closed. The progress layer is added before the update begins, so it is
// there for the first progress.
void MainLayer::onUpdateOnline(PackEntranceLayer*)
{
    removePackEntranceLayer([this] {
        Analyse::shared()->startUpdateCards();
        Analysis::home_click_update_card_prompt();
        m_menu->addDownloadProgressLayer();
        UpdateManager::getInstance()->startUpdateRemoteResources();
    });
}

// Only hides the card and mask, so showCardLayerAgain can bring back the same ones after editing.
void MainLayer::onEditCard(PackEntranceLayer*)
{
    if (m_cardLayer)
        m_cardLayer->setVisible(false);
    m_mask->setVisible(false);
    m_menu->addCustomModeLayer();
}

void MainLayer::showCardLayerAgain()
{
    if (m_cardLayer)
        m_cardLayer->setVisible(true);
    m_mask->setVisible(true);
}

void MainLayer::onPlay(PackEntranceLayer*)
{
    consumeVideoAdPoints();
    playChannel();
}

// Checks both limits while the card is still open, so a refusal changes nothing. Three decks is
// also where the shelf withdraws the entrance card.
void MainLayer::onPurchaseCard(PackEntranceLayer*)
{
    Player* player = Player::shared();
    if (player->getCustomCards().size() >= 3) {
        QMMessageBox("已达上限", "亲,3张还不够用呀？快写邮件告(tiao)诉(xi)产品妹子吧！(还单身哦)");
        return;
    }
    if (player->getPills() < 100) {
        QMMessageBox("药丸不足", "亲,该吃药啦");
        return;
    }
    removePackEntranceLayer([this] {
        std::string seed;
        // The returned string belongs to the caller and is freed here. With no id the seed is just
        // a space and the time.
        if (char* id = QMGetDeviceIDLegally()) {
            seed = id;
            std::free(id);
        }
        seed += " " + TimeManager::getCurrentTimeStr();
        // The digest serves as a file name: 32 hex digits hold no character that a path would
        // reject.
        onPurchaseCardSuccess(Md5Helper::md5_hex(seed.data(), seed.size()));
    });
}

// Saves the file list before taking pills, so a failed save costs the player nothing.
void MainLayer::onPurchaseCardSuccess(const std::string& name)
{
    Player* player = Player::shared();
    player->addCustomCardFiles(name + ".qjs");
    if (!player->saveCustomCardFiles()) {
        // Takes the entry just added off the end again, so memory matches what is stored.
        player->removeCustomCardFilesAtIndex(static_cast<int>(player->getCustomCardFiles().size()) - 1);
        QMMessageBox("保存失败", "亲，是不是存储空间满了？若不是，请发邮件调戏产品妹子哦");
        return;
    }
    player->addPills(-100);
    player->save();
    Analysis::custom_card_buy_success();
    Card card;
    char cover[64];
    // Counted before the new deck is added, hence the + 1: with two decks the cover is
    // cover_custom_card3.jpg.
    std::snprintf(cover, sizeof cover, "cover_custom_card%d.jpg", static_cast<int>(player->getCustomCards().size()) + 1);
    card.coverName = cover;
    card.type = 1;
    player->addCustomCard(card);
    player->saveCustomCards();
    player->updateChannelsArray();
    // The player's data must be complete by now, since the layout builds the new deck's card from
    // it. The scroll view reloads afterwards because the shelf has become wider.
    m_shelf->updatePackState(0.5f);
    m_scrollView->reload();
}

// Does more than read the price: it also switches off touches on the open card. Without a card it
// returns -1, which onPurchaseChannel takes as a sign to stop.
int MainLayer::getPillsCost()
{
    PackEntrance* card = m_cardLayer ? m_cardLayer->getEntrance() : nullptr;
    if (!card)
        return -1;
    card->setTouchEnabled(false);
    return card->getPrice();
}

void MainLayer::onPurchaseChannel(PackEntranceLayer*)
{
    int price = getPillsCost();
    if (price < 0)
        return;
    Player* player = Player::shared();
    // Having exactly the price is enough: 100 pills buy a deck for 100 and leave 0.
    if (player->getPills() < price) {
        QMMessageBox("药丸不足", "亲,该吃药啦");
        return;
    }
    // Reads the name while the card is still open. The purchase and the payment are then stored by
    // a single save.
    player->addBoughtChannel(m_cardLayer->getEntrance()->getName());
    player->addPills(-price);
    player->save();
    Analysis::custom_card_buy_success();
    // The shelf is laid out again once the card has closed, so its new state and price show on the
    // deck.
    removePackEntranceLayer([this] {
        m_shelf->updatePackState(0.5f);
        m_scrollView->reload();
    });
}

// Starts a round for the deck in the card layer, from onPlay or again from the result screen. The
// round is made before the screen changes, so a deck that yields none leaves music, mask and shelf
// as they were.
void MainLayer::playChannel()
{
    PackEntrance* card = m_cardLayer ? m_cardLayer->getEntrance() : nullptr;
    if (!card)
        return;
    card->doProcessParticle(false);
    std::string name = card->getName();
    ChannelPackNode* pack = card->getPackNode();
    if (!pack)
        return;
    PlayLayer* round = nullptr;
    // The kind of deck picks the round: own decks need their Card, the tutorial has its own mode,
    // and table and random decks go by name with the deck's countdown. Online decks and the
    // entrance start nothing.
    switch (pack->packType) {
    case ChannelPackNode::kCustomDeck:
        round = pack->getCard() ? PlayLayer::createWithModel(pack->getCard()) : nullptr;
        break;
    case ChannelPackNode::kTutorialDeck:
        round = PlayLayer::createTeachMode();
        break;
    case ChannelPackNode::kTableDeck:
    case ChannelPackNode::kRandomDeck:
        round = PlayLayer::create(name, false);
        if (round)
            round->resetGameCNTdown(pack->getGameCNT());
        break;
    default:
        break;
    }
    if (!round)
        return;
    m_playLayer = round;
    // Cleared before the animations start, because their callbacks read it.
    m_roundLeft = false;
    stopBGM();
    hideMask();
    m_shelf->runShowOut(0, [this] {
        // If the round was left before this runs, the shelf is on its way back and must stay
        // visible.
        if (!m_roundLeft)
            m_shelf->setVisible(false);
    });
    m_menu->showOut(0, nullptr);
    card->setTouchEnabled(false);
    round->setTouchEnabled(false);
    round->setDelegate(this);
    m_cardLayer->addPlayLayer(round);
    RefPtr<PlayLayer> held(round);
    m_cardLayer->runPlayShowIn(0, [this, held] {
        // Touches are given only to the round that is still current; one that was left, or
        // replaced by another, gets none. The held reference keeps the round alive until this
        // check.
        if (!m_roundLeft && m_playLayer == held.get())
            held->setTouchEnabled(true);
    });
}

void MainLayer::onPlayReturn(PlayLayer*, bool fromBackground)
{
    // Set first, so callbacks still waiting from playChannel neither hide the shelf nor give the
    // old round touches.
    m_roundLeft = true;
    if (!fromBackground)
        QMSound::shared()->playEffect("res/sound/Quit Main.m4a");
    playBGM();
    auto back = [this] {
        m_playLayer = nullptr;
        showIn(nullptr);
    };
    // The return to the shelf must happen with or without a card layer; only the animation depends
    // on it.
    if (m_cardLayer)
        m_cardLayer->runPlayShowOut(0, back);
    else
        back();
}

// Books a finished round while its card is still open, then shows the result. The name and deck
// are read from the card, so this has to precede its closing; without a card the name is empty.
void MainLayer::onPlayComplished(PlayLayer*)
{
    m_roundLeft = true;
    playBGM();
    m_scrollView->focusOnContainerPoint(m_scrollView->getMaxContentOffset(), 0);
    placeShelf();

    Player* player = Player::shared();
    player->setPlayCount(player->getPlayCount() + 1);
    PackEntrance* card = m_cardLayer ? m_cardLayer->getEntrance() : nullptr;
    std::string name = card ? card->getName() : std::string();
    ChannelPackNode* pack = card ? card->getPackNode() : nullptr;
    player->removeNewChannel(name);
    player->save();
    player->statisticPlayedRound(name);
    // Rounds with own decks are left out of this event; a missing deck is still reported.
    if (!pack || pack->packType != ChannelPackNode::kCustomDeck)
        Analyse::shared()->enterResult(name);

    MissionManager* missions = MissionManager::getInstance();
    missions->addRightQuestionNum(1);
    missions->save();
    // Goes up by one per finished round and stops at 20: 19 still passes the test and becomes 20,
    // which does not.
    if (missions->getFriendFaceNum() <= 19) {
        missions->addFriendFaceNum(1);
        missions->save();
    }

    auto result = [this] {
        m_playLayer = nullptr;
        ResultLayer* layer = ResultLayer::create();
        if (!layer) {
            log("MainLayer: the result screen could not be built");
            // Without a result screen the player goes straight back to the shelf and is not left
            // with touches off.
            showIn(nullptr);
            return;
        }
        layer->setDelegate(this);
        layer->setScreenDelegate(this);
        addChild(layer, 0);
        // Lets playBGM ask this screen whether its video is playing.
        m_resultLayer = layer;
        layer->runShowIn(0, [] {});
    };
    if (m_cardLayer)
        m_cardLayer->runPlayShowOut(0, result);
    else
        result();
}

void MainLayer::removeResultLayer(ResultLayer* layer)
{
    layer->removeFromParentAndCleanup(true);
    // Compares addresses only, so a newer result screen stays recorded when an older one is
    // removed.
    if (m_resultLayer == layer)
        m_resultLayer = nullptr;
}

void MainLayer::onResultReturn(ResultLayer* sender)
{
    if (!sender)
        return;
    // The completion runs as the result screen's own action: it cannot
    // outlive the screen.
    sender->runShowOut(0, [this, sender] {
        removeResultLayer(sender);
        showIn(consumeVideoAdPoints);
    });
}

void MainLayer::onResultPlayAgain(ResultLayer* sender)
{
    stopBGM();
    if (sender)
        sender->runShowOut(0, [this, sender] { removeResultLayer(sender); });
    // At once: the next round's card shows in while the result shrinks away.
    playChannel();
}

void MainLayer::onVideoPlayFinished(const char*, bool flag)
{
    MissionManager* missions = MissionManager::getInstance();
    // The 50 pills are given once: the counter goes from 0 to 1 and is saved. A call with flag set
    // earns nothing.
    if (!flag && missions->getTutorialVideoNum() <= 0) {
        Player::shared()->addPills(50);
        Player::shared()->save();
        missions->addTutorialVideoNum(1);
        missions->save();
    }
    // Calls QMSound directly, because playBGM does nothing while m_musicPlaying is still true.
    QMSound::shared()->playMusic(kMusic);
}

// Reports the rounds played since the last time and resets the count, so none is reported twice.
void MainLayer::onEnterBackground(QMMessage*)
{
    stopBGM();
    Player* player = Player::shared();
    Analysis::data_play_count_everytime(player->getPlayCount());
    player->setPlayCount(0);
    Analysis::data_current_pills(player->getPills());
}

void MainLayer::onMainMenuLayerEvent(Ref*, MainMenuLayer::EventType event)
{
    switch (event) {
    case MainMenuLayer::BackToCover:
        // The cover scene replaces this one only after the menu has moved out.
        m_menu->showOut(0, [] {
            if (MainScene* scene = MainScene::createWithCoverLayer())
                Director::getInstance()->replaceScene(scene);
        });
        return;
    case MainMenuLayer::DebugMenu: {
        Scene* scene = Scene::create();
        if (DebugMenuLayer* debug = DebugMenuLayer::create()) {
            scene->addChild(debug);
            Director::getInstance()->replaceScene(scene);
        }
        return;
    }
    case MainMenuLayer::FriendsStage:
        Director::getInstance()->replaceScene(FriendsScene::scene());
        return;
    case MainMenuLayer::VideoMemories:
        onMemoryLayer();
        return;
    default: {
        // Events without a case above go to a registered hook; with none, or an empty one, nothing
        // happens.
        auto it = menuEventHooks().find(event);
        if (it != menuEventHooks().end() && it->second)
            it->second(this);
        return;
    }
    }
}

void MainLayer::onMemoryLayer()
{
    MemoryLayer* memories = MemoryLayer::create();
    if (!memories)
        return;
    memories->setTargetObj(this);
    // onEnterMain is its callback, so the main screen plays its whole entrance again.
    memories->setCallFunc(callfunc_selector(MainLayer::onEnterMain));
    addChild(memories);
}

void MainLayer::scrollViewWillBeginDragging(SimpleScrollView*)
{
    m_dragState = 1;
    m_dragStart = m_shelf->getPosition();
}

void MainLayer::scrollViewDidEndDragging(SimpleScrollView*) { m_dragState = 2; }

// Tilts the decks while the finger drags and lets them swing once it is lifted. dx is the shelf's
// distance from where the drag began, positive to the right.
void MainLayer::scrollViewIsScrolling(SimpleScrollView*)
{
    float dx = m_shelf->getPositionX() - m_dragStart.x;
    if (m_dragState == 1) {
        forEachDeckCard(
            m_shelf,
            [dx](ChannelPackNode* pack, bool inDictionary) {
                if (inDictionary) {
                    // Dragging right makes the depths negative and so reverses the overlap: 1000
                    // and 999 become -1000 and -999, and the right card is on top. Taking abs
                    // first makes repeated calls harmless. Own decks keep their depth.
                    int z = std::abs(pack->getZOrder());
                    int wanted = dx <= 0 ? z : -z;
                    if (pack->getZOrder() != wanted && pack->getParent())
                        pack->getParent()->reorderChild(pack, wanted);
                }
                // Set from the whole distance, not added up: 200 to the right gives -5 degrees,
                // however many calls led there.
                CameraHelper::setOrbit(pack->getCamera(), 1, 0, 0, -dx / 40, 0, 0);
            },
            true);
    } else if (m_dragState == 2) {
        forEachDeckCard(
            m_shelf,
            [dx](ChannelPackNode* pack, bool) {
                // A fading swing of 0.35 s in all: for dx = 200 the tilt goes to 2, then -1, then
                // 0.4 degrees, and the last step holds it at 0.
                pack->runAction(Sequence::create(
                    EaseOut::create(OrbitCamera::create(0.15f, 1, 0, 0, dx / 100, 0, 0), 5),
                    EaseOut::create(OrbitCamera::create(0.1f, 1, 0, 0, -dx / 200, 0, 0), 5),
                    EaseIn::create(OrbitCamera::create(0.05f, 1, 0, 0, dx / 500, 0, 0), 5),
                    EaseOut::create(OrbitCamera::create(0.05f, 1, 0, 0, 0, 0, 0), 5)));
            },
            true);
        // Ends the drag, so further scrolling after the release does not start the swing again.
        m_dragState = 0;
    }
}
