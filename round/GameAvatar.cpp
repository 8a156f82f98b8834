/*
 * Assembles a figure from the pictures of one design and switches it between a normal and a
 * cheering pose. initAvatarByIndex() comes first and works once; then a face is put on by
 * loadDefaultFace() or addFaceToHead(), and onGameStart() sets the head swinging. onCorrect()
 * shows the second body, second head and extra parts where the design has them, and onSkipWord()
 * goes back. A captured face carries kFaceTag and travels between the two heads, while drawn faces
 * exist once per pose. Missing pictures become null pointers, which the small helpers ignore.
 */
#include "round/GameAvatar.h"

#include "round/GameAvatarDelegate.h"

#include "framework/QMFunctions.h"
#include "ui/CallLambda.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>

using namespace engine;

namespace {

using P = Point;

// Added to the common head place of (-18, half the body height - 8). With a body 200 high, design
// 1 gets (-18, 92) + (-68, -13) = (-86, 79). The row number is the design, as in the tables below
// and the cases of buildParts().
const P kHeadOffset[GameAvatar::kDesignCount] = {
    {0, 0},    {-68, -13}, {-57, -19}, {10, -15}, {8, -26},   {1, -8},   {20, -58}, {32, -19}, {108, -80}, {66, -62},
    {17, -36}, {-54, -30}, {30, -30},  {-55, -63}, {-65, -30}, {23, -15}, {20, -20}, {60, -26}, {15, -15},  {56, -39},
};

// From the middle of the normal head; only designs 1, 11 and 17 need a shift.
const P kFaceNormalOffset[GameAvatar::kDesignCount] = {
    {0, 0}, {0, 42}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {23, -32}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {6, -20}, {0, 0}, {0, 0},
};

// Cheering-pose offsets; a few designs place the drawn faces apart from a
// captured one.
const P kFaceCorrectDrawn[GameAvatar::kDesignCount] = {
    {0, 0}, {0, 3}, {-2, 0}, {-1, -2}, {-2, -22}, {0, 0}, {0, 0}, {0, 0}, {0, -5}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {42, 35}, {3, 0}, {0, 0}, {0, 0}, {-1, 0}, {0, 0}, {0, 0},
};
// Differs from the drawn table at designs 2, 4, 13 and 19. The other rows are equal, so a change
// to a shared offset belongs in both tables.
const P kFaceCorrectCaptured[GameAvatar::kDesignCount] = {
    {0, 0}, {0, 3}, {-4, -22}, {-1, -2}, {1, -11}, {0, 0}, {0, 0}, {0, 0}, {0, -5}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {-1, 6}, {3, 0}, {0, 0}, {0, 0}, {-1, 0}, {0, 0}, {-3, -17},
};

// Where the captured picture sits inside its clipping node, which placeFaceAvatar() reads through
// adjustFacePos() before the face is on the head.
const P kAdjustFace[GameAvatar::kDesignCount] = {
    {0, 0}, {0, -25}, {0, 8}, {0, 15}, {0, 0}, {0, 0}, {0, 18}, {0, 0}, {0, 10}, {0, 10},
    {0, 0}, {0, 15}, {0, 0}, {0, 10}, {-10, 14}, {0, 0}, {0, 0}, {0, 10}, {0, 0}, {0, 10},
};

// Shifts the drop face of a skipped word from its common place above the body.
const P kAdjustDrop[GameAvatar::kDesignCount] = {
    {0, 0},    {-60, 0},   {-40, 0},  {-6, -16},  {0, -30},   {1, -8},   {30, -30},  {20, -30}, {100, -100}, {60, -80},
    {20, -25}, {-40, -21}, {15, -30}, {-60, -60}, {-60, -45}, {15, -23}, {15, -25}, {43, -25}, {12, -30},  {10, -40},
};

std::string commonPicture(const char* name) { return QMFormat("res/image/GameAvatar/common/%s.png", name); }

// --- the loops of the parts, all forever ---

RepeatForever* pulse(float a, float b, float t)
{
    // Scales to absolute sizes, so it overrides a scale set on the node before. One round takes 2
    // * t.
    return RepeatForever::create(Sequence::create(ScaleTo::create(t, a), ScaleTo::create(t, b)));
}
RepeatForever* pulseX(float a, float b, float t)
{
    return RepeatForever::create(Sequence::create(ScaleTo::create(t, a, 1), ScaleTo::create(t, b, 1)));
}
RepeatForever* pulseY(float a, float b, float t)
{
    return RepeatForever::create(Sequence::create(ScaleTo::create(t, 1, a), ScaleTo::create(t, 1, b)));
}
RepeatForever* swing(float a, float b, float t)
{
    // Turns by relative angles, so a and b must cancel out or the node drifts a little further
    // each round. The swing starts at whatever angle the node has: from 10, swing(-20, 20) goes
    // between 10 and -10.
    return RepeatForever::create(Sequence::create(RotateBy::create(t, a), RotateBy::create(t, b)));
}
RepeatForever* rock(float a, float ta, float b, float tb)
{
    // Turns to absolute angles, so the limits hold whatever the node's first angle was. The two
    // ways may take different times.
    return RepeatForever::create(Sequence::create(RotateTo::create(ta, a), RotateTo::create(tb, b)));
}
RepeatForever* rock(float a, float b, float t) { return rock(a, t, b, t); }
RepeatForever* spin(float t) { return RepeatForever::create(RotateBy::create(t, 360)); }
RepeatForever* bob(float x, float y, float t)
{
    // Moves away and back relative to the current place. Stopped halfway, the node stays
    // displaced, so a restart needs its position set first.
    return RepeatForever::create(Sequence::create(MoveBy::create(t, P(x, y)), MoveBy::create(t, P(-x, -y))));
}

void run(Node* node, Action* action)
{
    // A picture that failed to load arrives here as null and simply gets no loop.
    if (node && action)
        node->runAction(action);
}

void show(Node* node, bool visible)
{
    if (node)
        node->setVisible(visible);
}

// Stopped and upright, ready for a new loop.
void settle(Node* node)
{
    if (!node)
        return;
    // Position and scale stay where the stopped action left them; callers that need those reset do
    // it themselves.
    node->stopAllActions();
    node->setRotation(0);
}

// A first turn, then the swing forever.
void turnThenSwing(Node* node, float turnTime, float turn, float a, float b, float t)
{
    if (!node)
        return;
    // The first turn brings an upright node to one end of the swing. With 10, -20 and 20 it goes
    // to 10, then to -10 and back, even on both sides; starting at a tilt would shift the whole
    // range. The captured pointer is good because the action belongs to that same node, and
    // stopAllActions() ends either stage.
    node->runAction(Sequence::create(RotateBy::create(turnTime, turn),
                                     CallLambda::create([node, a, b, t] { node->runAction(swing(a, b, t)); })));
}

// The laugh frames are plain pictures: each becomes a frame of its texture.
Animation* laughAnimation(const std::string& firstFrame, const std::string& secondFrame)
{
    Array* frames = Array::create();
    for (const std::string& path : {firstFrame, secondFrame}) {
        Texture2D* texture = TextureCache::getInstance()->addImage(path);
        // A missing picture is left out, so the animation may have a single frame; with none the
        // result is null and the caller runs nothing.
        if (!texture)
            continue;
        Size size = texture->getContentSize();
        if (SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)))
            frames->addObject(frame);
    }
    if (frames->count() == 0)
        return nullptr;
    return Animation::createWithSpriteFrames(frames, 0.15f);
}

} // namespace

