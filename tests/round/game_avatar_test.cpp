/*
 * Builds avatars by design number and follows them through the two reactions of a round: onCorrect
 * makes them cheer, onSkipWord makes them sweat and return to their usual pose. Designs differ in
 * having an alternate head, an alternate body or extra parts, so the tests pick designs by number
 * and compare them with fixed expectations. Most tests stand an avatar in a running scene through
 * makeAvatar, react, let some frames pass and then read visibility, position or running actions. A
 * captured face is built first and handed over with addFaceToHead, after which the avatar moves it
 * between its heads.
 */
#include "round_support.h"

#include "round/GameAvatar.h"
#include "round/GameAvatarDelegate.h"

#include "framework/QMFunctions.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <set>

using namespace engine;

namespace {

using Part = GameAvatar::Part;
constexpr int kW = 1136;
constexpr int kH = 640;

class GameAvatarTest : public roundtest::RoundGLTest {
protected:
    // An avatar of the design standing in a running scene.
    GameAvatar* makeAvatar(int design)
    {
        // The scene starts with the first avatar of a test and is shared by the later ones.
        if (!m_scene)
            m_scene = runScene();
        GameAvatar* avatar = GameAvatar::create();
        // EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(avatar->initAvatarByIndex(design)) << "design " << design;
        avatar->setPosition(300, 250);
        m_scene->addChild(avatar);
        return avatar;
    }

    // A face cut-out as the capture dresses it: the face picture inside a
    // clipping node stencilled by the design's drawn face, flown to the
    // head's face point.
    ClippingNode* makeCapturedFace(GameAvatar* avatar, const std::string& picture)
    {
        Sprite* stencil = Sprite::create(QMFormat("res/image/GameAvatar/avatar%03d/A_face.png", avatar->getDesign()));
        ClippingNode* clip = ClippingNode::create(stencil);
        // Only stencil pixels with an alpha above 0.8 let the face through. On the 0 to 255 scale
        // that is 204, the limit stencilWindowOffset uses, so the two must change together.
        clip->setAlphaThreshold(0.8f);
        Sprite* face = Sprite::create(picture);
        EXPECT_NE(face, nullptr);
        // Brings a picture of any width to 125 points; the 64-pixel green one is scaled by about
        // 1.95.
        const float scale = 125 / face->getContentSize().width;
        face->setScale(scale);
        face->setPosition(avatar->adjustFacePos());
        clip->addChild(face);
        // A scale other than 1 gives addFaceToHead something to reset.
        clip->setScale(0.7f);
        m_scene->addChild(clip);
        // The face is placed in the scene exactly over the head's face point, so that its position
        // can be checked after it changes parent. The scene must exist already, so makeAvatar has
        // to come first.
        clip->setPosition(avatar->getHead()->convertToWorldSpace(avatar->getFacePosNormal()));
        return clip;
    }

    // A small flat green PNG written for the test.
    // Centre of the opaque part of a design's stencil from the picture's
    // centre (y up).
    static Point stencilWindowOffset(int design)
    {
        RefPtr<Image> image(Image::createWithImageFile(
            FileUtils::getInstance()->fullPathForFilename(QMFormat("res/image/GameAvatar/avatar%03d/A_face.png", design))));
        EXPECT_TRUE(image);
        if (!image)
            return Point::ZERO;
        const int w = image->getWidth(), h = image->getHeight();
        const unsigned char* data = image->getData();
        // The bounds start inside out so that the first opaque pixel sets all four. If there is
        // none, left + right + 1 equals the width and both offsets come out as zero.
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (data[static_cast<std::size_t>((y * w + x) * 4 + 3)] > 204) {
                    // Reads four bytes for each pixel with the alpha last, and widens the box
                    // around the opaque ones.
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // The + 1 counts the last pixel's full width. In a picture 60 wide, opaque columns 10 to
        // 29 have their middle at 40 / 2 = 20, an offset of -10. Rows count downward, so y is
        // subtracted the other way round: rows 10 to 29 of 60 give +10.
        return Point(static_cast<float>(left + right + 1) / 2.0f - static_cast<float>(w) / 2.0f,
                     static_cast<float>(h) / 2.0f - static_cast<float>(top + bottom + 1) / 2.0f);
    }

    std::string greenFacePicture()
    {
        std::string path = uitest::tempDir("faces") + "green.png";
        // The vector starts zeroed, so setting green and alpha is enough. The picture is opaque
        // right into its corners, which leaves any rounding to the stencil.
        std::vector<unsigned char> rgba(64 * 64 * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i + 1] = 255;
            rgba[i + 3] = 255;
        }
        RefPtr<Image> image(Image::createWithRawData(rgba.data(), 64, 64, false));
        EXPECT_TRUE(image->saveToFile(path, false));
        return path;
    }

