/*
 * Shows a line of text or a placeholder through two labels on top of the button, and lets at most
 * one box at a time receive typing, tracked by the shared focus pointer. A tap on the control
 * opens the keyboard, after which window events reach the focused box and edit its text. Typing
 * and backspace go through one step that refreshes the labels and then tells the delegate, while
 * text set from code only refreshes them. Losing focus, hiding the box or leaving the scene ends
 * the editing.
 */
#include "engine/widgets/EditBox.h"

#include "engine/input/WindowEvent.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/Utf8.h"
#include "engine/widgets/EditBoxDelegate.h"
#include "engine/widgets/Scale9Sprite.h"

#include <SDL2/SDL.h>

namespace engine {

// Not a counted reference, so closing or destroying the box has to clear it.
EditBox* EditBox::s_focused = nullptr;

namespace {
// U+25CF, a filled circle per hidden character.
constexpr const char* kPasswordDot = "\xE2\x97\x8F";
} // namespace

// The result is autoreleased: a caller that wants to keep it must retain it or add it to a parent.
// Null comes back when init fails.
EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressedBackground,
                         Scale9Sprite* disabledBackground)
{
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normalBackground)) {
        delete box;
        return nullptr;
    }
    if (pressedBackground)
        box->setBackgroundSpriteForState(pressedBackground, StateHighlighted);
    if (disabledBackground)
        box->setBackgroundSpriteForState(disabledBackground, StateDisabled);
    box->autorelease();
    return box;
}

EditBox::EditBox() = default;

// Text input is global to the window, so a box destroyed while focused has to stop it as well as
// drop the pointer. The delegate is not told on this path.
EditBox::~EditBox()
{
    if (s_focused == this) {
        s_focused = nullptr;
        SDL_StopTextInput();
    }
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground)
{
    // The base init gets a background even when the caller has none.
    if (!normalBackground)
        normalBackground = Scale9Sprite::create();
    if (!initWithLabelAndBackgroundSprite(nullptr, normalBackground))
        return false;
    // The button's own title label stays null; these two labels are separate children.
    m_label = LabelTTF::create("", m_fontName, m_fontSize);
    m_placeholderLabel = LabelTTF::create("", m_placeholderFontName, m_placeholderFontSize);
    if (!m_label || !m_placeholderLabel)
        return false;
    // A left-middle anchor lets both labels start at the padding and stay vertically centred
    // whatever their text's width.
    m_label->setAnchorPoint(Point(0, 0.5f));
    m_placeholderLabel->setAnchorPoint(Point(0, 0.5f));
    m_placeholderLabel->setColor(m_placeholderColor);
    m_label->setColor(m_fontColor);
    addChild(m_label, 1);
    addChild(m_placeholderLabel, 1);

    setZoomOnTouchDown(false);
    setPreferredSize(size);
    // The raw capture keeps the box from holding a reference to itself.
    addHandlerForControlEvents([this](Ref* sender, EventType event) { tapped(sender, event); }, TouchUpInside);
    refreshLabels();
    return true;
}

void EditBox::onExit()
{
    closeKeyboard();
    ControlButton::onExit();
}

void EditBox::setVisible(bool visible)
{
    ControlButton::setVisible(visible);
    // A hidden box cannot be typed into.
    if (!visible)
        closeKeyboard();
}

void EditBox::needsLayout()
{
    ControlButton::needsLayout();
    refreshLabels();
}

// --- text ---

std::size_t EditBox::characterCount(const std::string& text)
{
    // Counts steps of the decoder rather than bytes, so "é" in its two-byte form counts as one.
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        utf8::next(text, pos);
    return count;
}

std::string EditBox::truncateCharacters(const std::string& text, std::size_t maxCharacters)
{
    // The cut falls where the decoder stopped, never inside a character: "aéb" (four bytes) cut to
    // 2 keeps the first three bytes. Text shorter than the limit comes back whole.
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < maxCharacters; ++count)
        utf8::next(text, pos);
    return text.substr(0, pos);
}

void EditBox::setText(const std::string& text)
{
    m_text = m_maxLength > 0 ? truncateCharacters(text, static_cast<std::size_t>(m_maxLength)) : text;
    refreshLabels();
}

void EditBox::setPlaceHolder(const std::string& text)
{
    m_placeholder = text;
    refreshLabels();
}

// Only the label sees the dots; the stored text stays as typed, so turning the password flag off
// shows it again.
std::string EditBox::getDisplayedText() const
{
    if (m_inputFlag != InputFlag::Password)
        return m_text;
    std::string dots;
    for (std::size_t i = characterCount(m_text); i > 0; --i)
        dots += kPasswordDot;
    return dots;
}

void EditBox::refreshLabels()
{
    // Until init has made both labels there is nothing to refresh, so earlier calls from setters
    // or layout return here and the last call of init catches up.
    if (!m_label || !m_placeholderLabel)
        return;
    std::string shown = getDisplayedText();
    // Unchanged strings are not set again, since this also runs for layout and flag changes.
    if (m_label->getString() != shown)
        m_label->setString(shown);
    if (m_placeholderLabel->getString() != m_placeholder)
        m_placeholderLabel->setString(m_placeholder);
    // Chosen by the stored text, so exactly one of the two labels is visible.
    m_label->setVisible(!m_text.empty());
    m_placeholderLabel->setVisible(m_text.empty());
    Point position(kPadding, m_contentSize.height / 2);
    m_label->setPosition(position);
    m_placeholderLabel->setPosition(position);
}

