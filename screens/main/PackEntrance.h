/*
 * Declares the card that opens from one deck card node, carries three faces and reports its
 * buttons through a single event function. PackEntranceLayer drives the motion: in the middle of a
 * turn it flips the front flag and calls showEntranceNode, and it switches the card's touches off
 * while a move runs. Events go to the function given to setEventFunction, and the layer passes
 * them on to its own delegate.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/EditBoxDelegate.h"

#include <functional>
#include <string>

namespace engine {
class ControlButton;
}
class ChannelPackNode;
class PackCover;
class RadioMenu;

enum TQEntranceNodeType : int {
    TQEntranceNodeTypeCover = 1,
    TQEntranceNodeTypeBack = 2,
    TQEntranceNodeTypePlay = 3,
};

// The opened deck card: the cover face, a back face by the deck's kind with
// its buttons, and the play face that holds the round screen.
class PackEntrance : public engine::Layer, public engine::EditBoxDelegate {
public:
    enum EventType : int {
        kEventClose = 0,
        kEventNewCustomCard = 1,
        kEventEditCard = 2,
        kEventPlay = 3,
        kEventUpdateOnline = 4,
        kEventUnlock = 5,
    };
    using EventFunction = std::function<void(PackEntrance* sender, EventType event)>;

    // These numbers do not line up with EventType: the close button is tag 1 but kEventClose is 0,
    // and the new-deck button is tag 0 but its event is 1. A tag must therefore be mapped to an
    // event, not cast to one.
    enum ButtonTag : int {
        kNewCustomButtonTag = 0,
        kCloseButtonTag = 1,
        kEditButtonTag = 2,
        kPlayButtonTag = 3,
        kUpdateButtonTag = 4,
        kUnlockButtonTag = 5,
        kNewCustomTipTag = 100,
        kBackgroundTag = 112,
        kParticleTag = 111,
        kUnlockTipTag = 900,
        kTimeItemTag = 200, // 200, 201, 202
    };

    [[nodiscard]] static PackEntrance* createWithChannelPack(ChannelPackNode* deckCard);
    ~PackEntrance() override;

    [[nodiscard]] virtual bool initWithChannelPack(ChannelPackNode* deckCard);
    virtual bool getIsFront() const { return m_isFront; }
    // Only stores the flag and leaves the visible face alone, so a caller that flips it must also
    // call showEntranceNode. PackEntranceLayer reads it to pick the starting angle of a turn, 0 or
    // 180.
    virtual void setIsFront(bool front) { m_isFront = front; }
    virtual ChannelPackNode* getPackNode() const { return m_packNode; }
    virtual const std::string& getName() const { return m_name; }
    virtual engine::Node* getCoverNode() const { return m_coverFace; }
    virtual engine::Node* getBackNode() const { return m_backFace; }
    // runPlayShowIn divides by this node's scale, so it must exist and have a scale other than
    // zero.
    virtual engine::Node* getPlayNode() const { return m_playFace; }
    // Both edit box callbacks are empty here because the deck's name box belongs to
    // PackEntranceLayer, which is its delegate.
    void editBoxTextChanged(engine::EditBox*, const std::string&) override {}
    void editBoxReturn(engine::EditBox*) override {}

    void showEntranceNode(int face);
    void setTouchEnabled(bool enabled) override;
    void setIsNew(bool isNew);
    void setPrice(int price);
    bool getIsNew() const { return m_isNew; }
    int getPrice() const { return m_price; }
    void doProcessParticle(bool on);
    void updateUI();
    void update(float dt) override;
    void onSelectTime(engine::Ref* sender);
    void onClick(engine::Ref* sender, engine::Control::EventType event);
    void onEnterTransitionDidFinish() override;

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    PackCover* getCover() const { return m_cover; }
    RadioMenu* getTimeMenu() const { return m_timeMenu; }
    engine::ControlButton* getButton(int tag) const;

private:
    void buildNormalFace();
    void buildCustomFace();
    void buildEntranceFace();
    void buildOnlineFace();
    void addTimeBtnList();
    engine::Node* addBackground(const char* file);
    engine::ControlButton* addButton(const char* normal, const char* disabled, int tag, const engine::Point& at);
    void addCloseButton(const char* file);
    void addTip(engine::ControlButton* button, int tag);
    void showTip(engine::Node* button, int tag);
    void raise(EventType event);

    // Held: the shelf remakes its custom decks' cards while this one is open.
    engine::RefPtr<ChannelPackNode> m_packNode;
    std::string m_name;
    PackCover* m_cover = nullptr;
    engine::Node* m_coverFace = nullptr;
    engine::Node* m_backFace = nullptr;
    engine::Node* m_playFace = nullptr;
    engine::Size m_backgroundSize;
    bool m_isFront = true;
    bool m_isNew = false;
    // Stays at -1 until a price is assigned.
    int m_price = -1;
    RadioMenu* m_timeMenu = nullptr;
    EventFunction m_eventFunction;
};