    Scene* m_scene = nullptr;
};

// The designs expected to have a second head or body. The test below checks both directions, so a
// design that gains or loses one must be changed here too.
const std::set<int> kWithAltHead = {2, 3, 4, 6, 7, 8, 13, 14, 19};
const std::set<int> kWithAltBody = {0, 1, 2, 4, 7, 8, 9, 10, 11, 13, 15, 17, 18, 19};

TEST_F(GameAvatarTest, AnEmptyAvatarHasNoDesign)
{
    RefPtr<GameAvatar> avatar(GameAvatar::create());
    EXPECT_EQ(avatar->getAltBody(), nullptr);
    EXPECT_EQ(avatar->getAltHead(), nullptr);
    EXPECT_EQ(avatar->getPart(Part::Hat), nullptr);
    EXPECT_FALSE(avatar->wearsDrawnFaces());
    // Designs count from 0, so 20 is the first number past the end.
    EXPECT_FALSE(avatar->initAvatarByIndex(20));
    EXPECT_FALSE(avatar->initAvatarByIndex(-1));
    // Reactions before a design do nothing.
    avatar->onCorrect();
    avatar->onSkipWord();
}

// Every design builds, puts on its drawn faces and cheers and sweats in turn.
TEST_F(GameAvatarTest, EveryDesignBuildsAndAnimatesWithItsDrawnFaces)
{
    for (int design = 0; design < GameAvatar::kDesignCount; ++design) {
        SCOPED_TRACE("design " + std::to_string(design));
        GameAvatar* avatar = makeAvatar(design);
        ASSERT_NE(avatar->getBody(), nullptr);
        ASSERT_NE(avatar->getHead(), nullptr);
        EXPECT_EQ(avatar->getAltHead() != nullptr, kWithAltHead.count(design) == 1);
        EXPECT_EQ(avatar->getAltBody() != nullptr, kWithAltBody.count(design) == 1);
        ASSERT_NE(avatar->getDropFace(), nullptr);
        EXPECT_FALSE(avatar->getDropFace()->isVisible());

        // Hidden first, to prove that loading the drawn faces shows the avatar.
        avatar->setVisible(false);
        avatar->loadDefaultFace();
        EXPECT_TRUE(avatar->isVisible());
        ASSERT_NE(avatar->getNormalFace(), nullptr);
        ASSERT_NE(avatar->getCheerFace(), nullptr);
        // The cheering face must hang on the head that is visible while cheering; on the usual
        // head it would vanish with it.
        EXPECT_EQ(avatar->getCheerFace()->getParent(),
                  avatar->getAltHead() ? avatar->getAltHead() : avatar->getHead());
        frames(40);
        EXPECT_NE(avatar->getHead()->getRotation(), 0) << "the head sways";

        avatar->onCorrect();
        frames(20);
        EXPECT_FALSE(avatar->getNormalFace()->isVisible());
        EXPECT_TRUE(avatar->getCheerFace()->isVisible());
        if (avatar->getAltBody()) {
            EXPECT_FALSE(avatar->getBody()->isVisible());
            EXPECT_TRUE(avatar->getAltBody()->isVisible());
        }
        if (avatar->getAltHead()) {
            EXPECT_FALSE(avatar->getHead()->isVisible());
            EXPECT_TRUE(avatar->getAltHead()->isVisible());
        }
        // A second correct word in a row must keep the cheering pose and not switch back.
        avatar->onCorrect();
        frames(20);
        EXPECT_TRUE(avatar->getCheerFace()->isVisible());

        avatar->onSkipWord();
        frames(10);
        EXPECT_TRUE(avatar->getNormalFace()->isVisible());
        EXPECT_FALSE(avatar->getCheerFace()->isVisible());
        EXPECT_TRUE(avatar->getBody()->isVisible());
        EXPECT_TRUE(avatar->getHead()->isVisible());
        if (avatar->getAltBody()) {
            EXPECT_FALSE(avatar->getAltBody()->isVisible());
        }
        if (avatar->getAltHead()) {
            EXPECT_FALSE(avatar->getAltHead()->isVisible());
        }
        // Ten frames after the pass the drop is still within its eight tenths of a second.
        EXPECT_TRUE(avatar->getDropFace()->isVisible());

        // Drawn once in each pose without trouble.
        EXPECT_FALSE(render(avatar, 600, 600).empty());
    }
}

TEST_F(GameAvatarTest, TheCheeringPartsComeAndGoWithTheWords)
{
    struct Case { int design; Part part; };
    for (const Case& c : {Case{0, Part::StarGroup}, Case{3, Part::EarL}, Case{5, Part::Hat}, Case{6, Part::Light},
                          Case{8, Part::Lamp}, Case{9, Part::PillGroup}, Case{11, Part::Hit}, Case{12, Part::Laugh},
                          Case{14, Part::Fire}, Case{16, Part::Hat}, Case{17, Part::Heart}, Case{19, Part::Hand2}}) {
        SCOPED_TRACE("design " + std::to_string(c.design));
        GameAvatar* avatar = makeAvatar(c.design);
        Node* part = avatar->getPart(c.part);
        ASSERT_NE(part, nullptr);
        EXPECT_FALSE(part->isVisible());
        // No frame runs between the reaction and the check, so the part has to change its
        // visibility in the call itself and not in a later action.
        avatar->onCorrect();
        EXPECT_TRUE(part->isVisible());
        avatar->onSkipWord();
        EXPECT_FALSE(part->isVisible());
    }

    // Design 12 laughs in two frames, 0.15 s each.
    GameAvatar* laugher = makeAvatar(12);
    auto* laugh = static_cast<Sprite*>(laugher->getPart(Part::Laugh));
    laugher->onCorrect();
    Texture2D* first = laugh->getTexture();
    // Ten frames lead just past the first 0.15 s and nineteen just past 0.3 s, where the first
    // picture returns.
    frames(10);
    EXPECT_NE(laugh->getTexture(), first);
    frames(9);
    EXPECT_EQ(laugh->getTexture(), first);

    // Design 1 wears its hat all the time and bounces it when cheering.
    GameAvatar* hatted = makeAvatar(1);
    Node* hat = hatted->getPart(Part::Hat);
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(hat->isVisible());
    EXPECT_EQ(hat->getParent(), hatted->getHead());
    hatted->onCorrect();
    // The second cheer comes before the first bounce has moved. Two bounces running together would
    // add up and lift the hat past 164 + 25 = 189.
    hatted->onCorrect();
    frames(15);
    EXPECT_GT(hat->getPositionY(), 164);
    EXPECT_LE(hat->getPositionY(), 164 + 25 + 0.01f) << "a second cheer does not bounce it twice as high";
    hatted->onSkipWord();
    frames(5);
    // The hat must be back exactly at its resting place, or each round would leave it a little
    // higher.
    EXPECT_EQ(hat->getPosition(), Point(80, 164));
}

TEST_F(GameAvatarTest, LoopingPartsStartOnceHoweverOftenTheyCheer)
{
    GameAvatar* waver = makeAvatar(0);
    Node* hand = waver->getPart(Part::Hand1);
    waver->onCorrect();
    // A few frames let the first swing leave its starting angle before the second cheer arrives.
    frames(3);
    waver->onCorrect();
    frames(30);
    // Two swings at once would show in the count, and their added turns could pass the limit of
    // 12.5 degrees.
    EXPECT_EQ(hand->numberOfRunningActions(), 1u);
    EXPECT_LE(std::abs(hand->getRotation()), 12.5f + 0.01f);
    waver->onSkipWord();
    EXPECT_EQ(hand->numberOfRunningActions(), 0u);
    EXPECT_EQ(hand->getRotation(), 0);

    // The tail starts only when it was hidden, and a later cheer restarts
    // rather than doubles its wag.
    GameAvatar* wagger = makeAvatar(4);
    Node* tail = wagger->getPart(Part::Tail);
    // Several rounds of two cheers and a pass, because an action left over from one round would
    // only be counted in the next.
    for (int round = 0; round < 3; ++round) {
        wagger->onCorrect();
        frames(2);
        wagger->onCorrect();
        frames(20);
        EXPECT_EQ(tail->numberOfRunningActions(), 1u) << "round " << round;
        EXPECT_LE(std::abs(tail->getRotation()), 35 + 0.01f);
        wagger->onSkipWord();
    }

    GameAvatar* plates = makeAvatar(10);
    Node* plateA = plates->getPart(Part::PlateA);
    // Plate A is shown after a pass, so here it is the repeated onSkipWord that must not pile up
    // actions.
    for (int round = 0; round < 3; ++round) {
        plates->onCorrect();
        plates->onSkipWord();
        frames(20);
        EXPECT_EQ(plateA->numberOfRunningActions(), 1u) << "round " << round;
    }
}

TEST_F(GameAvatarTest, DesignTenShowsItsOtherBodyUntilTheFirstPass)
{
    // This design starts the other way round from the rest: its alternate body shows before any
    // reaction, and its usual body appears with the first pass.
    GameAvatar* avatar = makeAvatar(10);
    EXPECT_FALSE(avatar->getBody()->isVisible());
    EXPECT_TRUE(avatar->getAltBody()->isVisible());
    EXPECT_TRUE(avatar->getPart(Part::Plant1)->isVisible());
    avatar->onCorrect();
    EXPECT_FALSE(avatar->getPart(Part::Plant1)->isVisible());
    EXPECT_TRUE(avatar->getPart(Part::PlateB)->isVisible());
    EXPECT_FALSE(avatar->getPart(Part::PlateA)->isVisible());
    avatar->onSkipWord();
    EXPECT_TRUE(avatar->getBody()->isVisible());
    EXPECT_FALSE(avatar->getAltBody()->isVisible());
    EXPECT_TRUE(avatar->getPart(Part::PlateA)->isVisible());
}

TEST_F(GameAvatarTest, TheSweatDropShowsForEightTenthsOfASecond)
{
    GameAvatar* avatar = makeAvatar(7);
    Sprite* drop = avatar->getDrop();
    avatar->onSkipWord();
    EXPECT_TRUE(drop->isVisible());
    EXPECT_EQ(drop->getPosition(), Point(55, 80));
    // Actions take their first step on the frame after they start.
    frames(31);
    // With the first frame spent on starting, 30 steps bring the drop from 80 down to 40.
    EXPECT_NEAR(drop->getPositionY(), 40, 0.5f);
    // The checks after 45 and 51 frames lie on both sides of the eight tenths of a second: first
    // still visible but fading, then gone.
    frames(14);
    EXPECT_TRUE(avatar->getDropFace()->isVisible());
    EXPECT_LT(drop->getOpacity(), 255);
    frames(6);
    EXPECT_FALSE(avatar->getDropFace()->isVisible());
    EXPECT_FALSE(drop->isVisible());

    // A second pass starts the drop afresh, opaque and from the top.
    avatar->onSkipWord();
    // The fade of the first pass must not carry over, or the second drop would start out
    // invisible.
    EXPECT_EQ(drop->getOpacity(), 255);
    EXPECT_EQ(drop->getPosition(), Point(55, 80));
}

// A design without an alternate head keeps the face on its head; one with
// moves it over when cheering (once) and back when passing.
TEST_F(GameAvatarTest, ACapturedFaceFollowsTheHeadItBelongsTo)
{
    const std::string picture = greenFacePicture();

    GameAvatar* plain = makeAvatar(5);
    ClippingNode* face = makeCapturedFace(plain, picture);
    // Takes the face out of the scene and hangs it under the head at scale 1, whatever scale it
    // arrived with. Its place on screen went through world coordinates, hence the small tolerance
    // below.
    plain->addFaceToHead(face);
    EXPECT_EQ(face->getParent(), plain->getHead());
    EXPECT_EQ(face->getTag(), GameAvatar::kFaceTag);
    // The negative order draws the face behind the head's own picture, so that it shows through
    // the hole.
    EXPECT_EQ(face->getZOrder(), -1);
    EXPECT_FLOAT_EQ(face->getScale(), 1);
    EXPECT_NEAR(face->getPositionX(), plain->getFacePosNormal().x, 0.01);
    EXPECT_NEAR(face->getPositionY(), plain->getFacePosNormal().y, 0.01);
    plain->onCorrect();
    EXPECT_EQ(face->getParent(), plain->getHead());
    plain->onSkipWord();
    EXPECT_EQ(face->getParent(), plain->getHead());

    GameAvatar* turning = makeAvatar(3);
    ClippingNode* other = makeCapturedFace(turning, picture);
    turning->addFaceToHead(other);
    turning->onCorrect();
    EXPECT_EQ(other->getParent(), turning->getAltHead());
    EXPECT_EQ(other->getTag(), GameAvatar::kFaceTag);
    EXPECT_EQ(other->getPosition(), turning->getFacePosCorrect());
    // A marker position: if the second cheer placed the face again, it would jump back to
    // getFacePosCorrect.
    other->setPosition(1, 2);
    turning->onCorrect();
    EXPECT_EQ(other->getPosition(), Point(1, 2)) << "a second correct word leaves the face alone";
    turning->onSkipWord();
    EXPECT_EQ(other->getParent(), turning->getHead());
    EXPECT_EQ(other->getZOrder(), -1);
    EXPECT_EQ(other->getPosition(), turning->getFacePosNormal());
}

// The face shows through the head's hole and is cut to the drawn face's
// outline.
TEST_F(GameAvatarTest, WearsAFacePictureThroughTheHole)
{
    GameAvatar* avatar = makeAvatar(0);
    ClippingNode* face = makeCapturedFace(avatar, greenFacePicture());
    avatar->addFaceToHead(face);
    // At scale 1 a pixel of the stencil is one point on the stage, so the offset from
    // stencilWindowOffset can be added to a world position as it is.
    avatar->setScale(1);

    Node* stage = Node::create();
    // Leaving the scene may drop the last reference, so the avatar is held until the stage has
    // taken it.
    avatar->retain();
    avatar->removeFromParentAndCleanup(false);
    stage->addChild(avatar);
    avatar->release();
    Sprite* head = avatar->getHead();
    // Worked out after the move to the stage, because the pixels read below come from that tree.
    const Point centre = head->convertToWorldSpace(avatar->getFacePosNormal());
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);