// The values are stored even without a label, because init builds the label from them.
void EditBox::setFont(const std::string& fontName, float fontSize)
{
    m_fontName = fontName;
    m_fontSize = fontSize;
    if (m_label) {
        m_label->setFontName(fontName);
        m_label->setFontSize(fontSize);
    }
}

void EditBox::setFontName(const std::string& fontName) { setFont(fontName, m_fontSize); }

void EditBox::setFontSize(float fontSize) { setFont(m_fontName, fontSize); }

void EditBox::setFontColor(const Color3B& color)
{
    m_fontColor = color;
    if (m_label)
        m_label->setColor(color);
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize)
{
    m_placeholderFontName = fontName;
    m_placeholderFontSize = fontSize;
    if (m_placeholderLabel) {
        m_placeholderLabel->setFontName(fontName);
        m_placeholderLabel->setFontSize(fontSize);
    }
}

void EditBox::setPlaceholderFontName(const std::string& fontName)
{
    setPlaceholderFont(fontName, m_placeholderFontSize);
}

void EditBox::setPlaceholderFontSize(float fontSize) { setPlaceholderFont(m_placeholderFontName, fontSize); }

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    m_placeholderColor = color;
    if (m_placeholderLabel)
        m_placeholderLabel->setColor(color);
}

void EditBox::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
    // Setting the text again applies the new limit: "hello" with a limit of 3 becomes "hel". The
    // delegate gets no text change for this.
    if (m_maxLength > 0 && characterCount(m_text) > static_cast<std::size_t>(m_maxLength))
        setText(m_text);
}

void EditBox::setInputFlag(InputFlag flag)
{
    m_inputFlag = flag;
    refreshLabels();
}

// --- editing ---

void EditBox::tapped(Ref*, EventType) { openKeyboard(); }

void EditBox::openKeyboard()
{
    if (s_focused == this)
        return;
    // The other box must close first: closing stops text input, which would undo the start below.
    // It also lets its delegate hear the end before this one hears the beginning.
    if (s_focused)
        s_focused->closeKeyboard();
    s_focused = this;
    SDL_StartTextInput();
    // The delegate may drop the last other reference to the box during the call.
    RefPtr<EditBox> keep(this);
    if (m_delegate)
        m_delegate->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard()
{
    if (s_focused != this)
        return;
    // Cleared before the delegate runs, so the box already reports that it is not editing and a
    // nested close returns at once.
    s_focused = nullptr;
    SDL_StopTextInput();
    RefPtr<EditBox> keep(this);
    if (m_delegate)
        m_delegate->editBoxEditingDidEnd(this);
}

void EditBox::textChanged()
{
    refreshLabels();
    RefPtr<EditBox> keep(this);
    if (m_delegate)
        m_delegate->editBoxTextChanged(this, m_text);
}

void EditBox::onTextInput(const std::string& text)
{
    // One line: control characters (a pasted newline, a tab) are dropped.
    std::string clean;
    clean.reserve(text.size());
    // The cast matters where char is signed: bytes of multi-byte characters would be negative
    // there and fail the comparison with 0x20.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            clean += c;
    if (clean.empty())
        return;
    std::string next = m_text + clean;
    // Cuts the joined text, so part of a paste can fit: "abcd" plus "xyz" with a limit of 5 gives
    // "abcdx".
    if (m_maxLength > 0)
        next = truncateCharacters(next, static_cast<std::size_t>(m_maxLength));
    // A full box leaves the text as it was, and the delegate hears nothing.
    if (next == m_text)
        return;
    m_text = next;
    textChanged();
}

void EditBox::onKeyBackspace()
{
    if (m_text.empty())
        return;
    // Back to the start of the last code point.
    std::size_t cut = m_text.size() - 1;
    // UTF-8 continuation bytes look like 10xxxxxx. For "a●" (61 E2 97 8F) the cut moves from 3 to
    // 1, where E2 starts the character, and "a" remains.
    while (cut > 0 && (static_cast<unsigned char>(m_text[cut]) & 0xC0) == 0x80)
        --cut;
    m_text.erase(cut);
    textChanged();
}

void EditBox::onKeyReturn()
{
    // Taken before closing, because the delegate's end callback may release the box and its
    // members are still read afterwards. The delegate therefore hears the end first, then the
    // return.
    RefPtr<EditBox> keep(this);
    closeKeyboard();
    if (m_delegate)
        m_delegate->editBoxReturn(this);
}

bool EditBox::handleWindowEvent(const WindowEvent& event)
{
    using Key = WindowEvent::Key;
    // Handlers can change the focus, so the event stays with the box that had it on arrival.
    EditBox* box = s_focused;
    if (!box)
        return false;
    switch (event.type) {
    case WindowEvent::Type::TextInput:
        box->onTextInput(event.text);
        return true;
    case WindowEvent::Type::KeyDown:
        switch (event.key) {
        case Key::Backspace: box->onKeyBackspace(); return true;
        case Key::Return:
        case Key::KeypadEnter:
            // A held key is used up but confirms nothing, even if the delegate has focused a box
            // again meanwhile.
            if (!event.repeat)
                box->onKeyReturn();
            return true;
        default:
            // Other keys belong to the text input while a box is focused.
            return event.key != Key::Escape;
        }
    // Releases follow the same rule as presses: while a box is focused only Escape passes on.
    case WindowEvent::Type::KeyUp:
        return event.key != Key::Escape;
    default:
        return false;
    }
}

} // namespace engine