GameAvatar* GameAvatar::create() { return createAutoreleased<GameAvatar>(); }

// Makes an empty node only; the pictures come with initAvatarByIndex().
bool GameAvatar::init() { return Node::init(); }

// The design is padded to three digits: design 7 and "head" give
// res/image/GameAvatar/avatar007/head.png.
std::string GameAvatar::picture(const char* name) const
{
    return QMFormat("res/image/GameAvatar/avatar%03d/%s.png", m_design, name);
}

// Gives null for a missing parent as well as a missing picture, so one lost picture quietly takes
// its children with it: without a second head its ears are not made either. The parent keeps the
// sprite, and the returned pointer lasts only as long as the sprite stays there.
Sprite* GameAvatar::addPicture(Node* parent, const std::string& path, Point position, int z, bool visible)
{
    Sprite* sprite = parent ? Sprite::create(path) : nullptr;
    if (!sprite)
        return nullptr;
    sprite->setPosition(position);
    sprite->setVisible(visible);
    parent->addChild(sprite, z);
    return sprite;
}

// A point as the fifth argument selects this form, a bool the one above. The anchor is also the
// pivot for turning and scaling, so arms and ears get the corner where they join the figure.
Sprite* GameAvatar::addPicture(Node* parent, const std::string& path, Point position, int z, Point anchor,
                               bool visible)
{
    Sprite* sprite = addPicture(parent, path, position, z, visible);
    if (sprite)
        sprite->setAnchorPoint(anchor);
    return sprite;
}

void GameAvatar::showParts(std::initializer_list<Part> parts, bool visible)
{
    for (Part which : parts)
        show(part(which), visible);
}

bool GameAvatar::initAvatarByIndex(int design)
{
    // A body that is already there refuses a second call, since the pictures would be added twice.
    // The range check protects the table lookups by m_design.
    if (design < 0 || design >= kDesignCount || m_body)
        return false;
    m_design = design;
    m_body = addPicture(this, picture("body"), P(0, 0), 0);
    // Made without addPicture() because its anchor and place are worked out before it joins the
    // avatar.
    m_head = Sprite::create(picture("head"));
    if (!m_body || !m_head)
        return false;
    const float bodyHeight = m_body->getContentSize().height;
    // Pivots at the middle of the lower edge, so the head swings from the neck.
    m_head->setAnchorPoint(P(0.5f, 0));
    m_head->setPosition(P(-18, bodyHeight / 2 - 8) + kHeadOffset[design]);
    addChild(m_head, 0);

    // Must follow the placing of the head: parts are hung on it, designs 7 and 8 copy its
    // position, and designs 11, 14 and 19 change its anchor.
    buildParts();

    // Both pictures wait hidden for onSkipWord(). The drop is a child of the drop face, so it
    // moves and disappears with it.
    m_dropFace = addPicture(this, "res/image/face_1111111.png", P(35, bodyHeight / 2 + 94) + adjustDropPos(), 0, false);
    m_drop = addPicture(m_dropFace, "res/image/face_drop.png", P(55, 80), 0, false);
    return true;
}

