/*
 * Ties a face table, a layer of StageAvatar figures and a share panel together by standing as the
 * delegate of each. Table callbacks, a figure's request to be removed and the share layer's
 * requests for a picture and its path therefore all arrive at one object. StageAvatar's removal
 * call carries no argument, so the scene has to know by itself which figure is meant, and
 * m_selected holds that answer.
 */
#pragma once

#include "screens/stage/FriendsImageShareLayerDelegate.h"
#include "screens/stage/StageAvatarDelegate.h"

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/TableViewDataSource.h"
#include "engine/widgets/TableViewDelegate.h"

#include <array>

namespace engine {
class Array;
class ControlButton;
class Scene;
class Sprite;
class TableView;
}
class StageAvatar;

// The friends' stage: up to five cartoon avatars wearing faces captured in
// earlier rounds, placed from the face strip along the bottom, moved,
// turned and scaled, and shared to WeChat as one rendered picture.
class FriendsScene : public engine::Layer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate,
                     public StageAvatarDelegate,
                     public FriendsImageShareLayerDelegate {
public:
    // Also the length of m_spots, so a larger value adds entries that stay at the default Point
    // until something fills them in.
    static constexpr int kMaxAvatars = 5;
    // Has to stay below the 103 that StageAvatar gives its operate button: the stage must see a
    // touch first, because it tests that handle and drives it.
    static constexpr int kTouchPriority = 101;
    static constexpr int kShareTipTag = 900;
    static constexpr const char* kShareFile = "tempShareFile.png";

    static engine::Scene* scene();
    [[nodiscard]] static FriendsScene* create();

    // Defined out of line because engine::Array is only forward-declared here, while releasing
    // m_faces needs the complete type.
    ~FriendsScene() override;
    [[nodiscard]] bool init() override;
    void onEnter() override;

    // face strip
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    // the stage's own touches
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // Reached from StageAvatar::onClickRemoveSelf, so the figure being removed is still on the
    // call stack while this runs.
    void removeAvatar() override;
    void onShareFriendsImage() override;
    engine::String* getShareImagePath() override;

    void onClickBack(engine::Ref* sender, engine::Control::EventType event);
    void onClickShare(engine::Ref* sender, engine::Control::EventType event);

    engine::Node* getBackgroundNode() const { return m_background; }
    engine::Sprite* getStage() const { return m_stage; }
    engine::Layer* getAvatarLayer() const { return m_avatarLayer; }
    engine::TableView* getFaceStrip() const { return m_faceStrip; }
    engine::Sprite* getClickTip() const { return m_clickTip; }
    engine::ControlButton* getBackButton() const { return m_backButton; }
    engine::ControlButton* getShareButton() const { return m_shareButton; }
    StageAvatar* getSelected() const { return m_selected; }
    int getAvatarCount() const { return m_avatarCount; }
    // The index is not checked: k must lie in 0 to kMaxAvatars - 1, that is 0 to 4. A negative k
    // turns into a huge index through the cast.
    const engine::Point& getSpot(int k) const { return m_spots[static_cast<std::size_t>(k)]; }
    bool isOperating() const { return m_operating; }

private:
    void buildBackdrop();
    void buildButtons();
    void loadFaces();
    std::string facePath(unsigned idx) const;
    // The face picture of a strip entry, 100 points wide; null when it cannot be read.
    engine::Sprite* facePicture(unsigned idx, float y) const;
    void select(StageAvatar* avatar);

    engine::Layer* m_background = nullptr;
    engine::Sprite* m_stage = nullptr;
    engine::Sprite* m_faceBar = nullptr;
    engine::Layer* m_avatarLayer = nullptr;
    std::array<engine::Sprite*, 4> m_clouds{};
    engine::Sprite* m_clickTip = nullptr;
    engine::ControlButton* m_backButton = nullptr;
    engine::ControlButton* m_shareButton = nullptr;
    engine::TableView* m_faceStrip = nullptr;
    // Held by a counted reference, unlike the raw node pointers around it, which keep nothing
    // alive by themselves.
    engine::RefPtr<engine::Array> m_faces;
    int m_avatarCount = 0;
    std::array<engine::Point, kMaxAvatars> m_spots{};
    bool m_operating = false;
    StageAvatar* m_selected = nullptr; // in the avatar layer
};
