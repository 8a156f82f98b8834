/*
 * Shows the engine's message boxes one at a time. The constructor registers this object as the
 * presenter, so a message arrives in show, which queues it and builds a node tree if no box is
 * open. The front of the queue is the box on screen: click and answer go by its buttons, and next
 * drops it and builds the one behind it. The node tree belongs to no scene, so draw has to visit
 * it itself.
 */
#include "app/MessageBoxOverlay.h"

#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

namespace app {

namespace {
// A message has room for long texts (the user agreement); a question is short.
constexpr float kPanelWidth = 760;
constexpr float kPanelHeight = 460;
constexpr float kQuestionWidth = 640;
constexpr float kQuestionHeight = 320;
constexpr float kButtonWidth = 200;
constexpr float kButtonHeight = 64;
constexpr float kButtonGap = 60;

LabelTTF* label(const std::string& text, float size, Size box, Color3B colour)
{
    LabelTTF* l = LabelTTF::create(text, "黑体", size, box, TextHAlignment::Center);
    if (l)
        l->setColor(colour);
    return l;
}
} // namespace

MessageBoxOverlay::MessageBoxOverlay()
{
    setMessageBoxPresenter([this](const MessageBoxRecord& message) { show(message); });
}

// The presenter captures this, so it must be gone before the object is.
MessageBoxOverlay::~MessageBoxOverlay() { setMessageBoxPresenter(nullptr); }

void MessageBoxOverlay::show(const MessageBoxRecord& message)
{
    m_queue.push_back(message);
    if (!m_box)
        build();
}

void MessageBoxOverlay::next()
{
    m_box.reset();
    // build appends to m_buttons, so areas left from the old box would still take clicks.
    m_buttons.clear();
    m_queue.pop_front();
    if (!m_queue.empty())
        build();
}

void MessageBoxOverlay::click(const Point& point)
{
    if (!m_box)
        return;
    if (m_queue.front().buttons.empty()) {
        next();
        return;
    }
    for (const Button& button : m_buttons)
        if (button.area.containsPoint(point)) {
            answer(button.text);
            // answer has cleared or refilled m_buttons by now unless it refused, so the loop must
            // not go on.
            return;
        }
}

bool MessageBoxOverlay::answer(const std::string& button)
{
    if (!m_box)
        return false;
    // m_box stays set during the call, so a message shown from it only joins the queue. That keeps
    // m_buttons unchanged, which matters because click passes a reference into it.
    if (!m_queue.front().buttons.empty() && !answerMessageBox(button))
        return false;
    // The answer may have queued another box behind this one.
    next();
    return true;
}

void MessageBoxOverlay::build()
{
    const MessageBoxRecord& message = m_queue.front();
    const bool question = !message.buttons.empty();
    const float width = question ? kQuestionWidth : kPanelWidth;
    const float height = question ? kQuestionHeight : kPanelHeight;
    Size win = Director::getInstance()->getWinSize();
    Node* root = LayerColor::create(Color4B(0, 0, 0, 150));
    LayerColor* panel = LayerColor::create(Color4B(250, 244, 230, 255), width, height);
    const Point corner((win.width - width) / 2, (win.height - height) / 2);
    panel->setPosition(corner);
    root->addChild(panel);
    const Color3B ink{70, 50, 30};
    if (LabelTTF* title = label(message.title, 34, Size(width - 60, 0), ink)) {
        title->setPosition(Point(width / 2, height - 45));
        panel->addChild(title);
    }
    // The text fills the panel below the title (above the buttons).
    const float textBottom = question ? 40 + kButtonHeight + 20 : 60;
    // A question's text runs from 40 + 64 + 20 = 124 up to 320 - 90 = 230; a message's from 60 up
    // to 370.
    const float textTop = height - 90;
    if (LabelTTF* text = label(message.text, question ? 26 : 22, Size(width - 60, textTop - textBottom), ink)) {
        text->setVerticalAlignment(TextVAlignment::Top);
        text->setPosition(Point(width / 2, (textTop + textBottom) / 2));
        panel->addChild(text);
    }
    if (!question) {
        if (LabelTTF* hint = label("点击任意处关闭", 20, Size(width - 60, 0), Color3B{150, 120, 90})) {
            hint->setPosition(Point(width / 2, 28));
            panel->addChild(hint);
        }
    }
    // Buttons in a row along the bottom, the affirmative first.
    const float count = static_cast<float>(message.buttons.size());
    // Centres the row: two buttons give (640 - 400 - 60) / 2 = 90, so they start at 90 and 350 and
    // leave 90 on the right.
    float x = (width - count * kButtonWidth - (count - 1) * kButtonGap) / 2;
    for (std::size_t i = 0; i < message.buttons.size(); ++i) {
        const Color4B fill = i == 0 ? Color4B(220, 110, 60, 255) : Color4B(190, 175, 150, 255);
        LayerColor* box = LayerColor::create(fill, kButtonWidth, kButtonHeight);
        box->setPosition(Point(x, 40));
        panel->addChild(box);
        if (LabelTTF* text = label(message.buttons[i], 28, Size(kButtonWidth, 0), Color3B{255, 255, 255})) {
            text->setPosition(Point(kButtonWidth / 2, kButtonHeight / 2));
            box->addChild(text);
        }
        // The drawn button is placed relative to the panel, but clicks come in design points, so
        // the panel's corner is added.
        m_buttons.push_back({message.buttons[i], Rect(corner.x + x, corner.y + 40, kButtonWidth, kButtonHeight)});
        x += kButtonWidth + kButtonGap;
    }
    m_box = root;
}

void MessageBoxOverlay::draw()
{
    if (m_box)
        m_box->visit();
}

} // namespace app