// Creates what the design has beyond body and head, and fills m_altBody, m_altHead and the part
// slots that cheerParts() and passParts() look up. Loops are started on hidden pictures too, so
// those two often need only show or hide a part. A slot is a place to keep a node, not a promise
// of what it shows. A negative z puts a part behind the figure.
void GameAvatar::buildParts()
{
    switch (m_design) {
    case 0: {
        m_altBody = addPicture(this, picture("B_body"), P(-20, 8), -1, false);
        // The hands get no loop here; cheerParts() starts both at the same moment so that they
        // stay mirrored.
        setPart(Part::Hand1, addPicture(this, picture("B_hand"), P(6, 56), 1, P(0.4f, 0), false));
        setPart(Part::Hand2, addPicture(this, picture("B_hand"), P(40, 49), 2, P(0.4f, 0), false));
        // An empty node as a group: one visibility switch serves all four stars.
        Node* stars = Node::create();
        stars->setPosition(-20, 146);
        stars->setVisible(false);
        addChild(stars, 3);
        setPart(Part::StarGroup, stars);
        struct Star { P at; float a, b, t; };
        // Different times and opposite phases keep the stars from twinkling in step.
        for (const Star& star : {Star{{-60, 40}, 0.8f, 0.5f, 0.25f}, Star{{50, 20}, 0.5f, 0.8f, 0.2f},
                                 Star{{-50, -70}, 0.8f, 0.5f, 0.3f}, Star{{72, -40}, 0.5f, 0.8f, 0.2f}})
            run(addPicture(stars, picture("star"), star.at, 0), pulse(star.a, star.b, star.t));
        break;
    }
    case 1:
        m_altBody = addPicture(this, picture("B_body"), P(0, 8), -1, false);
        // The hand and the light need no slot, as they are children of the second body and show
        // and hide with it.
        run(addPicture(m_altBody, picture("B_hand"), P(275, 195), 0), pulse(1.3f, 1, 0.25f));
        run(addPicture(m_altBody, commonPicture("light"), P(265, 188), -3), spin(8));
        // The hat shows in both poses. Its place is repeated in cheerParts() and passParts(), and
        // the three must agree.
        setPart(Part::Hat, addPicture(m_head, picture("hat"), P(80, 164), -1));
        break;
    case 2:
        m_altBody = addPicture(this, picture("B_body"), P(0, 0), -1, P(0.13f, 0), false);
        if (m_altBody) {
            // The place depends on the picture's size: 200 x 100 gives (-74, -35). The pivot near
            // the left edge is what the shaking in cheerParts() turns around.
            Size size = m_altBody->getContentSize();
            m_altBody->setPosition(-0.37f * size.width, -size.height / 2 + 15);
        }
        m_altHead = addPicture(this, picture("B_head"), P(-75, 80), 1, P(0.5f, 0), false);
        break;
    case 3: {
        m_altHead = addPicture(this, picture("B_head"), P(-9, 50), 1, P(0.5f, 0), false);
        setPart(Part::Hand1, addPicture(this, picture("hand"), P(-56, 45), 2));
        // The ears pivot at opposite lower corners and swing in opposite directions, so they flap
        // as a mirrored pair.
        Sprite* earL = addPicture(m_altHead, picture("earL"), P(45, 132), 2, P(1, 0), false);
        run(earL, swing(-60, 60, 0.2f));
        setPart(Part::EarL, earL);
        Sprite* earR = addPicture(m_altHead, picture("earR"), P(117, 132), 2, P(0, 0), false);
        run(earR, swing(60, -60, 0.2f));
        setPart(Part::EarR, earR);
        // Hung on the normal body, which works because this design has no second body: onCorrect()
        // would otherwise hide the light along with its parent.
        Sprite* light = addPicture(m_body, commonPicture("light"), P(85, 90), -2, false);
        if (light)
            light->setScale(1.3f);
        run(light, spin(8));
        setPart(Part::Light, light);
        break;
    }
    case 4:
        m_altBody = addPicture(this, picture("B_body"), P(0, 0), 0, false);
        m_altHead = addPicture(this, picture("B_head"), P(0, 60), 0, P(0.5f, 0), false);
        // The eyes and the tail stand still here; cheerParts() starts their loops. The eyes'
        // places appear there again and must match.
        setPart(Part::Eye1, addPicture(m_altHead, picture("eye"), P(60, 150), 0, false));
        setPart(Part::Eye2, addPicture(m_altHead, picture("eye"), P(177, 156), 0, false));
        setPart(Part::Hand1, addPicture(this, picture("B_hand"), P(-16, 60), 0, false));
        setPart(Part::Tail, addPicture(this, picture("tail"), P(40, 10), -1, P(0, 0), false));
        break;
    case 5: {
        Sprite* flower = addPicture(m_head, picture("flower"), P(75, 146), -1, P(0.8f, 0), false);
        run(flower, rock(-20, 0.15f, 50, 0.35f));
        // The flower uses the hat slot, as the bug of design 16 does, so the two designs share one
        // case in cheerParts() and passParts().
        setPart(Part::Hat, flower);
        break;
    }
    case 6: {
        m_altHead = addPicture(this, picture("B_head"), P(10, 40), 0, P(0.5f, 0.1f), false);
        Sprite* light = addPicture(this, commonPicture("light"), P(15, 145), -3, false);
        if (light)
            light->setScale(1.6f);
        run(light, spin(6));
        setPart(Part::Light, light);
        break;
    }
    case 7: {
        // Takes the position and pivot of the normal head, so nothing jumps when the heads are
        // swapped.
        m_altHead = addPicture(this, picture("B_head"), m_head->getPosition(), 0, P(0.5f, 0), false);
        m_altBody = addPicture(this, picture("B_body"), P(18, 0), -1, false);
        Sprite* hand = addPicture(this, picture("hand"), P(-8, 13), 1, false);
        run(hand, pulse(1.3f, 1, 0.25f));
        setPart(Part::Hand1, hand);
        break;
    }
    case 8: {
        m_altHead = addPicture(this, picture("B_head"), m_head->getPosition(), 0, P(0.5f, 0), false);
        m_altBody = addPicture(this, picture("B_body"), P(0, 0), -2, false);
        Sprite* hand = addPicture(this, picture("hand"), P(-10, 70), -1, false);
        run(hand, pulseY(0.8f, 1, 0.25f));
        setPart(Part::Hand1, hand);
        Sprite* lamp = addPicture(this, picture("lamp"), P(-20, 145), -1, P(0.5f, 0), false);
        if (lamp) {
            lamp->setScale(1.8f);
            lamp->setRotation(25);
        }
        // Sinks by 8 while turning by -30, then undoes both. From the 25 set above the lamp goes
        // to -5 and back.
        run(lamp, RepeatForever::create(
                      Sequence::create(Spawn::create(MoveBy::create(0.25f, P(0, -8)), RotateBy::create(0.25f, -30)),
                                       Spawn::create(MoveBy::create(0.25f, P(0, 8)), RotateBy::create(0.25f, 30)))));
        setPart(Part::Lamp, lamp);
        Sprite* light = addPicture(this, commonPicture("light"), P(-15, 175), -2, false);
        if (light)
            light->setScale(0.8f);
        run(light, spin(6));
        setPart(Part::Light, light);
        break;
    }
    case 9: {
        m_altBody = addPicture(this, picture("B_body"), P(-6, -20), -2, false);
        Sprite* hand = addPicture(this, picture("hand"), P(92, 15), -3, P(0, 0), false);
        // Squeezes to 0.8 of the height while turning by 5, then returns. The two turns cancel
        // out, so the hand does not drift.
        run(hand, RepeatForever::create(
                      Sequence::create(Spawn::create(ScaleTo::create(0.1f, 1, 0.8f), RotateBy::create(0.1f, 5)),
                                       Spawn::create(ScaleTo::create(0.1f, 1, 1), RotateBy::create(0.1f, -5)))));
        setPart(Part::Hand2, hand);
        Node* pills = Node::create();
        pills->setPosition(85, 240);
        pills->setVisible(false);
        addChild(pills);
        setPart(Part::PillGroup, pills);
        for (int i = 0; i < 2; ++i) {
            Sprite* pill = addPicture(pills, picture("pill"), i == 0 ? P(0, 0) : P(40, 20), 0);
            if (!pill)
                continue;
            if (i == 1)
                pill->setRotation(45);
            // Two loops run side by side on one pill: one changes only its position, the other
            // only its rotation.
            pill->runAction(bob(0, 15, 0.25f));
            pill->runAction(spin(0.5f));
        }
        break;
    }
    case 10: {
        setPart(Part::Plant1, addPicture(this, picture("A_handplant"), P(-100, 98), 2));
        setPart(Part::Plant2, addPicture(this, picture("A_handplant"), P(90, 98), 2));
        m_altBody = addPicture(this, picture("B_body"), P(0, 0), -1);
        m_body->setVisible(false);
        // The two plates share one place on the head, and just one of them shows at a time.
        // Narrowing plate B to a fifth of its width and back makes it look as if it were spinning.
        setPart(Part::PlateA, addPicture(m_head, picture("A_headplate"), P(75, 140), 0, P(0.5f, 0), true));
        Sprite* plateB = addPicture(m_head, picture("B_headplate"), P(75, 140), 0, P(0.5f, 0), false);
        run(plateB, pulseX(0.2f, 1, 0.1f));
        setPart(Part::PlateB, plateB);
        Sprite* hand1 = addPicture(this, picture("B_plate"), P(-100, 130), 0, false);
        run(hand1, pulseX(0.2f, 1, 0.1f));
        setPart(Part::Hand1, hand1);
        Sprite* hand2 = addPicture(this, picture("B_plate"), P(100, 130), 0, false);
        run(hand2, pulseX(0.2f, 1, 0.1f));
        setPart(Part::Hand2, hand2);
        break;
    }
    case 11:
        // The new anchor would shift the picture left; move it back.
        m_head->setAnchorPoint(P(0.8f, 0));
        // The anchor moved from 0.5 to 0.8, so 0.3 of the width makes up for it: a head 200 wide
        // goes 60 to the right.
        m_head->setPositionX(m_head->getPositionX() + 0.3f * m_head->getContentSize().width);
        m_altBody = addPicture(this, picture("B_body"), P(0, 0), -1, false);
        setPart(Part::Hit, addPicture(this, picture("hit"), P(35, 107), -2, false));
        break;
    case 12: {
        Sprite* fire = addPicture(this, picture("B_fire"), P(-95, 105), 0, P(1, 0), false);
        run(fire, pulse(0.6f, 1, 0.1f));
        setPart(Part::Fire, fire);
        // The two cloths take turns: ClothA belongs to the normal pose and ClothB to the cheering
        // one.
        Sprite* clothB = addPicture(this, picture("B_cloth"), P(10, 82), -2, P(0.5f, 0), false);
        run(clothB, pulse(0.9f, 1, 0.1f));
        setPart(Part::ClothB, clothB);
        setPart(Part::ClothA, addPicture(this, picture("A_cloth"), P(110, 45), -2));
        Sprite* laugh = addPicture(this, picture("haha_00"), P(10, 168), -3, false);
        // Without the animation the first laugh picture is still shown, only standing still.
        if (Animation* animation = laughAnimation(picture("haha_00"), picture("haha_01")))
            run(laugh, RepeatForever::create(Animate::create(animation)));
        setPart(Part::Laugh, laugh);
        break;
    }
    case 13: {
        m_altBody = addPicture(this, picture("B_body"), P(0, 0), 0, false);
        m_altHead = addPicture(this, picture("B_head"), P(-90, 52), 0, P(0.25f, 0.08f), false);
        // Created visible, unlike the ears of design 14: they hide with the second head, so
        // cheerParts() and passParts() leave them alone.
        Sprite* earL = addPicture(m_altHead, picture("earL"), P(50, 140), -2, P(1, 0), true);
        if (earL)
            earL->setRotation(-20);
        // Relative to the -20 set above, so the ear moves between -20 and -70.
        run(earL, swing(-50, 50, 0.15f));
        setPart(Part::EarL, earL);
        Sprite* earR = addPicture(m_altHead, picture("earR"), P(130, 110), 1, P(0, 0), true);
        run(earR, swing(50, -50, 0.15f));
        setPart(Part::EarR, earR);
        Sprite* fire = addPicture(this, picture("fire"), P(-35, 130), -3, false);
        run(fire, pulse(0.9f, 1, 0.1f));
        setPart(Part::Fire, fire);
        break;
    }
    case 14: {
        // The new pivot changes where the head turns and also where it sits: at an unchanged
        // position the picture moves right by a tenth of its width and down by 0.07 of its height.
        m_head->setAnchorPoint(P(0.4f, 0.07f));
        m_altHead = addPicture(this, picture("B_head"), P(-75, 40), 0, P(0.38f, 0.08f), false);
        Sprite* earL = addPicture(m_altHead, picture("ear"), P(53, 135), -1, P(0.4f, 0), false);
        if (earL)
            earL->setRotation(-10);
        // Starting at -10 this swings between -10 and 10; the other ear starts at 10 and runs the
        // opposite way.
        run(earL, swing(20, -20, 0.2f));
        setPart(Part::EarL, earL);
        Sprite* earR = addPicture(m_altHead, picture("ear"), P(143, 125), 1, P(0.4f, 0), false);
        if (earR)
            earR->setRotation(10);
        run(earR, swing(-20, 20, 0.2f));
        setPart(Part::EarR, earR);
        Sprite* fire = addPicture(this, commonPicture("fire"), P(-35, 130), -2, false);
        run(fire, pulse(0.9f, 1, 0.1f));
        setPart(Part::Fire, fire);
        break;
    }
    case 15: {
        m_altBody = addPicture(this, picture("B_body"), P(37, -20), -1, false);
        Sprite* hand = addPicture(this, picture("hand"), P(27, 45), -2, false);
        run(hand, bob(0, 4, 0.1f));
        setPart(Part::Hand1, hand);
        break;
    }
    case 16: {
        Sprite* bug = addPicture(m_head, picture("bug"), P(148, 103), 1, P(0, 0), false);
        run(bug, pulse(0.8f, 1, 0.2f));
        setPart(Part::Hat, bug);
        // A child of the bug, so it shares the bug's pulse and visibility and needs no slot.
        Sprite* light = addPicture(bug, commonPicture("light"), P(55, 35), 0);
        if (light)
            light->setScale(0.75f);
        run(light, spin(3));
        break;
    }
    case 17: {
        m_altBody = addPicture(this, picture("B_body"), P(-5, 0), -1, false);
        Sprite* armL = addPicture(this, picture("armL"), P(-10, 82), -2, P(1, 0), false);
        if (armL)
            armL->setRotation(5);
        // rock() turns to absolute angles, so the 5 set above is only where the first turn begins.
        run(armL, rock(-5, 5, 0.25f));
        setPart(Part::Hand1, armL);
        Sprite* armR = addPicture(this, picture("armR"), P(75, 143), -2, P(0, 0), false);
        if (armR)
            armR->setRotation(15);
        run(armR, rock(-15, 0, 0.25f));
        setPart(Part::Hand2, armR);
        Sprite* heart = addPicture(this, picture("heart"), P(120, 150), 3, false);
        run(heart, pulse(1.3f, 1, 0.1f));
        setPart(Part::Heart, heart);
        break;
    }
    case 18: {
        m_altBody = addPicture(this, picture("B_body"), P(-5, 15), -2, false);
        Sprite* armL = addPicture(this, picture("armL"), P(-50, 110), -3, P(1, 0), false);
        if (armL)
            armL->setRotation(10);
        // A wider sweep upwards than downwards, -30 against 10, while the other arm moves evenly
        // between -15 and 15.
        run(armL, rock(-30, 10, 0.25f));
        setPart(Part::Hand1, armL);
        Sprite* armR = addPicture(this, picture("armR"), P(50, 110), -3, P(0, 0), false);
        if (armR)
            armR->setRotation(15);
        run(armR, rock(-15, 15, 0.25f));
        setPart(Part::Hand2, armR);
        break;
    }
    case 19: {
        // As in design 14 the pivot is moved with no correction of the position.
        m_head->setAnchorPoint(P(0.6f, 0.08f));
        m_altHead = addPicture(this, picture("B_head"), P(-20, 82), 0, P(0.5f, 0), false);
        m_altBody = addPicture(this, picture("B_body"), P(-15, 30), -1, false);
        Sprite* armL = addPicture(this, picture("armL"), P(-30, 80), -2, P(1, 0), false);
        run(armL, rock(-10, 10, 0.25f));
        setPart(Part::Hand1, armL);
        Sprite* armR = addPicture(this, picture("armR"), P(25, 82), -2, P(0, 0), false);
        run(armR, rock(10, -10, 0.25f));
        setPart(Part::Hand2, armR);
        Sprite* fire = addPicture(this, commonPicture("fire"), P(-15, 130), -3, false);
        run(fire, pulse(0.9f, 1, 0.1f));
        setPart(Part::Fire, fire);
        break;
    }
    default:
        break;
    }
}

