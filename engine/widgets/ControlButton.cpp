/*
 * Implements a push button whose title, title colour, label node and background can differ by
 * state. Setters store into maps keyed by state and then call needsLayout(), which shows the nodes
 * for the current state and sizes the button around them. Touches set the highlight, which changes
 * the state, triggers that layout and starts a small zoom, and then events go out to the handlers.
 * Initialisation holds layout back until all parts are in place.
 */
#include "engine/widgets/ControlButton.h"

#include "engine/actions/ScaleTo.h"
#include "engine/input/Touch.h"
#include "engine/text/LabelProtocol.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/NodeVisibility.h"
#include "engine/widgets/Scale9Sprite.h"

#include <algorithm>

namespace engine {

namespace {
// Marks the zoom action so runZoom() can find and stop it; other actions on a button should not
// use this tag.
constexpr int kZoomActionTag = 0xC0C0;
constexpr float kZoomDuration = 0.05f;

// Runs the given initialiser on a new button. On success the caller gets it autoreleased; on
// failure it is deleted here, since nothing else refers to it, and the result is null.
template <class F>
ControlButton* make(F&& initialise)
{
    auto* button = new ControlButton();
    if (initialise(button)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}
} // namespace

ControlButton* ControlButton::create() { return createAutoreleased<ControlButton>(); }

ControlButton* ControlButton::create(Scale9Sprite* background)
{
    return make([&](ControlButton* b) { return b->initWithBackgroundSprite(background); });
}

ControlButton* ControlButton::create(Node* label, Scale9Sprite* background)
{
    return make([&](ControlButton* b) { return b->initWithLabelAndBackgroundSprite(label, background); });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    return make([&](ControlButton* b) { return b->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize); });
}

ControlButton::ControlButton() = default;
ControlButton::~ControlButton() = default;

// Creates a label up front so that a title set later has a node to be written to.
bool ControlButton::init() { return initWithLabelAndBackgroundSprite(LabelTTF::create("", "Helvetica", 12), Scale9Sprite::create()); }

bool ControlButton::initWithBackgroundSprite(Scale9Sprite* background)
{
    return initWithLabelAndBackgroundSprite(LabelTTF::create("", "Arial", 30), background);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                       float fontSize)
{
    return initWithLabelAndBackgroundSprite(LabelTTF::create(title, fontName, fontSize), Scale9Sprite::create());
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background)
{
    if (!Control::init())
        return false;
    // While this is false needsLayout() returns at once, so the setters below do not lay out a
    // half-built button. One layout follows at the end.
    m_parentInited = false;
    m_pushed = false;
    m_zoomOnTouchDown = true;
    m_adjustBackgroundImage = true;
    m_preferredSize = Size::ZERO;

    if (label) {
        auto* text = dynamic_cast<LabelProtocol*>(label);
        // The label's own text and colour are saved as the normal state's values. needsLayout()
        // writes the stored ones back to the label, so without this it would lose its text and
        // turn white.
        m_titles[StateNormal] = text ? text->getString() : std::string();
        m_titleColors[StateNormal] = label->getColor();
        setTitleLabelForState(label, StateNormal);
    }
    if (background)
        setBackgroundSpriteForState(background, StateNormal);

    m_parentInited = true;
    needsLayout();
    return true;
}

void ControlButton::releasePush()
{
    // Does nothing unless a touch is being held, so a highlight set directly by code survives. No
    // event is sent.
    if (!m_pushed)
        return;
    m_pushed = false;
    setHighlighted(false);
}

void ControlButton::onExit()
{
    // A press cut short by leaving the scene must not stay highlighted.
    releasePush();
    Control::onExit();
}

void ControlButton::setTouchEnabled(bool enabled)
{
    // Done while touches are still on, because once they are off the held touch may not report its
    // end.
    if (!enabled)
        releasePush();
    Control::setTouchEnabled(enabled);
}

// --- per state ---

std::string ControlButton::getTitleForState(unsigned state) const
{
    // The exact state is tried first, then the normal one. A title set only for StateNormal
    // therefore serves all states; the colour, label and background getters fall back the same
    // way.
    if (auto it = m_titles.find(state); it != m_titles.end())
        return it->second;
    if (auto it = m_titles.find(StateNormal); it != m_titles.end())
        return it->second;
    return {};
}

void ControlButton::setTitleForState(const std::string& title, unsigned state)
{
    // Only stored here; needsLayout() writes it to the label, since one label may serve several
    // states with different titles.
    m_titles[state] = title;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(unsigned state) const
{
    if (auto it = m_titleColors.find(state); it != m_titleColors.end())
        return it->second;
    if (auto it = m_titleColors.find(StateNormal); it != m_titleColors.end())
        return it->second;
    return Color3B::WHITE;
}

void ControlButton::setTitleColorForState(const Color3B& color, unsigned state)
{
    m_titleColors[state] = color;
    needsLayout();
}

Node* ControlButton::getTitleLabelForState(unsigned state) const
{
    if (auto it = m_titleLabels.find(state); it != m_titleLabels.end())
        return it->second.get();
    if (auto it = m_titleLabels.find(StateNormal); it != m_titleLabels.end())
        return it->second.get();
    return nullptr;
}

void ControlButton::setTitleLabelForState(Node* label, unsigned state)
{
    if (auto it = m_titleLabels.find(state); it != m_titleLabels.end()) {
        // Setting the same label again must stop here, or it would be removed with cleanup and its
        // reference dropped before being added back.
        if (it->second.get() == label)
            return;
        // m_titleLabel is a plain pointer, so it is cleared before the map gives up its reference.
        // needsLayout() may return early and would not replace it.
        if (m_titleLabel == it->second.get())
            m_titleLabel = nullptr;
        it->second->removeFromParentAndCleanup(true);
        m_titleLabels.erase(it);
    }
    // A null label just removes the old one, and the state falls back to the normal label.
    if (label) {
        m_titleLabels[state] = label;
        // Hidden until needsLayout() picks it; otherwise the labels of all states would show on
        // top of each other.
        label->setVisible(false);
        label->setAnchorPoint(m_labelAnchorPoint);
        // Order 1 puts labels above the backgrounds, which are added with the default order.
        addChild(label, 1);
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(unsigned state) const
{
    if (auto it = m_backgrounds.find(state); it != m_backgrounds.end())
        return it->second.get();
    if (auto it = m_backgrounds.find(StateNormal); it != m_backgrounds.end())
        return it->second.get();
    return nullptr;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, unsigned state)
{
    if (auto it = m_backgrounds.find(state); it != m_backgrounds.end()) {
        if (it->second.get() == sprite)
            return;
        if (m_backgroundSprite == it->second.get())
            m_backgroundSprite = nullptr;
        it->second->removeFromParentAndCleanup(true);
        m_backgrounds.erase(it);
    }
    if (sprite) {
        m_backgrounds[state] = sprite;
        sprite->setVisible(false);
        sprite->setAnchorPoint(Point(0.5f, 0.5f));
        addChild(sprite);
        // A background added after setPreferredSize() gets the same size as the earlier ones. One
        // non-zero dimension is enough.
        if (m_preferredSize.width != 0 || m_preferredSize.height != 0)
            sprite->setPreferredSize(m_preferredSize);
    }
    needsLayout();
}

// --- sizing ---

void ControlButton::setPreferredSize(const Size& size)
{
    m_preferredSize = size;
    // A zero size hands sizing back to the title and margins. If only one dimension is zero, the
    // other is kept and needsLayout() fills the missing one from the title.
    m_adjustBackgroundImage = size.width == 0 && size.height == 0;
    if (!m_adjustBackgroundImage)
        for (auto& [state, sprite] : m_backgrounds)
            sprite->setPreferredSize(size);
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust)
{
    m_adjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setMargins(float marginH, float marginV)
{
    // Margins count on both sides and only while the background adjusts to the title: an 80 by 20
    // title with margins 10 and 5 gives a 100 by 30 background.
    m_marginH = marginH;
    m_marginV = marginV;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Point& anchor)
{
    m_labelAnchorPoint = anchor;
    for (auto& [state, label] : m_titleLabels)
        label->setAnchorPoint(anchor);
    needsLayout();
}

void ControlButton::needsLayout()
{
    if (!m_parentInited)
        return;
    // Everything is hidden first and the chosen pair shown at the end, so no node of the previous
    // state stays visible.
    for (auto& [state, label] : m_titleLabels)
        label->setVisible(false);
    for (auto& [state, sprite] : m_backgrounds)
        sprite->setVisible(false);

    // Relies on m_state being current, which is why the Control setters call updateState() before
    // this.
    m_titleLabel = getTitleLabelForState(m_state);
    m_backgroundSprite = getBackgroundSpriteForState(m_state);

    Size titleSize;
    if (m_titleLabel) {
        std::string title = getTitleForState(m_state);
        if (auto* text = dynamic_cast<LabelProtocol*>(m_titleLabel)) {
            // The text must be in the label before its bounding box is read, or the button would
            // be sized for the previous title.
            if (text->getString() != title)
                text->setString(title);
            // An empty title counts as zero size, whatever height the label itself reports. A node
            // that is not a text label is measured as it is.
            if (!title.empty())
                titleSize = m_titleLabel->boundingBox().size;
        } else {
            titleSize = m_titleLabel->boundingBox().size;
        }
        m_titleLabel->setColor(getTitleColorForState(m_state));
    }

    if (m_backgroundSprite) {
        if (m_adjustBackgroundImage) {
            m_backgroundSprite->setContentSize(
                Size(titleSize.width + m_marginH * 2, titleSize.height + m_marginV * 2));
        } else {
            Size preferred = m_backgroundSprite->getPreferredSize();
            // Fills a dimension the sprite leaves open: a preferred size of 0 by 40 with an 80 by
            // 20 title becomes 80 by 40.
            if (preferred.width <= 0)
                preferred.width = titleSize.width;
            if (preferred.height <= 0)
                preferred.height = titleSize.height;
            m_backgroundSprite->setContentSize(preferred);
        }
    }

    // The button is as large as its title and background together, both
    // centred in it.
    Size size = titleSize;
    if (m_backgroundSprite) {
        Size bg = m_backgroundSprite->getContentSize();
        // Content size ignores scale, so it is multiplied in to get the area the background really
        // covers.
        bg = Size(bg.width * m_backgroundSprite->getScaleX(), bg.height * m_backgroundSprite->getScaleY());
        size = Size(std::max(size.width, bg.width), std::max(size.height, bg.height));
    }
    setContentSize(size);

    Point centre(size.width / 2, size.height / 2);
    if (m_titleLabel) {
        m_titleLabel->setPosition(centre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite) {
        m_backgroundSprite->setPosition(centre);
        m_backgroundSprite->setVisible(true);
    }
}

// --- state ---

void ControlButton::setEnabled(bool enabled)
{
    // The base call updates the flags and layout first; runZoom() then decides from the new flags.
    // The two setters below keep the same order.
    Control::setEnabled(enabled);
    runZoom();
}

void ControlButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    runZoom();
}

void ControlButton::setHighlighted(bool highlighted)
{
    Control::setHighlighted(highlighted);
    runZoom();
}

void ControlButton::runZoom()
{
    if (!m_zoomOnTouchDown)
        return;
    bool zoomIn = m_highlighted && m_enabled && !m_selected;
    // Also reached by state changes that do not affect the zoom; returning here keeps a running
    // animation from starting over.
    if (zoomIn == m_zoomed)
        return;
    // Zoom relative to the button's own scale, so a scaled button returns to
    // its scale, not to 1.
    if (zoomIn && !getActionByTag(kZoomActionTag)) {
        m_zoomBaseX = getScaleX();
        m_zoomBaseY = getScaleY();
    }
    m_zoomed = zoomIn;
    // Stops a zoom in the other direction, so two actions do not pull on the scale at once.
    stopActionByTag(kZoomActionTag);
    float k = zoomIn ? kZoomScale : 1.0f;
    Action* zoom = ScaleTo::create(kZoomDuration, m_zoomBaseX * k, m_zoomBaseY * k);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

// --- touches ---

bool ControlButton::touchBegan(Touch* touch)
{
    // Returning false leaves the touch unclaimed. A selected button still accepts it, though
    // touchMoved() then drops the highlight.
    if (!m_enabled || !isVisibleInTree(this) || !isTouchInside(touch))
        return false;
    m_pushed = true;
    // The highlight is set before the event goes out, so handlers see the button as pressed.
    setHighlighted(true);
    sendActionsForControlEvents(TouchDown);
    return true;
}

void ControlButton::touchMoved(Touch* touch)
{
    // Covers a button disabled, selected or released by code during the touch: the highlight goes
    // and no drag events are sent.
    if (!m_enabled || !m_pushed || m_selected) {
        if (m_highlighted)
            setHighlighted(false);
        return;
    }
    bool inside = isTouchInside(touch);
    // m_highlighted doubles as the record of whether the last move was inside, so each move sends
    // exactly one event. A finger sliding out, moving on outside and coming back sends DragExit,
    // DragOutside and DragEnter.
    if (inside && !m_highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(DragEnter);
    } else if (inside && m_highlighted) {
        sendActionsForControlEvents(DragInside);
    } else if (!inside && m_highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(DragExit);
    } else {
        sendActionsForControlEvents(DragOutside);
    }
}

void ControlButton::touchEnded(Touch* touch)
{
    // The press is undone before the event is sent, so a handler that inspects the button finds it
    // released.
    m_pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? TouchUpInside : TouchUpOutside);
}

void ControlButton::touchCancelled(Touch*)
{
    m_pushed = false;
    setHighlighted(false);
    // Neither touch-up event is sent, so a handler waiting for TouchUpInside does not fire on a
    // cancelled touch.
    sendActionsForControlEvents(TouchCancel);
}

} // namespace engine
