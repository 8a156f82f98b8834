/*
 * Builds the word-entry screen and moves each confirmed word from the edit box into the current
 * deck. editBoxReturn adds the word, saves the custom decks and starts flyWord, which is
 * decoration only; the badge is not told of the new word but reads the deck's size in update. init
 * has to succeed before showIn or showOut, which use the edit box and the three lower pieces
 * unchecked, while the buttons and the badge may be null and are tested. Both animations run in
 * two stages and chain the completion to the last one.
 */
#include "screens/popups/CustomModeLayer.h"

#include "game/Card.h"
#include "game/Player.h"
#include "ui/CallLambda.h"
#include "ui/PictureButton.h"
#include "ui/PopupSlide.h"
#include "framework/QMFunctions.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Scale9Sprite.h"

#include <algorithm>

using namespace engine;

namespace {
const Color3B kWordColour(108, 108, 108);

// For a piece 200 high, anchored at its centre, this gives y = -100, so its top edge meets the
// bottom of the window. homeOf gives y = 100, so the piece stands on that edge. Both keep x, which
// makes the slide vertical.
Point belowTheWindow(const Node* node) { return Point(node->getPositionX(), -node->getContentSize().height / 2); }
Point homeOf(const Node* node) { return Point(node->getPositionX(), node->getContentSize().height / 2); }
} // namespace

CustomModeLayer* CustomModeLayer::create() { return createAutoreleased<CustomModeLayer>(); }

// Looked up afresh on each call, so a change of the selected index takes effect at once. Callers
// treat null as "no deck".
Card* CustomModeLayer::currentDeck()
{
    Player* player = Player::shared();
    return player->getCustomCardAtIndex(player->currentCustomCardIndex);
}

// Returns null when the picture button cannot be made, and init goes on without it. The tag is
// what onClick later uses to tell the buttons apart, and the touch priority is the one init gives
// the edit box.
ControlButton* CustomModeLayer::makeButton(const char* picture, int tag, const Point& position)
{
    ControlButton* button =
        createPictureButton(picture, this, static_cast<Control::Handler>(&CustomModeLayer::onClick));
    if (!button)
        return nullptr;
    button->setTag(tag);
    button->setPosition(position);
    button->setTouchPriority(-128);
    m_content->addChild(button);
    return button;
}

// Serves both the real input box and the copy that flies away, so the two look alike. The box
// comes back without a parent or delegate; the caller adds it to its frame. Its place is in the
// frame's coordinates: a frame 600 wide gives a box 550 wide centred at x = 380.
EditBox* CustomModeLayer::makeEditBox(const Size& frameSize) const
{
    EditBox* box = EditBox::create(Size(frameSize.width - 50, 100), Scale9Sprite::create());
    if (!box)
        return nullptr;
    box->setPosition(Point(frameSize.width / 2 + 80, frameSize.height / 2));
    box->setMaxLength(kMaxCharacters);
    box->setFont("Arial", 30);
    box->setFontColor(kWordColour);
    return box;
}