Point GameAvatar::getFacePosNormal() const
{
    // The result is in the head's own coordinates, measured from its lower left corner. For design
    // 1 and a head of 100 x 120 it is (50, 60) + (0, 42) = (50, 102). Without a head or a design
    // there is nothing to measure, and the origin is returned.
    if (!m_head || m_design < 0)
        return Point::ZERO;
    Size size = m_head->getContentSize();
    return P(size.width / 2, size.height / 2) + kFaceNormalOffset[m_design];
}

Point GameAvatar::getFacePosCorrect() const
{
    if (!m_altHead || m_design < 0)
        return Point::ZERO;
    Size size = m_altHead->getContentSize();
    // The kind of face decides the table, so m_wearsDrawnFaces must be set before this is asked.
    // For design 13 and a second head of 200 x 160, a drawn face goes to (142, 115) and a captured
    // one to (99, 86).
    const P& offset = m_wearsDrawnFaces ? kFaceCorrectDrawn[m_design] : kFaceCorrectCaptured[m_design];
    return P(size.width / 2, size.height / 2) + offset;
}

Point GameAvatar::adjustFacePos() const { return m_design < 0 ? Point::ZERO : kAdjustFace[m_design]; }

Point GameAvatar::adjustDropPos() const { return m_design < 0 ? Point::ZERO : kAdjustDrop[m_design]; }

