#pragma once

#include "engine/actions/CallFunc.h"
#include "engine/scene/LayerColor.h"

#include <functional>

namespace engine {
class LabelTTF;
class Menu;
class MenuItemImage;
class Scale9Sprite;
}

enum UnlockCardPromptButtonType : int { kUnlockPromptNo = 1, kUnlockPromptYes = 2, kUnlockPromptOk = 3 };

// A modal message about a deck: its free words are used up and sharing the
// trial video unlocks the rest, or it has been unlocked. It claims every
// touch while shown.
class UnlockCardPrompt : public engine::LayerColor {
public:
    static constexpr int kTag = 100;

    [[nodiscard]] static UnlockCardPrompt* create();

    [[nodiscard]] bool init() override;
    void onEnter() override;
    bool touchBegan(engine::Touch* touch) override;

    // true: the share text with no and yes; false: the unlocked text with ok.
    void setShowsShareText(bool share) { m_showsShareText = share; }
    bool getShowsShareText() const { return m_showsShareText; }

    void setConfirmTarget(engine::Ref* target) { m_confirmTarget = target; }
    engine::Ref* getConfirmTarget() const { return m_confirmTarget; }
    void setConfirmSelector(engine::SEL_CallFunc selector) { m_confirmSelector = selector; }
    engine::SEL_CallFunc getConfirmSelector() const { return m_confirmSelector; }
    void setCloseTatget(engine::Ref* target) { m_closeTarget = target; }
    engine::Ref* getCloseTatget() const { return m_closeTarget; }
    void setCloseSelector(engine::SEL_CallFunc selector) { m_closeSelector = selector; }
    engine::SEL_CallFunc getCloseSelector() const { return m_closeSelector; }

    void showIn(std::function<void()> completion);
    void showOut(std::function<void()> completion);
    engine::MenuItemImage* getButton(UnlockCardPromptButtonType type);
    void onButtonDown(engine::Ref* sender);

    engine::Scale9Sprite* getBox() const { return m_box; }
    engine::LabelTTF* getLabel() const { return m_label; }
    engine::Menu* getButtonRow() const { return m_buttonRow; }

private:
    engine::Scale9Sprite* m_box = nullptr; // a child
    engine::LabelTTF* m_label = nullptr;   // in the box
    engine::Menu* m_buttonRow = nullptr;   // in the box
    bool m_showsShareText = false;
    engine::Ref* m_confirmTarget = nullptr; // not owned
    engine::SEL_CallFunc m_confirmSelector = nullptr;
    engine::Ref* m_closeTarget = nullptr;   // not owned
    engine::SEL_CallFunc m_closeSelector = nullptr;
    std::function<void()> m_completion;
};
