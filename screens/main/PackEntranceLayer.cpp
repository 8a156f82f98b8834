/*
 * Moves one open deck card through its stages with chained, timed engine actions. createEntrance
 * must come first: runShowIn then flies the card in from the shelf and turns it to its back face,
 * runPlayShowIn turns it to the play face, runPlayShowOut shrinks it away, and runShowBack returns
 * it to the shelf and drops it. With no card these four return at once and the completion is not
 * called. Each flips the front flag once, and all but runShowIn take their starting angle from it.
 */
#include "screens/main/PackEntranceLayer.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/PackCover.h"
#include "screens/main/PackEntranceLayerDelegate.h"

#include "framework/QMFunctions.h"
#include "game/Player.h"
#include "ui/CallLambda.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

PackEntranceLayer* PackEntranceLayer::create()
{
    auto* layer = new PackEntranceLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A layer that failed init was never autoreleased, so it is deleted directly.
    delete layer;
    return nullptr;
}

bool PackEntranceLayer::init()
{
    if (!QMLayer::init())
        return false;
    m_nameBox = nullptr;
    setContentSize(Director::getInstance()->getWinSize());
    scheduleUpdate();
    return true;
}

// Keeps at most one open card by removing the old one first. If the new card cannot be made,
// m_entrance ends up null and the run methods do nothing.
void PackEntranceLayer::createEntrance(ChannelPackNode* deckCard)
{
    if (m_entrance) {
        m_entrance->removeFromParentAndCleanup(true);
        m_entrance = nullptr;
    }
    m_entrance = PackEntrance::createWithChannelPack(deckCard);
    if (!m_entrance)
        return;
    m_entrance->setEventFunction(
        [this](PackEntrance* sender, PackEntrance::EventType event) { onPackEntranceEvent(sender, event); });
    addChild(m_entrance);
}

// The deck card's position is relative to its shelf, so it goes through world space into this
// layer's space. A deck card without a parent has its position taken as a world point, and a null
// one gives the origin.
Point PackEntranceLayer::deckCardPointHere(ChannelPackNode* deckCard) const
{
    if (!deckCard)
        return Point();
    Node* shelf = deckCard->getParent();
    Point world = shelf ? shelf->convertToWorldSpace(deckCard->getPosition()) : deckCard->getPosition();
    return convertToNodeSpace(world);
}

void PackEntranceLayer::runShowIn(float delay, std::function<void()> completion)
{
    if (!m_entrance)
        return;
    PackEntrance* card = m_entrance;
    Size win = Director::getInstance()->getWinSize();
    // Stops a move that is still running, so that two sequences do not fight over position, scale
    // and angle.
    card->stopAllActions();
    card->setTouchEnabled(false);
    card->showEntranceNode(TQEntranceNodeTypeCover);
    card->setPosition(deckCardPointHere(card->getPackNode()));

    // The tilt c depends on how far the layer is from the window's centre line. In a window 640
    // wide, a layer at x 0 gives 320 / 320 * 30 = 30 and a turn e of 90; a layer at x 320 gives 0
    // and a turn of -90.
    const float c = (win.width / 2 - getPositionX()) / (win.width / 2) * 30;
    const float e = c > 0 ? 90 : -90;
    Point middle(getContentSize().width / 2, getContentSize().height / 2);
    // With e at 90 the first half turns from 180 to 270, where the card is edge-on and the change
    // of face cannot be seen. The second half starts at that same angle, ends at 360 and takes the
    // tilt back to 0.
    auto* turn = Sequence::create(
        Spawn::create(OrbitCamera::create(0.25f, 1, 0, 180, e, c, 0), MoveTo::create(0.25f, middle)),
        CallLambda::create([card] {
            card->setIsFront(!card->getIsFront());
            card->showEntranceNode(TQEntranceNodeTypeBack);
            card->doProcessParticle(true);
        }),
        OrbitCamera::create(0.25f, 1, 0, e + 180, e, c, -c));
    // Lasts as long as the two 0.25 second halves of the turn together. In a window 960 high the
    // card ends at 860 / 960, about 0.9 of its size.
    auto* grow = ScaleTo::create(0.5f, (win.height - 100) / getContentSize().height);
    card->runAction(Sequence::create(DelayTime::create(delay), EaseInOut::create(Spawn::create(turn, grow), 3),
                                     CallLambda::create([this, card, completion] {
                                         card->setTouchEnabled(true);
                                         ChannelPackNode* deck = card->getPackNode();
                                         Player* player = Player::shared();
                                         // The name box is only for a custom deck, and only when
                                         // the current index still gives a card. It is added after
                                         // the move because it is a child of the layer and would
                                         // not travel with the card.
                                         if (deck && deck->packType == ChannelPackNode::kCustomDeck &&
                                             player->getCustomCardAtIndex(player->currentCustomCardIndex))
                                             addNameBox();
                                         if (completion)
                                             completion();
                                     })));
}

