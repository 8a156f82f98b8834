#pragma once

#include "engine/widgets/ControlButton.h"

#include <string>

namespace engine {

class EditBoxDelegate;
class LabelTTF;
struct WindowEvent;

// A one-line text field on a nine-patch background. A tap focuses it and
// starts the window's text input; the app shell hands typed text and the
// Backspace and Return keys to the focused box (handleWindowEvent, or the
// onTextInput/onKeyBackspace/onKeyReturn calls). Return ends the editing and
// confirms the text. The maximum length counts characters (code points),
// not bytes. A password box shows a dot per character.
class EditBox : public ControlButton {
public:
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    enum class InputFlag { Password, Sensitive, InitialCapsWord, InitialCapsSentence, InitialCapsAllCharacters };
    enum class KeyboardReturnType { Default, Done, Send, Search, Go };

    static constexpr float kPadding = 5;

    static EditBox* create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressedBackground = nullptr,
                           Scale9Sprite* disabledBackground = nullptr);

    EditBox();
    ~EditBox() override;
    virtual bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);

    void onExit() override;
    void setVisible(bool visible) override;
    void needsLayout() override;

    // --- text ---
    // Cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }

    void setFont(const std::string& fontName, float fontSize);
    void setFontName(const std::string& fontName);
    void setFontSize(float fontSize);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return m_fontColor; }
    void setPlaceholderFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontName(const std::string& fontName);
    void setPlaceholderFontSize(float fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return m_placeholderColor; }

    // At most this many characters; 0 or less means no limit.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return m_maxLength; }
    void setInputMode(InputMode mode) { m_inputMode = mode; }
    InputMode getInputMode() const { return m_inputMode; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return m_inputFlag; }
    void setReturnType(KeyboardReturnType type) { m_returnType = type; }
    KeyboardReturnType getReturnType() const { return m_returnType; }

    EditBoxDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }

    // --- editing ---
    // Focuses the box (ending another box's editing) and starts text input.
    void openKeyboard();
    // Ends the editing without confirming.
    void closeKeyboard();
    bool isEditing() const { return s_focused == this; }
    // The box being edited, or null.
    static EditBox* focused() { return s_focused; }

    // Typed text, appended as far as the maximum length allows.
    void onTextInput(const std::string& text);
    // Drops the last character.
    void onKeyBackspace();
    // Ends the editing and confirms the text.
    void onKeyReturn();
    // For the app shell: text input and Backspace/Return key presses go to
    // the focused box. True when the event was used.
    static bool handleWindowEvent(const WindowEvent& event);

    // The number of characters (code points) of UTF-8 text.
    static std::size_t characterCount(const std::string& text);
    // The first maxCharacters characters of the text.
    static std::string truncateCharacters(const std::string& text, std::size_t maxCharacters);

    // The text as shown (dots for a password).
    std::string getDisplayedText() const;
    LabelTTF* getLabel() const { return m_label; }
    LabelTTF* getPlaceholderLabel() const { return m_placeholderLabel; }

private:
    void tapped(Ref* sender, EventType event);
    void refreshLabels();
    void textChanged();

    static EditBox* s_focused;

    std::string m_text;
    std::string m_placeholder;
    std::string m_fontName = "Arial";
    float m_fontSize = 20;
    Color3B m_fontColor = Color3B::WHITE;
    std::string m_placeholderFontName = "Arial";
    float m_placeholderFontSize = 20;
    Color3B m_placeholderColor = Color3B::GRAY;
    int m_maxLength = 0;
    InputMode m_inputMode = InputMode::Any;
    InputFlag m_inputFlag = InputFlag::InitialCapsAllCharacters;
    KeyboardReturnType m_returnType = KeyboardReturnType::Default;
    EditBoxDelegate* m_delegate = nullptr;
    LabelTTF* m_label = nullptr;            // children
    LabelTTF* m_placeholderLabel = nullptr;
};

} // namespace engine
