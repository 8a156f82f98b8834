#pragma once

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"

#include <string>

namespace engine {
class ControlButton;
class DrawNode;
class Touch;
}
class GameAvatar;
class StageAvatarDelegate;

// One avatar on the friends' stage: a cartoon figure wearing a captured
// face, with a selection outline and three buttons at its corners (turn and
// scale, remove, cheer).
class StageAvatar : public engine::Layer {
public:
    static constexpr float kContentScale = 0.65f;

    [[nodiscard]] static StageAvatar* create();

    void onEnter() override;

    bool setAvatarByIndex(int design);
    // An empty path, or a picture that cannot be read, leaves the figure
    // without a captured face.
    void setFaceByName(const std::string& path);
    void setDelegate(StageAvatarDelegate* delegate) { m_delegate = delegate; }
    StageAvatarDelegate* getDelegate() const { return m_delegate; }

    void setSelected(bool selected);
    bool isSelected() const;
    bool isTouchInsideAvatar(engine::Touch* touch) const;
    bool isTouchInsideOperate(engine::Touch* touch) const;
    void beginOperate();
    void endOperate();
    // Turns and scales the figure by the handle's drag about its centre.
    void operate(engine::Touch* touch);
    // The same step for a handle moved by delta (in this node's space).
    void operateBy(const engine::Point& delta);

    void onClickFever(engine::Ref* sender, engine::Control::EventType event);
    void onClickRemoveSelf(engine::Ref* sender, engine::Control::EventType event);

    GameAvatar* getAvatar() const { return m_avatar; }
    int getDesign() const { return m_design; }
    bool isCheering() const { return m_cheering; }
    bool hasCapturedFace() const { return m_hasFace; }
    engine::ControlButton* getOperateButton() const { return m_operateButton; }
    engine::ControlButton* getRemoveButton() const { return m_removeButton; }
    engine::ControlButton* getFeverButton() const { return m_feverButton; }
    engine::DrawNode* getOutline() const { return m_outline; }

private:
    engine::ControlButton* makeButton(const char* picture, const char* highlighted, engine::Control::Handler action);
    // Puts each button back on its corner of the figure, turned with it.
    void placeButtons();

    int m_design = 0;
    GameAvatar* m_avatar = nullptr; // a child
    StageAvatarDelegate* m_delegate = nullptr;
    engine::DrawNode* m_outline = nullptr;
    engine::Node* m_bottomRight = nullptr;
    engine::Node* m_topLeft = nullptr;
    engine::Node* m_bottomLeft = nullptr;
    engine::ControlButton* m_operateButton = nullptr;
    engine::ControlButton* m_removeButton = nullptr;
    engine::ControlButton* m_feverButton = nullptr;
    bool m_cheering = false;
    bool m_hasFace = false;
};
