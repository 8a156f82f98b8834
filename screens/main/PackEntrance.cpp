/*
 * Builds a deck card with three stacked faces, cover, back and play, and turns presses on the back
 * face into events for its owner. The pack type chooses which builder fills the back face; each
 * builder sets the background first, because the labels and the close button are placed from its
 * size. Buttons are found again by tag, which links the builders with getButton, setTouchEnabled
 * and onClick. onClick checks the player's pills where a price applies, then either raises an
 * event or fades in a tip above the button. A per-frame update keeps a custom deck's play button
 * in step with its questions.
 */
#include "screens/main/PackEntrance.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/PackCover.h"

#include "framework/QMFunctions.h"
#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/MetaData.h"
#include "game/Player.h"
#include "ui/RadioMenu.h"
#include "ui/ResetColorOnEnterForegroundContainer.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {

std::string lineBreaks(const char* text)
{
    // Turns a backslash followed by the letter n, as stored text may hold it, into a real line
    // break. Null text becomes an empty string.
    std::string result = text ? text : "";
    QMStringReplace(result, "\\n", "\n");
    return result;
}

// A white (or given) label inside a colour-restoring container.
LabelTTF* addLabel(Node* face, const std::string& text, float fontSize, const Size& dimensions, TextHAlignment h,
                   TextVAlignment v, const Point& anchor, const Point& at, const Color3B& restore = Color3B::WHITE)
{
    LabelTTF* label = LabelTTF::create(text, "Arial", fontSize, dimensions, h, v);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    // The container stays at the face's origin, so the position given to the label works as a face
    // coordinate. The label is returned because some callers change its font size, box or position
    // afterwards.
    auto* container = ResetColorOnEnterForegroundContainer::create();
    container->addRGBANode(label);
    container->setDefaultColor(restore);
    face->addChild(container);
    return label;
}

} // namespace

PackEntrance* PackEntrance::createWithChannelPack(ChannelPackNode* deckCard)
{
    auto* card = new PackEntrance();
    if (card->initWithChannelPack(deckCard)) {
        card->autorelease();
        return card;
    }
    delete card;
    return nullptr;
}

PackEntrance::~PackEntrance() = default;

bool PackEntrance::initWithChannelPack(ChannelPackNode* deckCard)
{
    if (!deckCard || !Layer::init())
        return false;
    // The entrance takes over the pack card's scale. The sizes below are unscaled, so the layout
    // is the same at any scale.
    setScale(deckCard->getScale());
    m_packNode = deckCard;
    m_name = deckCard->getChannelName();
    m_cover = PackCover::createWithPackNode(deckCard);
    if (!m_cover)
        return false;
    Size size = m_cover->getContentSize();
    setContentSize(size);
    // A layer is normally positioned by its bottom-left corner. Switching that off makes the
    // centre anchor count, so the entrance is placed by its middle.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));

    Point middle(size.width / 2, size.height / 2);
    // The cover and back faces are empty nodes at the card's middle, so their children use
    // coordinates measured from the centre: (0, -150) is 150 below the middle.
    m_coverFace = Node::create();
    m_coverFace->setPosition(middle);
    m_coverFace->addChild(m_cover);
    addChild(m_coverFace, 0, TQEntranceNodeTypeCover);
    m_backFace = Node::create();
    m_backFace->setPosition(middle);
    addChild(m_backFace, 0, TQEntranceNodeTypeBack);
    Size win = Director::getInstance()->getWinSize();
    m_playFace = Node::create();
    m_playFace->setContentSize(win);
    m_playFace->ignoreAnchorPointForPosition(false);
    m_playFace->setAnchorPoint(Point(0.5f, 0.5f));
    m_playFace->setPosition(middle);
    // The play face is as large as the window but lies turned by 90 degrees, so the window's width
    // runs along the card's height. With a card 600 high and a window 1200 wide the scale is 0.5,
    // and the turned face is exactly 600 high.
    m_playFace->setScale(size.height / win.width);
    m_playFace->setRotation(-90);
    addChild(m_playFace, 0, TQEntranceNodeTypePlay);

    // The builders need m_packNode, m_name, m_cover and m_backFace, so this comes after all of
    // them are set. Tutorial and random decks have no case of their own and go through
    // buildNormalFace, which tells them apart.
    switch (deckCard->packType) {
    case ChannelPackNode::kCustomDeck:
        buildCustomFace();
        break;
    case ChannelPackNode::kCustomEntrance:
        buildEntranceFace();
        break;
    case ChannelPackNode::kOnlineDeck:
        buildOnlineFace();
        break;
    default:
        buildNormalFace();
        break;
    }
    m_isFront = true;
    scheduleUpdate();
    return true;
}

