/*
 * Feeds text, keys and taps to EditBox and checks the stored text, the shown text, the focus and
 * the order of delegate calls. A Recorder turns the delegate calls into a journal, with the text
 * where there is one. Some tests call the box's input methods directly; the editing test goes
 * through EditBox::handleWindowEvent, which serves whichever box holds the focus. That focus is
 * shared by all boxes, so a tap on one box also affects another.
 */
#include "widgets_support.h"

#include "engine/input/WindowEvent.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/EditBoxDelegate.h"

using namespace engine;
using widgettest::Journal;

namespace {

// Declared before the box in each test, as the box is handed its bare address.
class Recorder : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { journal.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { journal.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { journal.push_back("changed " + text); }
    void editBoxReturn(EditBox* box) override { journal.push_back("return " + box->getText()); }
    Journal journal;
};

class EditBoxTest : public widgettest::WidgetTest {
protected:
    // A 300 x 60 box centred at (400, 300).
    EditBox* makeBox(Recorder& recorder)
    {
        EditBox* box = EditBox::create(Size(300, 60), Scale9Sprite::create());
        box->setPosition(400, 300);
        box->setDelegate(&recorder);
        box->setPlaceHolder("输入的词语不要超过15个字哦");
        scene()->addChild(box);
        frame();
        return box;
    }
};

TEST_F(EditBoxTest, MaxLengthCountsCharactersNotBytes)
{
    Recorder recorder;
    EditBox* box = makeBox(recorder);
    box->setMaxLength(5);

    box->onTextInput("一二三");
    // Three characters are in and the limit is five, so only the first two of these fit.
    box->onTextInput("四五六");
    EXPECT_EQ(box->getText(), "一二三四五");
    // Five characters of three UTF-8 bytes each.
    EXPECT_EQ(box->getText().size(), 15u);
    box->onTextInput("七");
    EXPECT_EQ(recorder.journal, (Journal{"changed 一二三", "changed 一二三四五"})) << "a full box changes no more";

    // Removes a whole character, all three bytes of it.
    box->onKeyBackspace();
    EXPECT_EQ(box->getText(), "一二三四");
    // Four characters leave one place. The newline must go before the cut, or it would take that
    // place from the "a".
    box->onTextInput("a\nb");
    EXPECT_EQ(box->getText(), "一二三四a") << "control characters dropped, then cut at the limit";

    box->setText("甲乙丙丁戊己庚");
    EXPECT_EQ(box->getText(), "甲乙丙丁戊");

    // Zero means no limit: all seven characters stay.
    box->setMaxLength(0);
    box->setText("甲乙丙丁戊己庚");
    EXPECT_EQ(EditBox::characterCount(box->getText()), 7u);
}

TEST_F(EditBoxTest, ATapStartsEditingAndReturnConfirms)
{
    Recorder recorder;
    EditBox* box = makeBox(recorder);
    EXPECT_TRUE(box->getPlaceholderLabel()->isVisible());

    tap(400, 300);
    EXPECT_EQ(EditBox::focused(), box);
    EXPECT_TRUE(box->isEditing());

    // What the app shell passes on from the window.
    WindowEvent text;
    text.type = WindowEvent::Type::TextInput;
    text.text = "正确";
    EXPECT_TRUE(EditBox::handleWindowEvent(text));
    EXPECT_FALSE(box->getPlaceholderLabel()->isVisible());
    EXPECT_EQ(box->getLabel()->getString(), "正确");

    WindowEvent key;
    key.type = WindowEvent::Type::KeyDown;
    key.key = WindowEvent::Key::Return;
    EXPECT_TRUE(EditBox::handleWindowEvent(key));
    // Editing ends before the return is reported, and the text can still be read from the box at
    // that point.
    EXPECT_EQ(recorder.journal, (Journal{"begin", "changed 正确", "end", "return 正确"}));
    EXPECT_EQ(EditBox::focused(), nullptr);
    EXPECT_FALSE(EditBox::handleWindowEvent(text)) << "no box takes text now";
}

TEST_F(EditBoxTest, HiddenBoxIsNotFocusedAndFocusMovesBetweenBoxes)
{
    Recorder first, second;
    EditBox* a = makeBox(first);
    EditBox* b = makeBox(second);
    // Both boxes start at the same place; b has to move away or it would take the tap meant for
    // the hidden a.
    b->setPosition(400, 100);

    a->setVisible(false);
    tap(400, 300);
    EXPECT_EQ(EditBox::focused(), nullptr);
    a->setVisible(true);

    tap(400, 300);
    // Focusing b ends the editing of a, which is why the first journal gets its "end" without a
    // Return key.
    tap(400, 100);
    EXPECT_EQ(EditBox::focused(), b);
    EXPECT_EQ(first.journal, (Journal{"begin", "end"}));
    EXPECT_EQ(second.journal, (Journal{"begin"}));

    b->removeFromParentAndCleanup(true);
    EXPECT_EQ(EditBox::focused(), nullptr) << "a box leaving the scene ends its editing";
}

TEST_F(EditBoxTest, PasswordShowsADotPerCharacter)
{
    Recorder recorder;
    EditBox* box = makeBox(recorder);
    box->setInputFlag(EditBox::InputFlag::Password);
    box->setText("密码1");
    // Three characters in seven bytes give three dots; only the display is masked, getText keeps
    // the real text.
    EXPECT_EQ(box->getDisplayedText(), "\u25CF\u25CF\u25CF");
    EXPECT_EQ(box->getLabel()->getString(), box->getDisplayedText());
    EXPECT_EQ(box->getText(), "密码1");
}

} // namespace
