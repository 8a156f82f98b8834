#include "app/MessageBoxOverlay.h"

#include "engine/platform/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/LayerColor.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

namespace app {

namespace {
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
    setMessageBoxPresenter([this](const std::string& text, const std::string& title) { show(text, title); });
}

MessageBoxOverlay::~MessageBoxOverlay() { setMessageBoxPresenter(nullptr); }

void MessageBoxOverlay::show(const std::string& text, const std::string& title)
{
    m_queue.push_back({text, title});
    if (!m_box)
        build();
}

void MessageBoxOverlay::dismiss()
{
    if (!m_box)
        return;
    m_box.reset();
    m_queue.pop_front();
    if (!m_queue.empty())
        build();
}

void MessageBoxOverlay::build()
{
    const Message& message = m_queue.front();
    Size win = Director::getInstance()->getWinSize();
    Node* root = LayerColor::create(Color4B(0, 0, 0, 150));
    LayerColor* panel = LayerColor::create(Color4B(250, 244, 230, 255), 760, 460);
    panel->setPosition(Point((win.width - 760) / 2, (win.height - 460) / 2));
    root->addChild(panel);
    const Color3B ink{70, 50, 30};
    if (LabelTTF* title = label(message.title, 34, Size(700, 0), ink)) {
        title->setPosition(Point(380, 415));
        panel->addChild(title);
    }
    if (LabelTTF* text = label(message.text, 22, Size(700, 320), ink)) {
        text->setVerticalAlignment(TextVAlignment::Top);
        text->setPosition(Point(380, 215));
        panel->addChild(text);
    }
    if (LabelTTF* hint = label("点击任意处关闭", 20, Size(700, 0), Color3B{150, 120, 90})) {
        hint->setPosition(Point(380, 28));
        panel->addChild(hint);
    }
    m_box = root;
}

void MessageBoxOverlay::draw()
{
    if (m_box)
        m_box->visit();
}

} // namespace app