// Puts on both drawn faces, one for each pose, and starts the avatar. They carry no kFaceTag, so
// moveFace() does not touch them; onCorrect() and onSkipWord() switch their visibility instead.
void GameAvatar::loadDefaultFace()
{
    if (!m_head)
        return;
    // Set first, because getFacePosCorrect() below reads it.
    m_wearsDrawnFaces = true;
    m_normalFace = addPicture(m_head, picture("A_face"), getFacePosNormal(), 0);
    if (m_altHead)
        m_cheerFace = addPicture(m_altHead, picture("B_face"), getFacePosCorrect(), 0, false);
    else
        m_cheerFace = addPicture(m_head, picture("B_face"), getFacePosNormal(), 0, false);
    onGameStart();
}

void GameAvatar::addFaceToHead(Node* face)
{
    if (!face || !m_head)
        return;
    // The old parent may hold the last reference, so the face is kept alive until the head has
    // taken it.
    face->retain();
    face->removeFromParent();
    face->setScale(1);
    // The position still counts in the old parent's coordinates but is read as a world position,
    // so the face must come from a parent where the two agree.
    face->setPosition(m_head->convertToNodeSpace(face->getPosition()));
    // Drawn behind the head's picture; the tag is how moveFace() finds it later.
    m_head->addChild(face, -1, kFaceTag);
    face->release();
}