void PackEntranceLayer::addNameBox()
{
    // Dropping an earlier box first keeps the layer to one name box.
    removeNameBox();
    Player* player = Player::shared();
    Card* deck = player->getCustomCardAtIndex(player->currentCustomCardIndex);
    if (!deck)
        return;
    Size win = Director::getInstance()->getWinSize();
    m_nameBox = EditBox::create(Size(500, 100), Scale9Sprite::create());
    if (!m_nameBox)
        return;
    m_nameBox->setPosition(Point(win.width / 2 + 80, win.height / 2 + 90));
    m_nameBox->setPlaceholderFont("Arial", 40);
    m_nameBox->setFont("Arial", 35);
    m_nameBox->setMaxLength(kNameMaxLength);
    m_nameBox->setText(deck->name);
    m_nameBox->setDelegate(this);
    m_nameBox->setTouchPriority(-128);
    m_nameBox->setReturnType(EditBox::KeyboardReturnType::Done);
    addChild(m_nameBox);
    // Sets the placeholder at once instead of waiting for the next frame's update.
    updateUI();
}

void PackEntranceLayer::removeNameBox()
{
    if (m_nameBox) {
        // The delegate is cleared before removal so that a closing box cannot call back into this
        // layer.
        m_nameBox->setDelegate(nullptr);
        m_nameBox->removeFromParentAndCleanup(true);
        m_nameBox = nullptr;
    }
}

// Stores the typed name in the deck that is current at this moment, saves the custom decks, then
// hands the card to the shelf's node and redraws its cover. An empty name is stored too, and
// updateUI then sets the placeholder.
void PackEntranceLayer::editBoxReturn(EditBox* box)
{
    Player* player = Player::shared();
    Card* deck = player->getCustomCardAtIndex(player->currentCustomCardIndex);
    if (!deck || !box)
        return;
    deck->name = box->getText();
    player->saveCustomCards();
    if (m_entrance && m_entrance->getPackNode()) {
        ChannelPackNode* deckCard = m_entrance->getPackNode();
        deckCard->setCard(deck);
        if (deckCard->getCover())
            deckCard->getCover()->updateUI();
    }
}

void PackEntranceLayer::runShowBack(float delay, std::function<void()> completion)
{
    if (!m_entrance)
        return;
    PackEntrance* card = m_entrance;
    card->setTouchEnabled(false);
    ChannelPackNode* deckCard = card->getPackNode();
    removeNameBox();
    // The card normally comes here showing its back after runShowIn, so d is 180: the first half
    // turns it to 270 and the second on to 360.
    const float d = card->getIsFront() ? 0 : 180;
    // The second half is built only when the first has ended, so the shelf position and scale are
    // read then and follow a shelf that has moved meanwhile. The deck card is still alive because
    // the open card holds a reference to it.
    auto* back = CallLambda::create([this, card, deckCard, d, completion] {
        card->setIsFront(!card->getIsFront());
        card->doProcessParticle(false);
        card->showEntranceNode(TQEntranceNodeTypeCover);
        Point home = deckCardPointHere(deckCard);
        float scale = deckCard ? deckCard->getScale() : 1;
        card->runAction(Sequence::create(
            EaseExponentialOut::create(Spawn::create(OrbitCamera::create(0.3f, 1, 0, d + 90, 90, 25, -25),
                                                     MoveTo::create(0.3f, home), ScaleTo::create(0.3f, scale))),
            CallLambda::create([this, card] {
                // The pointer is cleared before the removal, which may free the card, and only if
                // it still refers to this one.
                if (m_entrance == card)
                    m_entrance = nullptr;
                card->removeFromParentAndCleanup(true);
            }),
            CallLambda::create(completion)));
    });
    card->runAction(Sequence::create(DelayTime::create(delay),
                                     EaseIn::create(OrbitCamera::create(0.4f, 1, 0, d, 90, 0, 25), 2), back));
}

