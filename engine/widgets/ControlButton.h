#pragma once

#include "engine/widgets/Control.h"

#include <map>
#include <string>

namespace engine {

class Scale9Sprite;

// A button: a title label over a nine-patch background, each chosen by the
// state (a state without its own falls back to the normal one). It sizes
// itself to the title plus margins, or to the preferred size once one is
// set. While pressed it grows to 1.1 (zoom on touch-down, on by default).
class ControlButton : public Control {
public:
    static constexpr float kZoomScale = 1.1f;
    static constexpr float kDefaultMarginH = 24;
    static constexpr float kDefaultMarginV = 12;

    [[nodiscard]] static ControlButton* create();
    // With an empty "Arial" 30 title.
    [[nodiscard]] static ControlButton* create(Scale9Sprite* background);
    // The label must be a LabelProtocol node (any label); it may be null.
    [[nodiscard]] static ControlButton* create(Node* label, Scale9Sprite* background);
    [[nodiscard]] static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);

    ControlButton();
    ~ControlButton() override;
    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background);
    [[nodiscard]] virtual bool initWithBackgroundSprite(Scale9Sprite* background);
    [[nodiscard]] virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                     float fontSize);

    void onExit() override;
    void setTouchEnabled(bool enabled) override;
    void needsLayout() override;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    bool isPushed() const { return m_pushed; }

    // A zero size goes back to sizing by the title.
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setPreferredSize(const Size& size);
    bool doesAdjustBackgroundImage() const { return m_adjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);
    void setMargins(float marginH, float marginV);
    const Point& getLabelAnchorPoint() const { return m_labelAnchorPoint; }
    void setLabelAnchorPoint(const Point& anchor);

    // --- per state ---
    std::string getTitleForState(unsigned state) const;
    void setTitleForState(const std::string& title, unsigned state);
    Color3B getTitleColorForState(unsigned state) const;
    void setTitleColorForState(const Color3B& color, unsigned state);
    Node* getTitleLabelForState(unsigned state) const;
    void setTitleLabelForState(Node* label, unsigned state);
    Scale9Sprite* getBackgroundSpriteForState(unsigned state) const;
    void setBackgroundSpriteForState(Scale9Sprite* sprite, unsigned state);

    // What the current state shows.
    std::string getCurrentTitle() const { return getTitleForState(m_state); }
    Node* getTitleLabel() const { return m_titleLabel; }
    Scale9Sprite* getBackgroundSprite() const { return m_backgroundSprite; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    void runZoom();
    // Forgets a press the button will hear no more of.
    void releasePush();

    bool m_parentInited = false;
    bool m_pushed = false;
    bool m_zoomOnTouchDown = true;
    bool m_adjustBackgroundImage = true;
    Size m_preferredSize;
    float m_marginH = kDefaultMarginH;
    float m_marginV = kDefaultMarginV;
    Point m_labelAnchorPoint{0.5f, 0.5f};
    bool m_zoomed = false;
    float m_zoomBaseX = 1;
    float m_zoomBaseY = 1;

    Node* m_titleLabel = nullptr;            // shown now; held by the map
    Scale9Sprite* m_backgroundSprite = nullptr;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color3B> m_titleColors;
    std::map<unsigned, RefPtr<Node>> m_titleLabels;
    std::map<unsigned, RefPtr<Scale9Sprite>> m_backgrounds;
};

} // namespace engine