bool CustomModeLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    const Point centre(win.width / 2, win.height / 2);
    PopupFrame frame = addPopupFrame(this, 128, false);
    m_dim = frame.veil;
    m_content = frame.content;

    Scale9Sprite* background = Scale9Sprite::create("res/image/img_custom_bg2.png");
    if (!background)
        return false;
    background->setPreferredSize(background->getOriginalSize());
    background->setPosition(centre);
    // The larger ratio is taken so that both directions are covered. A 1280 by 720 window gives
    // 1.25 and about 0.94; with the smaller one a 1024 by 768 picture would be only 960 wide and
    // leave the sides bare.
    background->setScale(std::max(win.width / 1024, win.height / 768));
    m_content->addChild(background);

    m_title = Sprite::create("res/image/img_custom_title.png");
    m_bottom = Sprite::create("res/image/img_custom_bottom.png");
    m_leftFigure = Sprite::create("res/image/img_custom_xiaoyaowan.png");
    m_rightFigure = Sprite::create("res/image/img_custom_xiaoyaowan.png");
    m_editFrame = Sprite::create("res/image/img_question_edit.png");
    // The lines below use all five pieces without a test, so one missing picture fails the whole
    // build.
    if (!m_title || !m_bottom || !m_leftFigure || !m_rightFigure || !m_editFrame)
        return false;
    m_title->setPosition(Point(win.width / 2, win.height / 2 + 200));
    m_bottom->setPosition(Point(win.width / 2, m_bottom->getContentSize().height / 2));
    const Size figure = m_leftFigure->getContentSize();
    m_leftFigure->setPosition(Point(figure.width / 2, figure.height / 2));
    // Mirrors the picture, which is the same as the left one. The flip is about the anchor, so
    // with a centred anchor half the width still places it flush with the right edge.
    m_rightFigure->setScaleX(-1);
    m_rightFigure->setPosition(Point(win.width - figure.width / 2, figure.height / 2));
    for (Node* node : {static_cast<Node*>(m_title), static_cast<Node*>(m_bottom), static_cast<Node*>(m_leftFigure),
                       static_cast<Node*>(m_rightFigure)})
        m_content->addChild(node);

    m_libraryButton = makeButton("res/image/btn_question_library.png", kLibraryTag, Point(win.width / 2 - 320, win.height / 2));
    if (m_libraryButton) {
        m_badge = Sprite::create("res/image/btn_question_library_badge.png");
        if (m_badge) {
            const Size button = m_libraryButton->getPreferredSize();
            m_badge->setPosition(Point(button.width - 10, button.height - 10));
            // The badge hangs on the button and the count on the badge, so both follow the button,
            // and their positions are in their parent's coordinates. The "99" is overwritten by
            // the update at the end of init.
            m_libraryButton->addChild(m_badge);
            m_countLabel = LabelTTF::create("99", "Arial", 30);
            m_countLabel->setColor(Color3B(255, 255, 0));
            const Size badge = m_badge->getContentSize();
            m_countLabel->setPosition(Point(badge.width / 2 - 2, badge.height / 2 + 2));
            m_badge->addChild(m_countLabel);
        }
    }

    m_editFrame->setPosition(Point(win.width / 2 + 120, win.height / 2));
    m_content->addChild(m_editFrame);
    m_editBox = makeEditBox(m_editFrame->getContentSize());
    if (!m_editBox)
        return false;
    // Routes a confirmed entry to editBoxReturn. Only this box gets the delegate, so the copies
    // made by flyWord never add a word.
    m_editBox->setDelegate(this);
    m_editBox->setTouchPriority(-128);
    m_editBox->setPlaceHolder("输入的词语不要超过15个字哦");
    m_editBox->setReturnType(EditBox::KeyboardReturnType::Done);
    m_editFrame->addChild(m_editBox);

    m_backButton = makeButton("res/image/btn_back.png", kBackTag, Point(80, win.height - 80));
    m_doneButton = makeButton("res/image/btn_ok.png", kDoneTag, Point(win.width - 80, win.height - 80));
    scheduleUpdate();
    // Writes the real count now instead of leaving the initial text until the first scheduled
    // update.
    update(0);
    return true;
}

// Polls the deck rather than being notified, so words added or removed elsewhere show up too. No
// deck counts as 0, and without a badge there is nothing to write.
void CustomModeLayer::update(float)
{
    if (!m_countLabel)
        return;
    Card* deck = currentDeck();
    m_countLabel->setString(QMStringFromFormat("%d", deck ? static_cast<int>(deck->getQuestions().size()) : 0));
}

// An empty entry is ignored. With no current deck the function returns before the box is cleared,
// so the typed text stays. The word is copied out first because setText then empties the box, and
// flyWord still needs it.
void CustomModeLayer::editBoxReturn(EditBox* editBox)
{
    const std::string word = editBox->getText();
    if (word.empty())
        return;
    Card* deck = currentDeck();
    if (!deck)
        return;
    editBox->setText("");
    deck->addQuestion(Question(word, "", ""));
    // A save that fails keeps the word in the deck and says so.
    if (!Player::shared()->saveCustomCards())
        QMMessageBox("保存失败", "保存失败");
    flyWord(word);
}

// Shows a copy of the edit frame, with the word in it, shrinking into the library button. It
// starts where init placed the real frame. The deck already holds the word, so a missing picture
// costs only the animation.
void CustomModeLayer::flyWord(const std::string& word)
{
    Size win = Director::getInstance()->getWinSize();
    Sprite* copy = Sprite::create("res/image/img_question_edit.png");
    if (!copy)
        return;
    copy->setPosition(Point(win.width / 2 + 120, win.height / 2));
    if (EditBox* shown = makeEditBox(copy->getContentSize())) {
        shown->setText(word);
        // The copy only displays the word and must not take input while it flies.
        shown->setEnabled(false);
        copy->addChild(shown);
    }
    m_content->addChild(copy);
    // The button and the copy share m_content as parent, so the button's position serves directly
    // as the target. Without a button the copy shrinks where it stands.
    const Point target = m_libraryButton ? m_libraryButton->getPosition() : copy->getPosition();
    // Move and shrink run together for 0.5 seconds, then the copy removes itself; otherwise one
    // invisible frame per word would pile up in m_content.
    copy->runAction(Sequence::create(Spawn::create(MoveTo::create(0.5f, target), ScaleTo::create(0.5f, 0.001f)),
                                     RemoveSelf::create()));
}

