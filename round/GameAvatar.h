#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <array>
#include <initializer_list>
#include <string>

namespace engine {
class Sprite;
}
class GameAvatarDelegate;

// A cartoon figure in one of twenty designs, wearing a friend's face cut out
// of the camera picture or its own drawn faces. It cheers on a guessed word,
// drops a bead of sweat on a passed one and sways its head meanwhile.
class GameAvatar : public engine::Node {
public:
    static constexpr int kDesignCount = 20;
    // The captured face, a child of the head (or the alternate head).
    static constexpr int kFaceTag = 100;

    // The decorations the reactions name; which exist depends on the design.
    enum class Part {
        Hat, EarL, EarR, Light, Hand1, Hand2, Eye1, Eye2, Tail, Lamp, Hit, Fire, ClothA, ClothB,
        Laugh, StarGroup, PillGroup, PlateA, PlateB, Plant1, Plant2, Heart, Count
    };

    [[nodiscard]] static GameAvatar* create();
    [[nodiscard]] bool init() override;

    // False for a design out of range or when its body or head picture is
    // missing.
    [[nodiscard]] bool initAvatarByIndex(int design);
    void loadDefaultFace();
    void addFaceToHead(engine::Node* face);
    void addStageFaceToHead(engine::Node* node);

    void onGameStart();
    void onCorrect();
    void onSkipWord();

    engine::Point getFacePosNormal() const;
    engine::Point getFacePosCorrect() const;
    engine::Point adjustFacePos() const;
    engine::Point adjustDropPos() const;

    void setDelegate(GameAvatarDelegate* delegate);
    GameAvatarDelegate* getDelegate() const { return m_delegate; }

    // Grows the kept box by the node's content and its children's.
    void calcBoundingBox(engine::Node* node);
    // Everything the avatar ever covered, in the parent's space.
    engine::Rect boundingBox();

    int getDesign() const { return m_design; }
    bool wearsDrawnFaces() const { return m_wearsDrawnFaces; }
    engine::Sprite* getBody() const { return m_body; }
    engine::Sprite* getHead() const { return m_head; }
    engine::Sprite* getAltBody() const { return m_altBody; }
    engine::Sprite* getAltHead() const { return m_altHead; }
    engine::Sprite* getNormalFace() const { return m_normalFace; }
    engine::Sprite* getCheerFace() const { return m_cheerFace; }
    engine::Sprite* getDropFace() const { return m_dropFace; }
    engine::Sprite* getDrop() const { return m_drop; }
    engine::Node* getPart(Part part) const { return m_parts[static_cast<std::size_t>(part)]; }

private:
    std::string picture(const char* name) const;
    engine::Sprite* addPicture(engine::Node* parent, const std::string& path, engine::Point position, int z,
                               bool visible = true);
    engine::Sprite* addPicture(engine::Node* parent, const std::string& path, engine::Point position, int z,
                               engine::Point anchor, bool visible);
    engine::Node*& part(Part which) { return m_parts[static_cast<std::size_t>(which)]; }
    void setPart(Part which, engine::Node* node) { part(which) = node; }
    void showParts(std::initializer_list<Part> parts, bool visible);

    void buildParts();
    void cheerParts();
    void passParts();
    void moveFace(engine::Node* from, engine::Node* to, engine::Point position, int z);

    int m_design = -1;
    engine::Sprite* m_body = nullptr;
    engine::Sprite* m_head = nullptr;
    engine::Sprite* m_altBody = nullptr;
    engine::Sprite* m_altHead = nullptr;
    engine::Sprite* m_normalFace = nullptr;
    engine::Sprite* m_cheerFace = nullptr;
    engine::Sprite* m_dropFace = nullptr;
    engine::Sprite* m_drop = nullptr;
    std::array<engine::Node*, static_cast<std::size_t>(Part::Count)> m_parts{};
    bool m_wearsDrawnFaces = false;
    GameAvatarDelegate* m_delegate = nullptr;
    engine::Point m_boxMin;
    engine::Point m_boxMax;
};