Node* PackEntrance::addBackground(const char* file)
{
    Sprite* background = Sprite::create(file);
    if (!background)
        return nullptr;
    background->setPosition(Point(10, 0));
    m_backFace->addChild(background, 0, kBackgroundTag);
    // Stays at its earlier value when the picture fails to load, as the function has returned by
    // then.
    m_backgroundSize = background->getContentSize();
    return background;
}

// Makes a button on the back face that reports to onClick on a release inside it. The tag is its
// identity from then on, so it has to be one that onClick handles and, to follow the card's touch
// state, one listed in setTouchEnabled. Null when the normal picture fails to load.
ControlButton* PackEntrance::addButton(const char* normal, const char* disabled, int tag, const Point& at)
{
    Scale9Sprite* background = Scale9Sprite::create(normal);
    if (!background)
        return nullptr;
    ControlButton* button = ControlButton::create(background);
    Size own = background->getOriginalSize();
    button->setPreferredSize(own);
    if (Scale9Sprite* highlighted = Scale9Sprite::create(normal)) {
        highlighted->setPreferredSize(own);
        button->setBackgroundSpriteForState(highlighted, Control::StateHighlighted);
    }
    // Without a disabled picture the normal one is used, so such a button looks the same when it
    // is disabled.
    if (Scale9Sprite* off = Scale9Sprite::create(disabled ? disabled : normal)) {
        off->setPreferredSize(own);
        button->setBackgroundSpriteForState(off, Control::StateDisabled);
    }
    button->setPosition(at);
    button->addTargetWithActionForControlEvents(this, control_selector(PackEntrance::onClick),
                                                Control::TouchUpInside);
    m_backFace->addChild(button, 1, tag);
    return button;
}

void PackEntrance::addCloseButton(const char* file)
{
    // The button is made at the origin first because its position depends on its own size. For a
    // background of 900 by 600 and a button of 80 by 80 it ends at x = 450 - 40 - 41 = 369 and y =
    // 300 - 40 - 35 = 225, inside the top right corner.
    ControlButton* close = addButton(file, file, kCloseButtonTag, Point());
    if (!close)
        return;
    Size own = close->getContentSize();
    close->setPosition(Point(m_backgroundSize.width / 2 - own.width / 2 - 41,
                             m_backgroundSize.height / 2 - own.height / 2 - 35));
}

// Adds the hidden "no more pills" picture above a button, standing on its top edge. It starts
// fully transparent and waits for showTip, which must be given the same tag. A null button is
// accepted, so the result of addButton can be passed on unchecked.
void PackEntrance::addTip(ControlButton* button, int tag)
{
    if (!button)
        return;
    Sprite* tip = Sprite::create(Player::shared()->getReviewSwitch() ? "res/image/img_no_more_pills.png"
                                                                     : "res/image/img_no_more_pills_0.png");
    if (!tip)
        return;
    Size own = button->getContentSize();
    tip->setAnchorPoint(Point(0.5f, 0));
    tip->setPosition(Point(own.width / 2, own.height));
    tip->setOpacity(0);
    button->addChild(tip, 10, tag);
}