    // The art places the window (the stencil's opaque part, and the hole
    // under it) where a cut-out's face lands, which need not be the middle.
    const Point window = centre + stencilWindowOffset(avatar->getDesign());
    const int wx = static_cast<int>(window.x), wy = static_cast<int>(window.y);

    std::vector<unsigned char> pixels = render(stage, kW, kH);
    ASSERT_FALSE(pixels.empty());
    const Color4B green(0, 255, 0, 255);
    EXPECT_TRUE(near(pixel(pixels, kW, wx, wy), green));
    EXPECT_TRUE(near(pixel(pixels, kW, wx + 30, wy), green));
    // The head's ring covers the rest of the cut-out.
    EXPECT_FALSE(near(pixel(pixels, kW, wx + 75, wy), green));

    // With the head see-through, the corners of the square picture are cut
    // away by the face outline.
    head->setOpacity(0);
    pixels = render(stage, kW, kH);
    EXPECT_TRUE(near(pixel(pixels, kW, wx, wy), green));
    // 58 is just under half of the picture's 125 points, so green here would mean the square had
    // not been cut to the outline.
    EXPECT_FALSE(near(pixel(pixels, kW, cx + 58, cy + 58), green));
    EXPECT_FALSE(near(pixel(pixels, kW, cx - 58, cy - 58), green));
}

