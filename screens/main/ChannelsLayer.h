/*
 * Declares the shelf and its two stores of cards: m_dictionary finds the list's cards and the
 * special ones by name, while m_customPacks holds the player's own decks in order. A change of
 * list needs updateTargetDict first and updatePackState after it.
 */
#pragma once

#include "ui/QMLayer.h"

#include <functional>

namespace engine {
class Array;
class Dictionary;
}
class ChannelPackNode;
class ChannelsLayerDelegate;

// The shelf: one card per deck of the chosen list, the tutorial, random and
// custom-entrance cards and the player's custom decks, laid out left to right
// with the leftmost on top.
class ChannelsLayer : public QMLayer {
public:
    // Added to an own deck's index to form its tag, and subtracted again on a tap. Cards of a list
    // keep no such tag.
    static constexpr int kCustomPackTagBase = 200;
    // Means that no list has been loaded, so it must not be used as a list number.
    static constexpr int kNoList = 10;

    [[nodiscard]] static ChannelsLayer* create();
    ~ChannelsLayer() override;
    [[nodiscard]] bool init() override;

    void updateTargetDict(int list);
    void updatePackState(float seconds);
    void runShowIn(float delay, std::function<void()> completion);
    void runShowOut(float delay, std::function<void()> completion);
    ChannelPackNode* getFirstPackNode() const;
    void setTouchEnabled(bool enabled) override;
    void onChannelPackClicked(engine::Ref* sender);

    ChannelsLayerDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(ChannelsLayerDelegate* delegate) { m_delegate = delegate; }
    float getPackWidth() const { return m_packWidth; }
    void setPackWidth(float width) { m_packWidth = width; }
    float getPackPadding() const { return m_packPadding; }
    void setPackPadding(float padding) { m_packPadding = padding; }
    engine::Dictionary* getDictionary() const { return m_dictionary; }
    engine::Array* getCustomPacks() const { return m_customPacks; }
    int getCurrentList() const { return m_currentList; }
    float getLayoutWidth() const { return m_layoutWidth; }

private:
    ChannelPackNode* makeCustomPack(int index);
    ChannelPackNode* packNamed(const char* name) const;
    void place(ChannelPackNode* card, float x, float y, int index, float seconds);

    ChannelsLayerDelegate* m_delegate = nullptr;
    float m_packWidth = 0;
    float m_packPadding = 0;
    engine::RefPtr<engine::Dictionary> m_dictionary;
    engine::RefPtr<engine::Array> m_customPacks;
    int m_currentList = kNoList;
    // Where the next card's centre would go after the last layout.
    float m_layoutWidth = 0;
};