void PackEntrance::buildNormalFace()
{
    addBackground("res/image/img_normal_card_bg.png");
    // setIsNew clears the cover's tag and setPrice may then put a lock in its place. In the
    // opposite order the lock of an unbought card would be lost.
    setIsNew(m_packNode->getIsNew());
    setPrice(m_packNode->getPrice());
    const int type = m_packNode->packType;
    const float bw = m_backgroundSize.width;

    std::string description;
    if (type == ChannelPackNode::kTutorialDeck)
        description = lineBreaks("游戏怎么玩，小药丸三招教会你！就是这么涨姿势，啦啦啦~\n温馨提示:请确保音量开关处于开启状态！");
    else if (type == ChannelPackNode::kRandomDeck)
        description = lineBreaks(" 少年，这是一张随机生成的题卡，既拼人品又拼智商，准备好接受命运的挑战了吗？");
    else
        description = lineBreaks(MetaData::shared()->getDescripitonWithChannelName(m_name.c_str()));

    addLabel(m_backFace, m_name, 60, Size(bw - 170, 0), TextHAlignment::Center, TextVAlignment::Bottom,
             Point(0.5f, 0), Point(0, 180));
    LabelTTF* text = addLabel(m_backFace, description, 24, Size(bw - 200, 225), TextHAlignment::Left,
                              TextVAlignment::Center, Point(0.5f, 0), Point(0, -5));

    const int price = m_packNode->getPrice();
    // Three layouts follow. A priced deck not yet bought offers only unlocking, and this test
    // comes first, so it would also win for a tutorial deck. A tutorial deck starts without a
    // choice of time. The rest get the time menu and the play button.
    if (price > 0 && !Player::shared()->isChannelBought(m_name)) {
        text->setFontSize(30);
        text->setDimensions(Size(bw - 200, 100));
        text->setPosition(Point(0, -30));
        ControlButton* unlock = addButton("res/image/btn_pack_entrance_start.png", nullptr, kUnlockButtonTag,
                                          Point(0, -150));
        if (unlock) {
            float bh = unlock->getContentSize().height;
            if (Sprite* pill = Sprite::create("res/image/img_pill.png")) {
                pill->setScale(1.35f);
                pill->setPosition(Point(60, bh / 2));
                unlock->addChild(pill, 5);
            }
            // The amount drawn is the same pack node price that setPrice stored in m_price, which
            // onClick compares with the player's pills.
            LabelTTF* amount = LabelTTF::create(QMStringFromFormat("%d", price), "Arial", 60);
            amount->setColor(Color3B(255, 255, 0));
            amount->setPosition(Point(180, bh / 2));
            unlock->addChild(amount, 5);
            addTip(unlock, kUnlockTipTag);
        }
    } else if (type == ChannelPackNode::kTutorialDeck) {
        text->setFontSize(30);
        text->setDimensions(Size(bw - 200, 120));
        addButton("res/image/btn_start_study.png", "res/image/btn_start_study.png", kPlayButtonTag, Point(0, -150));
    } else {
        addTimeBtnList();
        if (ControlButton* play = addButton("res/image/btn_start_game.png", "res/image/btn_start_game_dis.png",
                                            kPlayButtonTag, Point(0, -180)))
            play->setScale(0.75f);
    }
    addCloseButton("res/image/btn_close_cyan.png");
}