// Adds the node as it is, with no change to scale or position: the caller has to give both in the
// head's terms.
void GameAvatar::addStageFaceToHead(Node* node)
{
    if (node && m_head)
        m_head->addChild(node, -1, kFaceTag);
}

// Does nothing when the first head has no captured face, which is the normal case with drawn ones.
// Both heads must exist.
void GameAvatar::moveFace(Node* from, Node* to, Point position, int z)
{
    Node* face = from->getChildByTag(kFaceTag);
    if (!face)
        return;
    face->retain();
    // Without cleanup, so actions running on the face go on under the new head.
    face->removeFromParentAndCleanup(false);
    face->setPosition(position);
    to->addChild(face, z, kFaceTag);
    face->release();
}

void GameAvatar::onGameStart()
{
    setVisible(true);
    // One second each way is the calm swing of the normal pose. The head is not settled first, so
    // it should be upright and still when this is called.
    turnThenSwing(m_head, 0.5f, 10, -20, 20, 1.0f);
    if (m_design == 10 && getPart(Part::PlateB)) {
        Node* plate = getPart(Part::PlateA);
        settle(plate);
        // Begins the opposite way to the head and swings four times as fast.
        turnThenSwing(plate, 0.125f, -10, 20, -20, 0.25f);
    }
}

void GameAvatar::onCorrect()
{
    if (!m_head)
        return;
    // The visibility matters where both drawn faces share one head; on a second head the cheering
    // face would still be hidden from its creation.
    if (m_wearsDrawnFaces) {
        show(m_normalFace, false);
        show(m_cheerFace, true);
    }
    if (m_altBody) {
        m_body->setVisible(false);
        m_altBody->setVisible(true);
    }
    // The face moves only while the head shows, so a second correct word in
    // a row leaves it where it is.
    if (m_altHead && m_head->isVisible()) {
        m_head->setVisible(false);
        // The hidden head is brought to rest now, so that it is upright when it returns.
        settle(m_head);
        Node* face = m_head->getChildByTag(kFaceTag);
        // Moved with the z order it had, so a face behind the first head is also behind the
        // second. The new place has to be worked out for the second head, whose size may differ.
        moveFace(m_head, m_altHead, getFacePosCorrect(), face ? face->getZOrder() : 0);
        m_altHead->setVisible(true);
        settle(m_altHead);
        turnThenSwing(m_altHead, 0.125f, 10, -20, 20, 0.25f);
    } else {
        // Reached by designs with one head, which now swings in quarter seconds instead of whole
        // ones. With two heads it is reached on a repeated correct word and restarts only the
        // hidden head; the visible one goes on undisturbed.
        settle(m_head);
        turnThenSwing(m_head, 0.125f, 10, -20, 20, 0.25f);
    }
    cheerParts();
}

