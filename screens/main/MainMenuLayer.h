#pragma once

#include "ui/TouchForbiddenLayerDelegate.h"

#include "engine/scene/Layer.h"

#include <functional>
#include <map>
#include <set>

namespace engine {
class ControlButton;
class LabelTTF;
class Node;
class Sprite;
}
class ChannelsLayer;
class RadioMenu;
class SimpleScrollView;
class UiRollNum;

// The bar along the top of the main screen: back, missions, pills, video
// memories, friends' stage and the six category tabs. It also hosts the main
// screen's popups above a touch blocker.
class MainMenuLayer : public engine::Layer, public TouchForbiddenLayerDelegate {
public:
    enum EventType : int {
        BackToCover = 0,
        Missions = 1,
        VideoMemories = 3,
        FriendsStage = 4,
        Pills = 6,
        DebugMenu = 9,
    };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;

    static constexpr int kBackTag = 6;
    static constexpr int kMissionTag = 7;
    static constexpr int kPillTag = 8;
    static constexpr int kMemoryTag = 10;
    static constexpr int kFriendsTag = 11;
    static constexpr int kTabTagBase = 200;
    static constexpr int kTabCount = 6;
    static constexpr int kForbiddenTag = 101;
    static constexpr int kLibraryForbiddenTag = 102;
    static constexpr int kPackUpdateTag = 103;
    static constexpr int kPackUpdateErrorTag = 104;
    static constexpr int kDownloadProgressTag = 105;
    static constexpr int kMissionListTag = 106;
    static constexpr int kCustomModeTag = 109;
    static constexpr int kQuestionLibraryTag = 110;
    static constexpr int kFaceNewTag = 100;
    static constexpr float kButtonGap = 4;

    // A factory makes each popup, a node that is a MainMenuPopup, with its
    // events bound to the host's onPopupEvent; the bar tags it, adds it and
    // runs its show-in and show-out. Each tag has the game's own popup unless
    // a factory replaces it (null brings the game's own back); a factory that
    // builds nothing opens nothing.
    using PopupFactory = std::function<engine::Node*(MainMenuLayer* host)>;
    static void setPopupFactory(int tag, PopupFactory factory);

    [[nodiscard]] static MainMenuLayer* create();
    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void setScrollView(SimpleScrollView* view) { m_scrollView = view; }
    void setChannelsLayer(ChannelsLayer* shelf) { m_shelf = shelf; }

    void showIn(float delay, std::function<void()> completion);
    void showOut(float delay, std::function<void()> completion);
    void setTouchEnabled(bool enabled) override;

    void addMissionListLayer();
    void addPackUpdateLayer();
    void addPackUpdateErrorLayer();
    void addDownloadProgressLayer();
    void addCustomModeLayer();
    void addQuestionLibraryLayer();
    // Closes the popup of the tag, then runs c.
    void removePopup(int tag, std::function<void()> c);

    void createPillNum(int n);
    void setPillNum(int n);
    void updateUI();
    void isNeedClickFace();
    void onClick(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch) override;

    // The popups report their buttons here (their tag, their event value).
    void onPopupEvent(int tag, int event);
    void reloadCardPackData();
    void onUpdateResourcesSuccess(engine::Ref* value);
    void onUpdateResourcesError(engine::Ref* value);
    void onUpdateResourcesProgress(engine::Ref* value);
    void onUncompressResourcesProgress(engine::Ref* value);

    engine::ControlButton* getButton(int tag) const;
    engine::Node* getContainer() const { return m_container; }
    engine::LabelTTF* getBadgeLabel() const { return m_badgeLabel; }
    UiRollNum* getPillNum() const { return m_pillNum; }
    RadioMenu* getTabs() const { return m_tabs; }

private:
    engine::ControlButton* makeButton(int tag, const char* picture, const char* icon);
    void addPopup(int tag);
    void raise(engine::Ref* sender, EventType event);

    engine::Node* m_container = nullptr; // child
    engine::Sprite* m_navigationBar = nullptr;
    std::map<int, engine::ControlButton*> m_buttons;
    engine::LabelTTF* m_badgeLabel = nullptr;
    engine::Sprite* m_pillIcon = nullptr;
    UiRollNum* m_pillNum = nullptr;
    RadioMenu* m_tabs = nullptr;
    SimpleScrollView* m_scrollView = nullptr; // not owned
    ChannelsLayer* m_shelf = nullptr;         // not owned
    EventFunction m_eventFunction;
    std::set<int> m_closingPopups; // tags whose show-out runs
};
