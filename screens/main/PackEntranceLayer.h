#pragma once

#include "screens/main/PackEntrance.h"

#include "ui/QMLayer.h"

#include "engine/widgets/EditBoxDelegate.h"

#include <functional>

namespace engine {
class EditBox;
}
class ChannelPackNode;
class PackEntranceLayerDelegate;

// The full-window layer in which a tapped deck card opens, turns over, hosts
// the round screen on its play face and flies back.
class PackEntranceLayer : public QMLayer, public engine::EditBoxDelegate {
public:
    static constexpr int kNameMaxLength = 12;

    [[nodiscard]] static PackEntranceLayer* create();
    [[nodiscard]] bool init() override;

    virtual PackEntranceLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(PackEntranceLayerDelegate* delegate) { m_delegate = delegate; }
    virtual PackEntrance* getEntrance() const { return m_entrance; }
    void editBoxTextChanged(engine::EditBox*, const std::string&) override {}
    void editBoxReturn(engine::EditBox* box) override;

    void createEntrance(ChannelPackNode* deckCard);
    void runShowIn(float delay, std::function<void()> completion);
    void runShowBack(float delay, std::function<void()> completion);
    void runPlayShowIn(float delay, std::function<void()> completion);
    void runPlayShowOut(float delay, std::function<void()> completion);
    // The round screen goes onto the card's play face.
    void addPlayLayer(engine::Node* node);
    void updateUI();
    void update(float dt) override;
    void onPackEntranceEvent(PackEntrance* sender, PackEntrance::EventType event);

    engine::EditBox* getNameBox() const { return m_nameBox; }

private:
    engine::Point deckCardPointHere(ChannelPackNode* deckCard) const;
    void addNameBox();
    void removeNameBox();

    PackEntranceLayerDelegate* m_delegate = nullptr;
    PackEntrance* m_entrance = nullptr; // child
    engine::EditBox* m_nameBox = nullptr; // child
};