void PackEntranceLayer::runPlayShowIn(float delay, std::function<void()> completion)
{
    if (!m_entrance)
        return;
    PackEntrance* card = m_entrance;
    removeNameBox();
    // runPlayShowOut ends by hiding the card, so it has to be shown again before another round.
    card->setVisible(true);
    card->setTouchEnabled(false);
    Size win = Director::getInstance()->getWinSize();
    const float a = card->getIsFront() ? 0 : 180;
    const float faceScale = card->getPlayNode()->getScale();
    // The card rises to two thirds of the window's height while it turns edge-on, then settles in
    // the middle with the play face showing. Its scale is the inverse of the face's own: a face at
    // 0.5 takes the card to 2, and 0.5 * 2 shows the round screen at full size.
    auto* turn = Sequence::create(
        Spawn::create(OrbitCamera::create(0.6f, 1, 0, a, 90, 0, 25),
                      MoveTo::create(0.6f, Point(win.width / 2, win.height * 2 / 3)),
                      ScaleTo::create(0.6f, 1 / faceScale)),
        CallLambda::create([card] {
            card->setIsFront(!card->getIsFront());
            card->showEntranceNode(TQEntranceNodeTypePlay);
        }),
        Spawn::create(OrbitCamera::create(0.6f, 1, 0, a + 90, 90, 25, -25),
                      MoveTo::create(0.6f, Point(win.width / 2, win.height / 2))));
    // The quarter rotation takes 1.2 seconds, matching the two 0.6 second halves. Touches on the
    // card are not switched back on here.
    card->runAction(Sequence::create(DelayTime::create(delay),
                                     EaseInOut::create(Spawn::create(turn, RotateTo::create(1.2f, 90)), 3),
                                     CallLambda::create(std::move(completion))));
}

void PackEntranceLayer::runPlayShowOut(float delay, std::function<void()> completion)
{
    if (!m_entrance)
        return;
    PackEntrance* card = m_entrance;
    card->setTouchEnabled(false);
    const float a = card->getIsFront() ? 0 : 180;
    auto* turn = Sequence::create(OrbitCamera::create(0.4f, 1, 0, a, 90, 0, 25), CallLambda::create([card] {
                                      card->setIsFront(!card->getIsFront());
                                      card->showEntranceNode(TQEntranceNodeTypeCover);
                                      // Takes everything off the play face while the card is
                                      // edge-on, including the node from addPlayLayer, so each
                                      // round needs a new one.
                                      card->getPlayNode()->removeAllChildrenWithCleanup(true);
                                  }),
                                  OrbitCamera::create(0.4f, 1, 0, a + 90, 90, 25, -25));
    // Hide comes after the completion and so has the last word on visibility. The card itself
    // remains the layer's entrance, hidden and at scale 0.
    card->runAction(Sequence::create(
        DelayTime::create(delay),
        Spawn::create(EaseBackIn::create(ScaleTo::create(0.8f, 0)),
                      EaseInOut::create(Spawn::create(turn, RotateTo::create(0.8f, 0)), 3)),
        CallLambda::create(std::move(completion)), Hide::create()));
}

void PackEntranceLayer::addPlayLayer(Node* node)
{
    if (!m_entrance || !node)
        return;
    // The round screen is placed by its centre: at the play face's middle
    // it covers the whole (window-sized) face.
    Node* face = m_entrance->getPlayNode();
    node->setPosition(QMMiddlePos(face));
    face->addChild(node);
}

// Called every frame through update, so the placeholder follows a change of deck without being
// told. It tests the deck's stored name, which changes on return and not while the player types.
void PackEntranceLayer::updateUI()
{
    if (!m_nameBox)
        return;
    Player* player = Player::shared();
    Card* deck = player->getCustomCardAtIndex(player->currentCustomCardIndex);
    if (deck && deck->name.empty())
        m_nameBox->setPlaceHolder("好名字是成功的一半");
}

void PackEntranceLayer::update(float) { updateUI(); }

// Translates card events into delegate calls, dropping them when no delegate is set. Two names
// differ across the border: kEventNewCustomCard becomes onPurchaseCard, and kEventUnlock becomes
// onPurchaseChannel.
void PackEntranceLayer::onPackEntranceEvent(PackEntrance*, PackEntrance::EventType event)
{
    if (!m_delegate)
        return;
    switch (event) {
    case PackEntrance::kEventClose:
        m_delegate->onClose(this);
        break;
    case PackEntrance::kEventNewCustomCard:
        m_delegate->onPurchaseCard(this);
        break;
    case PackEntrance::kEventEditCard:
        m_delegate->onEditCard(this);
        break;
    case PackEntrance::kEventPlay:
        m_delegate->onPlay(this);
        break;
    case PackEntrance::kEventUpdateOnline:
        m_delegate->onUpdateOnline(this);
        break;
    case PackEntrance::kEventUnlock:
        m_delegate->onPurchaseChannel(this);
        break;
    default:
        break;
    }
}