void PackEntrance::addTimeBtnList()
{
    Node* list = Node::create();
    m_backFace->addChild(list, 1);
    Sprite* space = Sprite::create("res/image/img_time_space.png");
    const float s = space ? space->getContentSize().width : 0;
    if (Sprite* title = Sprite::create("res/image/img_time_title.png")) {
        title->setPosition(Point(0, 30));
        list->addChild(title);
    }
    std::vector<MenuItem*> items;
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* item = MenuItemImage::create("res/image/img_time_nor.png", "res/image/img_time_sel.png", this,
                                                    menu_selector(PackEntrance::onSelectTime));
        // Leaves without a time menu when an item cannot be made. m_timeMenu is then not set here,
        // and setTouchEnabled checks for that.
        if (!item)
            return;
        item->setTag(kTimeItemTag + i);
        items.push_back(item);
    }
    const float w = items[0]->getContentSize().width;
    m_timeMenu = RadioMenu::createWithItems(items);
    // The width of the separator picture doubles as the padding, so neighbouring items are s + w
    // apart from centre to centre. The labels below use the same step: with s = 20 and w = 100
    // they stand at -120, 0 and 120.
    m_timeMenu->alignItemsHorizontallyWithPadding(s);
    m_timeMenu->setPosition(Point(0, -30));
    list->addChild(m_timeMenu);
    // This comes to s - 0.35 * w, the distance of each separator from the middle. With s = 80 and
    // w = 100 they stand at -45 and 45.
    const float offset = s + w - 1.35f * w;
    if (space) {
        space->setPosition(Point(-offset, -30));
        list->addChild(space);
    }
    if (Sprite* second = Sprite::create("res/image/img_time_space.png")) {
        second->setPosition(Point(offset, -30));
        list->addChild(second);
    }
    m_timeMenu->setSelectedItem_(items[0]);
    items[0]->selected();
    // The first item is selected by code rather than by a press, so its value is stored here as
    // well. It must match the first case in onSelectTime, and the label pictures follow the same
    // order of 90, 180 and 300.
    m_packNode->setGameCNT(90);
    const char* labels[] = {"res/image/img_time_90s.png", "res/image/img_time_180s.png", "res/image/img_time_300s.png"};
    for (int i = 0; i < 3; ++i) {
        if (Sprite* label = Sprite::create(labels[i])) {
            label->setPosition(Point(static_cast<float>(i - 1) * (s + w), -90));
            list->addChild(label);
        }
    }
}

void PackEntrance::buildCustomFace()
{
    addBackground("res/image/img_custom_bg.png");
    setIsNew(m_packNode->getIsNew());
    setPrice(m_packNode->getPrice());
    if (Scale9Sprite* frame = Scale9Sprite::create("res/image/img_custom_text.png")) {
        frame->setPosition(Point(5, 105));
        m_backFace->addChild(frame);
    }
    // The text is filled white; the container would tint it brown after a
    // trip to the background, so it restores white instead.
    LabelTTF* hint = addLabel(m_backFace, "温馨提示：你可以无限制地编辑这张卡", 30,
                              Size(m_backgroundSize.width - 200, 130), TextHAlignment::Left, TextVAlignment::Center,
                              Point(0.5f, 0), Point(105, -65));
    hint->setFontFillColor(Color3B::WHITE);
    addButton("res/image/btn_edit_card.png", nullptr, kEditButtonTag, Point(-191, -135));
    addButton("res/image/btn_start_game.png", "res/image/btn_start_game_dis.png", kPlayButtonTag, Point(199, -135));
    addCloseButton("res/image/btn_close_blue.png");
    // Sets the play button's state at once instead of leaving it enabled until the first frame
    // update.
    updateUI();
}

void PackEntrance::buildEntranceFace()
{
    addBackground("res/image/img_custom_entrance_bg.png");
    setIsNew(m_packNode->getIsNew());
    setPrice(m_packNode->getPrice());
    if (Scale9Sprite* title = Scale9Sprite::create("res/image/img_custom_entrance_title.png")) {
        title->setPosition(Point(0, 180));
        m_backFace->addChild(title);
    }
    if (Scale9Sprite* frame = Scale9Sprite::create("res/image/img_custom_entrance_text.png")) {
        frame->setPosition(Point(0, 0));
        m_backFace->addChild(frame);
    }
    const float bw = m_backgroundSize.width;
    LabelTTF* first = LabelTTF::create(lineBreaks("早就受不鸟程序猿哥哥出的题卡了？\n开启上帝模式让你有机会创造属于你的题卡"),
                                       "Arial", 30, Size(bw - 120, 60), TextHAlignment::Center,
                                       TextVAlignment::Center);
    first->setPosition(Point(0, 80));
    LabelTTF* second = LabelTTF::create("兑换后可拥有一套题卡，该题卡可被重复编辑。 ", "Arial", 25, Size(bw - 160, 60),
                                        TextHAlignment::Center, TextVAlignment::Center);
    // The yellow is the label's fill colour, kept apart from the white that the container gets as
    // its default colour.
    second->setFontFillColor(Color3B(255, 255, 0));
    second->setPosition(Point(0, 0));
    auto* container = ResetColorOnEnterForegroundContainer::create();
    container->addChild(first);
    container->addRGBANode(second);
    container->setDefaultColor(Color3B::WHITE);
    m_backFace->addChild(container);
    ControlButton* buy = addButton("res/image/btn_buy_custom_card.png", nullptr, kNewCustomButtonTag, Point(0, -135));
    addTip(buy, kNewCustomTipTag);
    addCloseButton("res/image/btn_close_brown.png");
}