// Returns to the normal pose, then plays the falling drop. It may be called several times in a row
// or before any correct word: the face goes back only if the second head is showing, and the rest
// sets the same state again.
void GameAvatar::onSkipWord()
{
    if (!m_head)
        return;
    if (m_wearsDrawnFaces) {
        show(m_normalFace, true);
        show(m_cheerFace, false);
    }
    if (m_altBody) {
        m_body->setVisible(true);
        // Ends the shaking of design 2, which would otherwise go on while hidden.
        m_altBody->stopAllActions();
        m_altBody->setVisible(false);
    }
    if (m_altHead && m_altHead->isVisible()) {
        settle(m_altHead);
        m_altHead->setVisible(false);
        // The normal head's own position is needed again here, and -1 is the depth addFaceToHead()
        // uses.
        moveFace(m_altHead, m_head, getFacePosNormal(), -1);
        m_head->setVisible(true);
    }
    settle(m_head);
    turnThenSwing(m_head, 0.5f, 10, -20, 20, 1.0f);

    if (m_drop && m_dropFace) {
        Sprite* drop = m_drop;
        Sprite* dropFace = m_dropFace;
        // A second skip may arrive while the drop is still falling, so its place, actions and
        // opacity are all reset. The opacity is needed even after a full run, as FadeOut ends at
        // 0.
        drop->setPosition(55, 80);
        drop->stopAllActions();
        drop->setOpacity(255);
        drop->setVisible(true);
        dropFace->setVisible(true);
        // Falls from 80 to 40 in half a second, fades in 0.3 more, then both pictures hide. The
        // drop face is the parent of the drop that runs this, so it still exists when the last
        // step comes.
        drop->runAction(Sequence::create(MoveBy::create(0.5f, P(0, -40)), FadeOut::create(0.3f),
                                         CallLambda::create([drop, dropFace] {
                                             dropFace->setVisible(false);
                                             drop->setVisible(false);
                                         })));
    }
    passParts();
}

// Called at the end of onCorrect(), with body and head already switched. It can run twice without
// a skip between, so each case either only sets visibility, checks whether the part already shows,
// or resets a loop before restarting it.
void GameAvatar::cheerParts()
{
    switch (m_design) {
    case 0: {
        Node* hand1 = getPart(Part::Hand1);
        Node* hand2 = getPart(Part::Hand2);
        // Visible hands are already swinging, and starting again would make them jerk.
        if (hand1 && !hand1->isVisible()) {
            for (Node* hand : {hand1, hand2}) {
                show(hand, true);
                settle(hand);
            }
            show(getPart(Part::StarGroup), true);
            // Half a swing first, so each hand moves evenly between -12.5 and 12.5, the two in
            // opposite directions.
            turnThenSwing(hand1, 0.1f, -12.5f, 25, -25, 0.2f);
            turnThenSwing(hand2, 0.1f, 12.5f, -25, 25, 0.2f);
        }
        break;
    }
    case 1:
        if (Node* hat = getPart(Part::Hat)) {
            hat->stopAllActions();
            // The last bob may have been stopped on its way. A hat caught 10 too high would
            // otherwise bob from 174 to 199 instead of 164 to 189, and climb again with the next
            // word.
            hat->setPosition(80, 164);
            hat->runAction(bob(0, 25, 0.25f));
        }
        break;
    case 2:
        settle(m_altBody);
        // Two degrees there and back in a twentieth of a second reads as trembling. Settling first
        // keeps a leftover angle from adding up.
        run(m_altBody, swing(2, -2, 0.025f));
        break;
    case 3:
        showParts({Part::EarL, Part::EarR, Part::Light}, true);
        break;
    case 4: {
        Node* tail = getPart(Part::Tail);
        if (tail && !tail->isVisible()) {
            tail->setVisible(true);
            settle(tail);
            // A first 35 and then 70 each way keeps the tail between 35 and -35.
            turnThenSwing(tail, 0.05f, 35, -70, 70, 0.1f);
        }
        struct Eye { Part part; P at; P bobBy; };
        for (const Eye& eye : {Eye{Part::Eye1, {60, 150}, {-20, 20}}, Eye{Part::Eye2, {177, 156}, {-20, -20}}}) {
            Node* node = getPart(eye.part);
            if (!node)
                continue;
            node->stopAllActions();
            // The eyes restart on each correct word, so they go back to their places from
            // buildParts() before the relative bob begins.
            node->setPosition(eye.at);
            node->setVisible(true);
            node->runAction(bob(eye.bobBy.x, eye.bobBy.y, 0.25f));
        }
        show(getPart(Part::Hand1), true);
        break;
    }
    case 5:
    case 16:
        show(getPart(Part::Hat), true);
        break;
    case 6:
        show(getPart(Part::Light), true);
        break;
    case 7:
    case 15:
        show(getPart(Part::Hand1), true);
        break;
    case 8:
        showParts({Part::Hand1, Part::Lamp, Part::Light}, true);
        break;
    case 9:
        showParts({Part::Hand2, Part::PillGroup}, true);
        break;
    case 10:
        // The counterpart of case 10 in passParts(): plates and plants change places, so a part
        // added to one list belongs in the other with the opposite value.
        showParts({Part::Hand1, Part::Hand2, Part::PlateB}, true);
        showParts({Part::Plant1, Part::Plant2, Part::PlateA}, false);
        break;
    case 11:
        if (Node* hit = getPart(Part::Hit)) {
            hit->setVisible(true);
            hit->stopAllActions();
            // The lambda sets the small size at once at the start of each round; the picture then
            // bursts to 1.2 and sinks back to 1, a quarter second in all.
            hit->runAction(RepeatForever::create(Sequence::create(CallLambda::create([hit] { hit->setScale(0.1f); }),
                                                                  ScaleTo::create(0.125f, 1.2f),
                                                                  ScaleTo::create(0.125f, 1))));
        }
        break;
    case 12:
        showParts({Part::Laugh, Part::ClothB, Part::Fire}, true);
        show(getPart(Part::ClothA), false);
        break;
    case 13:
        show(getPart(Part::Fire), true);
        break;
    case 14:
        showParts({Part::EarL, Part::EarR, Part::Fire}, true);
        // onCorrect() has already shown this head, so the call changes nothing when it loaded.
        show(m_altHead, true);
        break;
    case 17:
        showParts({Part::Hand1, Part::Hand2, Part::Heart}, true);
        show(m_altBody, true);
        break;
    case 18:
        showParts({Part::Hand1, Part::Hand2}, true);
        break;
    case 19:
        showParts({Part::Hand1, Part::Hand2, Part::Fire}, true);
        show(m_altHead, true);
        show(m_altBody, true);
        break;
    default:
        break;
    }
}

