#pragma once

#include "screens/front/InfoLayerDelegate.h"
#include "screens/videos/ExcellentVideoLayerDelegate.h"
#include "screens/front/SubmitLayerDelegate.h"

#include "video/NKSystemVideoPlayerDelegate.h"

#include "framework/QMShareDelegate.h"

#include "engine/scene/Layer.h"

#include <array>
#include <functional>

namespace engine {
class ControlButton;
class Menu;
class MenuItemImage;
class Ref;
class Scale9Sprite;
class Sprite;
}
class ExcellentVideoLayer;

// The cover's menu: the title, a pulsing play button and two bottom buttons
// that fan out columns of buttons (about, music, submit words, feedback on
// the left; tutorial video, featured videos, recommend on the right).
class CoverMenuLayer : public engine::Layer,
                       public QMShareDelegate,
                       public InfoLayerDelegate,
                       public NKSystemVideoPlayerDelegate,
                       public ExcellentVideoLayerDelegate,
                       public SubmitLayerDelegate {
public:
    enum EventType {
        StartGame = 0,
    };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;

    // Button tags.
    static constexpr int kLeftBottomTag = 0;
    static constexpr int kAboutTag = 1;
    static constexpr int kMusicTag = 2;
    static constexpr int kFeedbackTag = 3;
    static constexpr int kSubmitTag = 4;
    static constexpr int kTutorialTag = 5;
    static constexpr int kFeaturedTag = 6;
    static constexpr int kRateTag = 7;
    static constexpr int kRecommendTag = 8;
    static constexpr int kRightBottomTag = 9;
    static constexpr int kPlayTag = 10;

    static constexpr const char* kTitleMusic = "res/sound/bg/Channels Bg.m4a";

    // The featured-videos panel. `create` makes it with the menu as its
    // listener (the panel reports its back button with excellentLayerReturn);
    // `reload` has a shown-again panel ask for its list anew. Without
    // `create` the menu opens the game's own panel.
    struct FeaturedPanelHooks {
        std::function<engine::Layer*(CoverMenuLayer* listener)> create;
        std::function<void(engine::Layer* panel)> reload;
    };
    static void setFeaturedPanelHooks(FeaturedPanelHooks hooks);
    static const FeaturedPanelHooks& gameFeaturedPanel();

    [[nodiscard]] static CoverMenuLayer* create();

    CoverMenuLayer() = default;
    ~CoverMenuLayer() override;
    [[nodiscard]] bool init() override;

    virtual bool getShowPreAct() const { return m_showPreAct; }
    virtual void setShowPreAct(bool show) { m_showPreAct = show; }

    void addEventListener(EventFunction function) { m_eventFunction = std::move(function); }
    void showIn(std::function<void()> completion);
    void showOut(std::function<void()> completion);
    void onClick(engine::Ref* sender);
    void onLeftBtnShowIn();
    void onLeftBtnShowOut();
    void onRightBtnShowIn();
    void onRightBtnShowOut();
    void addSpringAction();

    void onCommShareSuccess() override;
    void onCommShareFail() override;
    void onCommShareCancel() override;
    void onInfoReturn(InfoLayer* page) override;
    void excellentLayerReturn(ExcellentVideoLayer* panel) override;
    void onVideoPlayFinished(const char* tag, bool flag) override;
    void submitLayerReturn(SubmitLayer* panel) override;

    // --- for the screens around it and tests ---
    bool isBusy() const { return m_busy; }
    engine::Sprite* getTitle() const { return m_title; }
    engine::Menu* getPlayMenu() const { return m_playMenu; }
    engine::MenuItemImage* getPlayItem() const { return m_playItem; }
    engine::MenuItemImage* getLeftItem() const { return m_leftItem; }
    engine::MenuItemImage* getRightItem() const { return m_rightItem; }
    engine::Sprite* getRightIcon() const { return m_rightIcon; }
    // Tags 1 to 8; null outside.
    engine::ControlButton* getGroupButton(int tag) const;
    engine::Scale9Sprite* getMusicOffMark() const { return m_musicOffMark; }
    engine::Sprite* getFigure() const { return m_figure; }
    engine::Sprite* getLeftHolidayMark() const { return m_holidayMarks[0]; }
    engine::Sprite* getRightHolidayMark() const { return m_holidayMarks[1]; }
    InfoLayer* getInfoLayer() const { return m_infoLayer; }
    SubmitLayer* getSubmitLayer() const { return m_submitLayer; }
    engine::Layer* getFeaturedPanel() const { return m_featuredPanel; }

private:
    engine::MenuItemImage* makeBottomButton(int tag, const char* icon, float x, engine::Sprite** iconOut);
    void makeGroupButton(int tag, const char* picture, float x);
    void clearBusy() { m_busy = false; }
    void playTitleMusic();
    // Top of the bottom buttons.
    float bottomTop() const;
    float heightOf(int tag) const;
    void bounceTo(int tag, float slot, bool clearsBusy);
    void dropAndHide(int tag, float rise, float rest, bool clearsBusy);
    void squash(engine::Node* button, float first, float second, float third);
    void openFeaturedPanel();

    float m_width = 0;
    float m_height = 0;
    float m_height5 = 0; // 0.05 of the window height
    float m_itemHeight = 0;

    // All children (or children of children) of the menu layer.
    engine::Sprite* m_title = nullptr;
    engine::Menu* m_playMenu = nullptr;
    engine::MenuItemImage* m_playItem = nullptr;
    engine::Menu* m_leftMenu = nullptr;
    engine::MenuItemImage* m_leftItem = nullptr;
    engine::Menu* m_rightMenu = nullptr;
    engine::MenuItemImage* m_rightItem = nullptr;
    engine::Sprite* m_leftIcon = nullptr;
    engine::Sprite* m_rightIcon = nullptr;
    std::array<engine::ControlButton*, 9> m_groupButtons{}; // by tag; 0 unused
    engine::Scale9Sprite* m_musicOffMark = nullptr;
    engine::Sprite* m_figure = nullptr;
    std::array<engine::Sprite*, 2> m_holidayMarks{};
    InfoLayer* m_infoLayer = nullptr;
    engine::Layer* m_featuredPanel = nullptr;
    SubmitLayer* m_submitLayer = nullptr;

    EventFunction m_eventFunction;
    bool m_busy = false;
    bool m_showPreAct = false;
};
