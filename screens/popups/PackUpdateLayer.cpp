/*
 * Turns the updater's version reply into an offer popup with two layouts. init builds the widgets
 * of both layouts once, then updateUI parses the reply with readOffer and passes it to showOffer
 * together with the current Wi-Fi state. showOffer switches backgrounds, moves the shared widgets
 * and has fillStrip rebuild the deck pictures. Taps on the two buttons go through onClick to the
 * listener, which does the closing or updating.
 */
#include "screens/popups/PackUpdateLayer.h"

#include "ui/PictureButton.h"
#include "game/Analysis.h"
#include "game/UpdateManager.h"
#include "ui/PopupSlide.h"
#include "ui/WebSprite.h"
#include "framework/QMFunctions.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {
constexpr float kStripWidth = 800;
constexpr float kStripHeight = 250;

// Gives an empty string for a non-object, a missing member or a member that isn't text. The object
// test comes first because RapidJSON's FindMember may only be called on an object.
std::string textMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return "";
    auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : "";
}
} // namespace

PackUpdateScrollView* PackUpdateScrollView::create(const Size& viewSize)
{
    auto* view = new PackUpdateScrollView();
    if (!view->initWithViewSize(viewSize)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

void PackUpdateScrollView::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
}

PackUpdateLayer::Offer PackUpdateLayer::readOffer(const rapidjson::Value& reply)
{
    Offer offer;
    // Reading the size before the object test is fine, since textMember makes that test itself. A
    // reply that isn't an object thus yields an empty size and no decks.
    offer.size = textMember(reply, "size");
    if (!reply.IsObject())
        return offer;
    auto cards = reply.FindMember("new_cards");
    if (cards == reply.MemberEnd() || !cards->value.IsArray())
        return offer;
    for (const rapidjson::Value& entry : cards->value.GetArray()) {
        // One malformed entry is passed over without losing the rest, and the remaining decks keep
        // the reply's order.
        if (!entry.IsObject())
            continue;
        auto name = entry.FindMember("name");
        auto url = entry.FindMember("url");
        if (name == entry.MemberEnd() || url == entry.MemberEnd() || !name->value.IsString() || !url->value.IsString())
            continue;
        offer.decks.push_back({name->value.GetString(), url->value.GetString()});
    }
    return offer;
}

PackUpdateLayer* PackUpdateLayer::create() { return createAutoreleased<PackUpdateLayer>(); }

// Adds the button to m_content itself, so it can only be called once init has stored the frame's
// content node. Null means the button could not be created.
ControlButton* PackUpdateLayer::makeButton(const char* picture, int tag)
{
    ControlButton* button =
        createPictureButton(picture, this, static_cast<Control::Handler>(&PackUpdateLayer::onClick));
    if (!button)
        return nullptr;
    button->setTag(tag);
    button->setScale(0.8f);
    button->setTouchPriority(-128);
    m_content->addChild(button);
    return button;
}

bool PackUpdateLayer::init()
{
    if (!Layer::init())
        return false;
    PopupFrame frame = addPopupFrame(this);
    m_dim = frame.veil;
    m_content = frame.content;

    m_largeBackground = Scale9Sprite::create("res/image/img_mission_bg.png");
    m_smallBackground = Scale9Sprite::create("res/image/img_update_bg2.png");
    if (!m_largeBackground || !m_smallBackground)
        return false;
    for (Scale9Sprite* background : {m_largeBackground, m_smallBackground}) {
        background->setPreferredSize(background->getOriginalSize());
        m_content->addChild(background);
    }
    m_title = Sprite::create("res/image/img_update_title.png");
    if (m_title)
        m_content->addChild(m_title);
    m_text = LabelTTF::create("好消息!又有好玩的题卡包了", "Arial", 30);
    m_content->addChild(m_text);

    m_strip = PackUpdateScrollView::create(Size(kStripWidth, kStripHeight));
    m_strip->setContentSize(Size(kStripWidth, kStripHeight));
    m_strip->setDirection(ScrollView::Direction::Horizontal);
    // The strip starts hidden and deaf to touches; showOffer and fillStrip turn both on when there
    // is something to show.
    m_strip->setTouchEnabled(false);
    // The strip is placed by its lower left corner, so half its size is subtracted to centre it:
    // (-400, -125) for 800 by 250.
    m_strip->setPosition(Point(-kStripWidth / 2, -kStripHeight / 2));
    m_strip->setVisible(false);
    m_content->addChild(m_strip);

    m_updateButton = makeButton("res/image/btn_update.png", kUpdateTag);
    m_closeButton = makeButton("res/image/btn_close_brown.png", kCloseTag);
    // Has to come after the widgets are built, because showOffer uses the text, the strip and both
    // backgrounds without a null check.
    updateUI();
    return true;
}

void PackUpdateLayer::updateUI()
{
    // The Wi-Fi state is sampled here, once per call. A popup that is already open keeps its
    // layout when the network changes, until updateUI runs again.
    showOffer(readOffer(UpdateManager::getInstance()->remoteResourcesVersionJson()), QMIsUsingWifi());
}

void PackUpdateLayer::showOffer(const Offer& offer, bool wifi)
{
    // The size is the server's wording: only ever a format argument.
    m_text->setString(QMStringFromFormat("好消息!又有好玩的题卡包了(%s)\n", offer.size.c_str()));
    m_largeBackground->setVisible(wifi);
    m_smallBackground->setVisible(!wifi);
    if (m_title)
        m_title->setPosition(Point(0, wifi ? 210 : 120));
    m_text->setPosition(Point(0, wifi ? 150 : 60));
    m_strip->setVisible(wifi);
    // Without Wi-Fi the strip is emptied, not just hidden, so no WebSprite is created for the
    // decks' addresses.
    fillStrip(wifi ? offer.decks : std::vector<NewDeck>{});
    if (m_updateButton)
        m_updateButton->setPosition(Point(0, wifi ? -180 : -80));
    if (m_closeButton)
        m_closeButton->setPosition(Point(360, wifi ? 200 : 110));
}

void PackUpdateLayer::fillStrip(const std::vector<NewDeck>& decks)
{
    Node* container = m_strip->getContainer();
    // Clearing first lets an offer be shown repeatedly without piling up old pictures.
    container->removeAllChildren();
    const int n = static_cast<int>(decks.size());
    // Dividing by n + 1 leaves a gap at both ends and can't divide by zero. Three decks give a
    // step of 200 and centres at 200, 400 and 600; two give 266 after truncation, so 266 and 532.
    const int step = static_cast<int>(kStripWidth / static_cast<float>(n + 1));
    for (int i = 1; i <= n; ++i) {
        const NewDeck& deck = decks[static_cast<std::size_t>(i - 1)];
        const float x = static_cast<float>(step * i);
        // The box and the name stand on their lower left corners: so the
        // box frames the picture centred above x and the name sits in it.
        if (Sprite* box = Sprite::create("res/image/img_update_box.png")) {
            box->setAnchorPoint(Point::ZERO);
            box->setPosition(Point(x - 82, 10));
            container->addChild(box);
        }
        // The second argument is a local picture, passed along with the deck's address.
        if (WebSprite* picture = WebSprite::create(deck.url, "res/image/img_empty_dot.png")) {
            picture->setPosition(Point(x, 130));
            picture->setScale(0.405f);
            container->addChild(picture);
        }
        LabelTTF* name = LabelTTF::create(deck.name, "Arial", 25, Size(150, 30), TextHAlignment::Center);
        name->setAnchorPoint(Point::ZERO);
        // The label is 150 wide, so starting 75 left of x centres the name under the picture.
        name->setPosition(Point(x - 75, 30));
        container->addChild(name);
    }
    // A single deck sits at x = 400, the middle of the strip, and needs no dragging. Each refill
    // sets this anew, so an emptied strip stops taking touches.
    m_strip->setTouchEnabled(n >= 2);
}

bool PackUpdateLayer::onTouchBegan(Touch*) { return true; }

// With no listener set, a tap does nothing and isn't logged. The update tap is logged before the
// listener is told, as the listener takes over from there.
void PackUpdateLayer::onClick(Ref* sender, Control::EventType)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || !m_eventFunction)
        return;
    if (node->getTag() == kCloseTag) {
        m_eventFunction(this, Close);
    } else if (node->getTag() == kUpdateTag) {
        Analysis::update_card_click_update();
        m_eventFunction(this, Update);
    }
}

void PackUpdateLayer::showIn(std::function<void()> completion)
{
    popupSlideIn(m_content, m_closeButton, m_dim, std::move(completion));
}

void PackUpdateLayer::showOut(std::function<void()> completion)
{
    popupSlideOut(m_content, m_dim, std::move(completion));
}