// Undoes cheerParts() for the same design, at the end of onSkipWord(). The loops started in
// buildParts() keep running on hidden parts and need no restart; loops that cheerParts() starts
// are stopped here or reset there before they begin again.
void GameAvatar::passParts()
{
    switch (m_design) {
    case 0:
        for (Part which : {Part::Hand1, Part::Hand2}) {
            // Hiding the hands is also what lets cheerParts() start them again, as it tests their
            // visibility.
            settle(getPart(which));
            show(getPart(which), false);
        }
        show(getPart(Part::StarGroup), false);
        break;
    case 1:
        if (Node* hat = getPart(Part::Hat)) {
            hat->stopAllActions();
            hat->setPosition(80, 164);
        }
        break;
    case 3:
        showParts({Part::EarL, Part::EarR, Part::Light}, false);
        break;
    case 4:
        // The eyes are not listed because they vanish with the second head. The tail keeps turning
        // while hidden, and cheerParts() settles it before the next start.
        showParts({Part::Tail, Part::Hand1}, false);
        break;
    case 5:
    case 16:
        show(getPart(Part::Hat), false);
        break;
    case 6:
        show(getPart(Part::Light), false);
        break;
    case 7:
    case 15:
        show(getPart(Part::Hand1), false);
        break;
    case 8:
        showParts({Part::Hand1, Part::Lamp, Part::Light}, false);
        break;
    case 9:
        showParts({Part::Hand2, Part::PillGroup}, false);
        break;
    case 10: {
        Node* plate = getPart(Part::PlateA);
        // A hidden plate A means the avatar was cheering, so its swing starts afresh. On a
        // repeated skip it is visible and swings on. The test must come before the plate is shown
        // below.
        if (plate && !plate->isVisible()) {
            settle(plate);
            turnThenSwing(plate, 0.125f, -10, 20, -20, 0.25f);
        }
        showParts({Part::Hand1, Part::Hand2, Part::PlateB}, false);
        showParts({Part::Plant1, Part::Plant2, Part::PlateA}, true);
        break;
    }
    case 11:
        if (Node* hit = getPart(Part::Hit)) {
            hit->stopAllActions();
            hit->setVisible(false);
        }
        break;
    case 12:
        showParts({Part::Laugh, Part::ClothB, Part::Fire}, false);
        show(getPart(Part::ClothA), true);
        break;
    case 13:
        show(getPart(Part::Fire), false);
        break;
    case 14:
        showParts({Part::EarL, Part::EarR, Part::Fire}, false);
        // The captured face has left this head by now, since onSkipWord() moves it before calling
        // here.
        show(m_altHead, false);
        break;
    case 17:
        showParts({Part::Hand1, Part::Hand2, Part::Heart}, false);
        show(m_altBody, false);
        break;
    case 18:
        showParts({Part::Hand1, Part::Hand2}, false);
        break;
    case 19:
        showParts({Part::Hand1, Part::Hand2, Part::Fire}, false);
        show(m_altHead, false);
        show(m_altBody, false);
        break;
    default:
        break;
    }
}

// Setting a listener also announces this avatar to it. Null only clears the pointer and tells the
// former listener nothing.
void GameAvatar::setDelegate(GameAvatarDelegate* delegate)
{
    m_delegate = delegate;
    if (m_delegate)
        m_delegate->registerGameAvatar(this);
}

// Widens m_boxMin and m_boxMax by the node and everything below it. Visibility is not asked, so
// hidden parts count and the box covers both poses.
void GameAvatar::calcBoundingBox(Node* node)
{
    if (!node)
        return;
    const Size size = node->getContentSize();
    // Groups without a size, such as the stars' parent, add nothing themselves, but their children
    // are still visited.
    if (size.width != 0 && size.height != 0) {
        // Goes through world coordinates into those of the avatar, whatever the depth of the node.
        // For a turned picture the upright rectangle around it is taken.
        const AffineTransform toAvatar = node->nodeToWorldTransform().concat(worldToNodeTransform());
        const Rect box = toAvatar.apply(Rect(0, 0, size.width, size.height));
        m_boxMin.x = std::min(m_boxMin.x, box.origin.x);
        m_boxMin.y = std::min(m_boxMin.y, box.origin.y);
        m_boxMax.x = std::max(m_boxMax.x, box.origin.x + box.size.width);
        m_boxMax.y = std::max(m_boxMax.y, box.origin.y + box.size.height);
    }
    if (Array* children = node->getChildren())
        for (Ref* child : *children)
            calcBoundingBox(static_cast<Node*>(child));
}

// Measures in the avatar's own coordinates and then converts to the parent's. The corners are kept
// between calls and not reset here, so a later call can only return an equal or larger box in the
// avatar's coordinates.
Rect GameAvatar::boundingBox()
{
    calcBoundingBox(this);
    const Rect box(m_boxMin, Size(m_boxMax.x - m_boxMin.x, m_boxMax.y - m_boxMin.y));
    return nodeToParentTransform().apply(box);
}