// An online deck can only be updated or closed from here: it gets no play, edit or unlock button,
// and the text shows the size reported by the pack node.
void PackEntrance::buildOnlineFace()
{
    addBackground("res/image/img_normal_card_bg.png");
    const float bw = m_backgroundSize.width;
    addLabel(m_backFace, m_name, 60, Size(bw - 170, 0), TextHAlignment::Center, TextVAlignment::Bottom,
             Point(0.5f, 0), Point(0, 150));
    addLabel(m_backFace, lineBreaks(QMStringFromFormat("好消息!又有好玩的题卡包了(%s)\n", m_packNode->getCoverSize().c_str())),
             30, Size(bw - 100, 130), TextHAlignment::Left, TextVAlignment::Center, Point(0.5f, 0), Point(100, -20));
    addButton("res/image/btn_update.png", "res/image/btn_update.png", kUpdateButtonTag, Point(0, -135));
    addCloseButton("res/image/btn_close_cyan.png");
}

ControlButton* PackEntrance::getButton(int tag) const
{
    // Each pack type has only some of the buttons, so null is a normal answer and callers check
    // for it. It is also the answer before the back face exists.
    return m_backFace ? dynamic_cast<ControlButton*>(m_backFace->getChildByTag(tag)) : nullptr;
}

void PackEntrance::showEntranceNode(int face)
{
    // One face is shown at a time; a value that matches none of the three hides them all.
    m_coverFace->setVisible(face == TQEntranceNodeTypeCover);
    m_backFace->setVisible(face == TQEntranceNodeTypeBack);
    m_playFace->setVisible(face == TQEntranceNodeTypePlay);
}

void PackEntrance::setTouchEnabled(bool enabled)
{
    Layer::setTouchEnabled(enabled);
    // The buttons and the time menu take touches on their own, so switching the layer alone would
    // leave them active. Tags this card does not have are skipped.
    for (int tag : {kNewCustomButtonTag, kCloseButtonTag, kEditButtonTag, kPlayButtonTag, kUpdateButtonTag,
                    kUnlockButtonTag})
        if (ControlButton* button = getButton(tag))
            button->setTouchEnabled(enabled);
    if (m_timeMenu)
        m_timeMenu->setTouchEnabled(enabled);
}

void PackEntrance::setIsNew(bool isNew)
{
    m_isNew = isNew;
    if (m_cover)
        m_cover->setIsNew(isNew);
}

void PackEntrance::setPrice(int price)
{
    m_price = price;
    if (m_cover)
        m_cover->setPrice(price);
}

void PackEntrance::doProcessParticle(bool on)
{
    // A card that is not marked new leaves the particle as it is, even when asked to turn it off.
    if (!m_isNew)
        return;
    if (Node* particle = getChildByTag(kParticleTag))
        particle->setVisible(on);
}

