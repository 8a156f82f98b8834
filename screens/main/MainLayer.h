/*
 * Declares the screen on which a deck is picked and a round is played through. Its child layers
 * report back through the delegate interfaces it inherits, while the menu bar reports through
 * onMainMenuLayerEvent, so a tap inside a child ends up as a call on this class. The child
 * pointers, the drag state and the two flags are the shared state those callbacks work on. Openers
 * such as showIn take a completion, which lets callers chain steps that depend on an animation.
 */
#pragma once

#include "screens/main/ChannelsLayerDelegate.h"
#include "screens/main/MainMenuLayer.h"
#include "screens/main/PackEntranceLayerDelegate.h"

#include "round/PlayLayerDelegate.h"
#include "round/result/ResultLayerDelegate.h"
#include "round/result/ResultLayerScreenShotDelegate.h"

#include "video/NKSystemVideoPlayerDelegate.h"

#include "ui/GuideLayerDelegate.h"
#include "ui/SimpleScrollViewDelegate.h"
#include "ui/TouchForbiddenLayerDelegate.h"

#include "engine/scene/Layer.h"

#include <functional>
#include <string>

// Pointers are enough for these types here, so their headers stay out of this one. ChannelPackNode
// is also used below but not declared in this list; it has to come in through one of the includes.
class ChannelsLayer;
class GuideLayer;
class MainBackgroundLayer;
class PackEntranceLayer;
class PlayLayer;
class QMMessage;
class ResultLayer;
class QMTouchableSpriteSimple;
class SimpleScrollView;

// The deck choice screen. It owns the road of a round: opened card, round
// screen inside the card layer, result screen, and back to the shelf.
class MainLayer : public engine::Layer,
                  public ChannelsLayerDelegate,
                  public PackEntranceLayerDelegate,
                  public PlayLayerDelegate,
                  public ResultLayerDelegate,
                  public NKSystemVideoPlayerDelegate,
                  public SimpleScrollViewDelegate,
                  public TouchForbiddenLayerDelegate,
                  public ResultLayerScreenShotDelegate,
                  public GuideLayerDelegate {
public:
    static constexpr const char* kMusic = "res/sound/bg/Channels Bg.m4a";
    static constexpr const char* kGuideKey = "hasShowGuide";
    static constexpr const char* kReviewParam = "switcher_3_2";
    // Draw order among siblings: the mask at 9 sits directly below the card layer at 10, so it
    // covers what is behind the card without covering the card. The guide at 100 and the exit
    // layer at 200 go above both. Keep this order when a value changes.
    static constexpr int kMaskZ = 9;
    static constexpr int kCardLayerZ = 10;
    static constexpr int kGuideZ = 100;
    static constexpr int kExitLayerZ = 200;
    static constexpr int kShelfYOffset = 100;

    // Screens the top bar's events lead to, built elsewhere (video memories,
    // friends' stage, debug menu): each gets the main screen.
    using ScreenHook = std::function<void(MainLayer* main)>;
    // Static, so a hook belongs to an event type and not to one screen; that is why the hook is
    // handed the main screen as its argument.
    static void setMenuEventHook(MainMenuLayer::EventType event, ScreenHook hook);

    // Installs the main screen's factory into the hub scene; the app calls
    // it once at start.
    static void registerWithMainScene();

    [[nodiscard]] static MainLayer* create();
    ~MainLayer() override;
    // A false result means the screen was not built, and the attribute makes the compiler warn
    // when a caller drops it.
    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    void onEnterForeground();
    void onEnterMain();
    void onMemoryLayer();
    void showIn(std::function<void()> completion);
    void playChannel();
    void removePackEntranceLayer(std::function<void()> completion);
    void scrollFocusOnPackNode(ChannelPackNode* pack, float seconds);
    void showMask();
    void hideMask();
    void playBGM();
    void stopBGM();
    static bool hasShowGuide();
    static void setShowGuide();
    void setTouchEnabled(bool enabled) override;

    void onChannelsPackClicked(ChannelPackNode* pack) override;
    void onPlay(PackEntranceLayer* layer) override;
    void onPurchaseCard(PackEntranceLayer* layer) override;
    void onEditCard(PackEntranceLayer* layer) override;
    void onClose(PackEntranceLayer* layer) override;
    void onUpdateOnline(PackEntranceLayer* layer) override;
    void onPurchaseChannel(PackEntranceLayer* layer) override;
    void onPurchaseCardSuccess(const std::string& name);
    // The custom-deck word entry closed: the card and the mask come back.
    void showCardLayerAgain();
    void onPlayReturn(PlayLayer* sender, bool fromBackground) override;
    void onPlayComplished(PlayLayer* sender) override;
    void onResultReturn(ResultLayer* sender) override;
    void onResultPlayAgain(ResultLayer* sender) override;
    void onVideoPlayFinished(const char* tag, bool flag) override;
    void scrollViewWillBeginDragging(SimpleScrollView* view) override;
    void scrollViewDidEndDragging(SimpleScrollView* view) override;
    void scrollViewIsScrolling(SimpleScrollView* view) override;
    void onClickTeach() override;
    void onBtnKnown() override;
    // The arguments match those the menu bar passes to its event function. The bar raises its
    // event before it does its own work, so for Missions and Pills the mission popup is not open
    // yet at that moment.
    void onMainMenuLayerEvent(engine::Ref* sender, MainMenuLayer::EventType event);
    void onUmengConfigUpdated(float dt);
    void onEntranceMaskClicked(engine::Ref* sender);
    void onEnterBackground(QMMessage* message);

    // The getters below hand out plain pointers that start as null, so callers have to test them
    // before use.
    MainBackgroundLayer* getBackground() const { return m_background; }
    SimpleScrollView* getScrollView() const { return m_scrollView; }
    ChannelsLayer* getChannelsLayer() const { return m_shelf; }
    MainMenuLayer* getMenu() const { return m_menu; }
    QMTouchableSpriteSimple* getMask() const { return m_mask; }
    PackEntranceLayer* getPackEntranceLayer() const { return m_cardLayer; }
    PlayLayer* getPlayLayer() const { return m_playLayer; }
    GuideLayer* getGuide() const { return m_guide; }
    ResultLayer* getResultLayer() const { return m_resultLayer; }
    bool isMusicPlaying() const { return m_musicPlaying; }

private:
    void placeShelf();
    void removeResultLayer(ResultLayer* layer);
    void showInGuide(std::function<void()> completion);
    int getPillsCost();

    // These pointers hold no reference of their own. When a child is removed from the tree its
    // pointer has to go back to null, or the getters would return a dead object.
    MainBackgroundLayer* m_background = nullptr; // children
    SimpleScrollView* m_scrollView = nullptr;
    ChannelsLayer* m_shelf = nullptr;
    MainMenuLayer* m_menu = nullptr;
    QMTouchableSpriteSimple* m_mask = nullptr;
    PackEntranceLayer* m_cardLayer = nullptr;
    PlayLayer* m_playLayer = nullptr;
    GuideLayer* m_guide = nullptr;
    ResultLayer* m_resultLayer = nullptr;
    bool m_musicPlaying = false;
    // The round screen reported its end: its show-in completions must not
    // hide the shelf or switch its touches on any more.
    bool m_roundLeft = false;
    int m_dragState = 0;
    engine::Point m_dragStart;
    // Starts at 100 but is kept per screen, so one screen's offset can change while the constant
    // stays.
    int m_shelfYOffset = kShelfYOffset;
};