void CustomModeLayer::onClick(Ref* sender, Control::EventType)
{
    auto* button = dynamic_cast<ControlButton*>(sender);
    if (!button || !m_eventFunction)
        return;
    switch (button->getTag()) {
    case kBackTag:
        m_eventFunction(this, Back);
        break;
    case kDoneTag:
        m_eventFunction(this, Done);
        break;
    case kLibraryTag:
        m_eventFunction(this, OpenLibrary);
        break;
    default:
        break;
    }
}

// Children are listed beside their parents, such as the badge and the count under the library
// button, so each gets its own fade and none depends on a parent's opacity reaching it. The back
// and done buttons are absent because they scale instead.
std::vector<Node*> CustomModeLayer::fadingNodes() const
{
    std::vector<Node*> nodes;
    for (Node* node : {static_cast<Node*>(m_title), static_cast<Node*>(m_libraryButton), static_cast<Node*>(m_badge),
                       static_cast<Node*>(m_countLabel), static_cast<Node*>(m_editFrame), static_cast<Node*>(m_editBox)})
        if (node)
            nodes.push_back(node);
    return nodes;
}

// First sets the hidden state, then raises the lower pieces in 0.3, 0.4 and 0.5 seconds. The right
// figure is the slowest, so the second stage hangs on its action: the rest fades in and the
// buttons grow for another 0.5 seconds. The completion therefore comes after about one second.
void CustomModeLayer::showIn(std::function<void()> completion)
{
    for (Sprite* piece : {m_bottom, m_leftFigure, m_rightFigure})
        piece->setPosition(belowTheWindow(piece));
    for (Node* node : fadingNodes())
        node->setOpacity(0);
    for (ControlButton* button : {m_backButton, m_doneButton})
        if (button)
            button->setScale(0.001f);
    // Kept out of sight while the pieces rise. It is made visible again at opacity 0, just before
    // its fade starts.
    m_editBox->setVisible(false);

    m_bottom->runAction(MoveTo::create(0.3f, homeOf(m_bottom)));
    m_leftFigure->runAction(MoveTo::create(0.4f, homeOf(m_leftFigure)));
    m_rightFigure->runAction(Sequence::create(
        MoveTo::create(0.5f, homeOf(m_rightFigure)), CallLambda::create([this, completion = std::move(completion)] {
            m_editBox->setVisible(true);
            for (Node* node : fadingNodes())
                node->runAction(FadeTo::create(0.5f, 255));
            if (m_backButton)
                m_backButton->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1)));
            ActionInterval* scale = EaseBackOut::create(ScaleTo::create(0.5f, 1));
            // The completion follows the done button's growth. If that button is missing, the
            // layer itself waits the same 0.5 seconds, so the completion still comes at the same
            // moment.
            if (m_doneButton)
                m_doneButton->runAction(Sequence::create(scale, CallLambda::create(completion)));
            else
                runAction(Sequence::create(DelayTime::create(0.5f), CallLambda::create(completion)));
        })));
}

// Runs the stages of showIn in reverse: fading and shrinking for 0.5 seconds, then the lower
// pieces sink. The right figure again takes longest and carries the completion.
void CustomModeLayer::showOut(std::function<void()> completion)
{
    for (Node* node : fadingNodes())
        node->runAction(FadeTo::create(0.5f, 0));
    if (m_backButton)
        m_backButton->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 0.001f)));
    // Holds the second stage in one action, so it can follow either the done button's shrinking
    // or, without that button, a plain delay of equal length.
    auto leave = CallLambda::create([this, completion = std::move(completion)] {
        m_editBox->setVisible(false);
        m_bottom->runAction(MoveTo::create(0.3f, belowTheWindow(m_bottom)));
        m_leftFigure->runAction(MoveTo::create(0.4f, belowTheWindow(m_leftFigure)));
        m_rightFigure->runAction(Sequence::create(MoveTo::create(0.5f, belowTheWindow(m_rightFigure)),
                                                  CallLambda::create(completion)));
    });
    if (m_doneButton)
        m_doneButton->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 0.001f)), leave));
    else
        runAction(Sequence::create(DelayTime::create(0.5f), leave));
}