void PackEntrance::updateUI()
{
    // Only custom decks go on, since their questions can be edited while the card exists. The deck
    // is looked up by the player's current custom index, not through the pack node, so that index
    // has to point at this card's deck.
    if (!m_packNode || m_packNode->packType != ChannelPackNode::kCustomDeck)
        return;
    ControlButton* play = getButton(kPlayButtonTag);
    if (!play)
        return;
    Player* player = Player::shared();
    Card* deck = player->getCustomCardAtIndex(player->currentCustomCardIndex);
    bool enabled = deck && !deck->questions.empty();
    // This runs every frame, so the button is touched only when its state really changes.
    if (play->isEnabled() != enabled)
        play->setEnabled(enabled);
}

void PackEntrance::update(float) { updateUI(); }

void PackEntrance::onSelectTime(Ref* sender)
{
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || !m_packNode)
        return;
    switch (item->getTag()) {
    case kTimeItemTag:
        m_packNode->setGameCNT(90);
        break;
    case kTimeItemTag + 1:
        m_packNode->setGameCNT(180);
        break;
    case kTimeItemTag + 2:
        m_packNode->setGameCNT(300);
        break;
    default:
        break;
    }
}

void PackEntrance::showTip(Node* button, int tag)
{
    Node* tip = button ? button->getChildByTag(tag) : nullptr;
    if (!tip)
        return;
    // Stopping the running fade lets a repeated press start the tip anew instead of having two
    // sequences change its opacity. A full run takes 0.3 + 3 + 0.3 = 3.6 seconds.
    tip->stopAllActions();
    tip->runAction(Sequence::create(FadeIn::create(0.3f), DelayTime::create(3), FadeOut::create(0.3f)));
}

void PackEntrance::raise(EventType event)
{
    // Without an event function a press has no effect beyond its analytics call.
    if (m_eventFunction)
        m_eventFunction(this, event);
}

void PackEntrance::onClick(Ref* sender, Control::EventType)
{
    auto* button = dynamic_cast<Node*>(sender);
    if (!button)
        return;
    const int type = m_packNode ? m_packNode->packType : -1;
    switch (button->getTag()) {
    case kNewCustomButtonTag:
        Analysis::custom_card_click_buy();
        // A new custom card needs at least 100 pills: 100 raises the event and 99 shows the tip.
        // The pills are only checked here; taking them is not part of this method.
        if (Player::shared()->getPills() > 99)
            raise(kEventNewCustomCard);
        else
            showTip(button, kNewCustomTipTag);
        break;
    case kCloseButtonTag:
        raise(kEventClose);
        break;
    case kEditButtonTag:
        raise(kEventEditCard);
        break;
    case kPlayButtonTag:
        // The type only picks the analytics call. Every deck raises the same play event, and other
        // types raise it without a call of their own.
        if (type == ChannelPackNode::kRandomDeck)
            Analysis::random_card_click_start_game();
        else if (type == ChannelPackNode::kTutorialDeck)
            Analysis::tutorial_card_click_start_game();
        raise(kEventPlay);
        break;
    case kUpdateButtonTag:
        raise(kEventUpdateOnline);
        break;
    case kUnlockButtonTag:
        // Having exactly the price is enough: at a price of 50, 50 pills raise the unlock event
        // and 49 show the tip.
        if (Player::shared()->getPills() < m_price)
            showTip(button, kUnlockTipTag);
        else
            raise(kEventUnlock);
        break;
    default:
        break;
    }
}

void PackEntrance::onEnterTransitionDidFinish()
{
    Layer::onEnterTransitionDidFinish();
    Analyse* analyse = Analyse::shared();
    analyse->enterCardInstruction();
    UserDefault* defaults = UserDefault::getInstance();
    // The flag is stored and flushed before the report, so the first visit is counted once per
    // installation's saved data, even if the app ends soon after. The visit above is reported each
    // time, and the newbie one below each time while isFirstTimeLaunch holds.
    if (!defaults->getBoolForKey("hasEnteredCardInstruction", false)) {
        defaults->setBoolForKey("hasEnteredCardInstruction", true);
        defaults->flush();
        analyse->firstEnterCardInstruction();
    }
    if (Player::shared()->isFirstTimeLaunch())
        analyse->newbieEnterCardInstruction();
}