struct RecordingDelegate : GameAvatarDelegate {
    // Keeps the avatars in the order they report, which the test compares.
    void registerGameAvatar(GameAvatar* avatar) override { avatars.push_back(avatar); }
    std::vector<GameAvatar*> avatars;
};

TEST_F(GameAvatarTest, TheDelegateHearsOfEachNewAvatarAtOnce)
{
    RecordingDelegate delegate;
    GameAvatar* first = makeAvatar(2);
    GameAvatar* second = makeAvatar(18);
    // Setting the delegate is what reports the avatar; no frame or reaction is needed.
    first->setDelegate(&delegate);
    second->setDelegate(&delegate);
    EXPECT_EQ(delegate.avatars, (std::vector<GameAvatar*>{first, second}));
    EXPECT_EQ(first->getDelegate(), &delegate);

    // The default does nothing.
    GameAvatarDelegate quiet;
    // Changing to the plain delegate and then to none must neither crash nor reach the recorder
    // again, so its list stays at two.
    first->setDelegate(&quiet);
    first->setDelegate(nullptr);
    EXPECT_EQ(delegate.avatars.size(), 2u);
}

TEST_F(GameAvatarTest, BoundingBoxOnlyGrows)
{
    GameAvatar* avatar = makeAvatar(0);
    avatar->setPosition(500, 300);
    // The body's box is in the avatar's own coordinates, so the avatar's position (500, 300) is
    // added before comparing.
    const Rect body = avatar->getBody()->boundingBox();
    Rect box = avatar->boundingBox();
    EXPECT_LE(box.getMinX(), 500 + body.getMinX());
    EXPECT_LE(box.getMinY(), 300 + body.getMinY());
    EXPECT_GE(box.getMaxX(), 500 + body.getMaxX());
    EXPECT_GE(box.getMaxY(), 300 + avatar->getHead()->boundingBox().getMaxY());

    // Lifts the head by 1000, which takes the top of the box to at least 300 + 1000 = 1300.
    avatar->getHead()->setPosition(0, 1000);
    Rect grown = avatar->boundingBox();
    avatar->getHead()->setPosition(0, 0);
    Rect kept = avatar->boundingBox();
    EXPECT_GE(grown.getMaxY(), 1300);
    // The box joins each new extent to the earlier ones, so it stays large after the head has come
    // back down.
    EXPECT_EQ(kept, grown);
}

} // namespace
