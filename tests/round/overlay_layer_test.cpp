/*
 * Drives the overlay by hand through the calls of one round and reads back the text, visibility,
 * scale and position of its labels in a 640 by 480 frame. Where words matter, they are first
 * loaded into the shared PlayRound, from which the overlay takes its deck name, current word and
 * score. The calls follow a round's order: ready, countdown, start, next and judge in turn, then
 * time up, after which a timer swaps the score for the closing picture.
 */
#include "round_support.h"

#include "round/OverlayLayer.h"

#include "engine/base/Array.h"
#include "engine/render/GLProgram.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

namespace {

class OverlayLayerTest : public roundtest::RoundGLTest {
protected:
    // The overlay in a running scene, so that its credit timer ticks.
    OverlayLayer* makeOverlay()
    {
        Scene* scene = runScene();
        OverlayLayer* overlay = OverlayLayer::create();
        scene->addChild(overlay);
        return overlay;
    }
    // 640 / 352 is about 1.818, so content 352 units wide fills the whole width of the frame at
    // this scale.
    static constexpr float kScale = 640.0f / 352;
};

// The cast gives null when the child is some other kind of node, so a caller can assert on the
// result.
LabelTTF* onlyLabelOf(Node* group)
{
    EXPECT_EQ(group->getChildrenCount(), 1u);
    return dynamic_cast<LabelTTF*>(static_cast<Node*>(group->getChildren()->objectAtIndex(0)));
}

TEST_F(OverlayLayerTest, IsSizedAndScaledForTheCameraFrame)
{
    OverlayLayer* overlay = makeOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getContentSize(), Size(640, 480));
    for (Node* child : {static_cast<Node*>(overlay->getWordLabel()), static_cast<Node*>(overlay->getStatusLabel()),
                        static_cast<Node*>(overlay->getCorrectGroup()), static_cast<Node*>(overlay->getPassGroup())}) {
        EXPECT_FLOAT_EQ(child->getScale(), kScale);
        EXPECT_FALSE(child->isVisible());
    }
    EXPECT_EQ(overlay->getStatusLabel()->getPosition(), Point(320, 240));

    // The verdicts scale about the video's centre, so the words stay there.
    for (Node* group : {static_cast<Node*>(overlay->getCorrectGroup()), static_cast<Node*>(overlay->getPassGroup())}) {
        LabelTTF* word = onlyLabelOf(group);
        ASSERT_NE(word, nullptr);
        // Converting the label's own anchor point to world space takes in the group's position and
        // scale as well, so a group scaled about a wrong point would show up here.
        Point centre = word->convertToWorldSpaceAR(Point::ZERO);
        EXPECT_NEAR(centre.x, 320, 0.01);
        EXPECT_NEAR(centre.y, 240, 0.01);
    }
    EXPECT_EQ(onlyLabelOf(overlay->getCorrectGroup())->getString(), "正确");
    EXPECT_EQ(onlyLabelOf(overlay->getPassGroup())->getString(), "跳过");
}

TEST_F(OverlayLayerTest, FollowsTheRoundFromDeckNameToCredit)
{
    OverlayLayer* overlay = makeOverlay();
    LabelTTF* status = overlay->getStatusLabel();
    LabelTTF* word = overlay->getWordLabel();

    playWords("动物世界", {"猫"});
    overlay->onReady();
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->getString(), "动物世界");
    // Zero is printed like the other numbers; it is onStart that takes the status label away.
    for (int n : {3, 2, 1, 0}) {
        overlay->onReadyCountDown(n);
        EXPECT_EQ(status->getString(), std::to_string(n));
    }
    overlay->onStart();
    EXPECT_FALSE(status->isVisible());

    overlay->onNext();
    EXPECT_TRUE(word->isVisible());
    EXPECT_EQ(word->getString(), "猫");
    overlay->onJudge(true);
    EXPECT_FALSE(word->isVisible());
    EXPECT_TRUE(overlay->getCorrectGroup()->isVisible());
    EXPECT_FALSE(overlay->getPassGroup()->isVisible());
    // onJudge only shows the verdict. The score is kept by PlayRound, so this single call is what
    // makes the credit read one correct word.
    PlayRound::shared()->judge(true);

    overlay->onNext();
    EXPECT_FALSE(overlay->getCorrectGroup()->isVisible());
    overlay->onJudge(false);
    EXPECT_TRUE(overlay->getPassGroup()->isVisible());
    EXPECT_FALSE(overlay->getCorrectGroup()->isVisible());

    // The closing picture is noticed as one more child, so the count has to be taken before time
    // runs out.
    const unsigned childrenBefore = overlay->getChildrenCount();
    overlay->onTimeUp();
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->getString(), "答对1题");
    EXPECT_FALSE(overlay->getPassGroup()->isVisible());
    EXPECT_FALSE(word->isVisible());

    // The QR code closes the video 2 s later, within 60 % of each side.
    frames(110);
    // At 60 frames a second, 110 frames are about 1.83 s, still short of the 2 s; the next 15
    // bring it to about 2.08 s.
    EXPECT_EQ(overlay->getChildrenCount(), childrenBefore);
    frames(15);
    ASSERT_EQ(overlay->getChildrenCount(), childrenBefore + 1);
    EXPECT_FALSE(status->isVisible());
    Node* qrCode = nullptr;
    // Labels are ruled out separately, since a label that is also a Sprite would pass the first
    // cast and be taken for the picture.
    for (Ref* child : *overlay->getChildren())
        if (auto* node = static_cast<Node*>(child); dynamic_cast<Sprite*>(node) && !dynamic_cast<LabelTTF*>(node))
            qrCode = node;
    ASSERT_NE(qrCode, nullptr);
    Rect box = qrCode->boundingBox();
    // The limits are 384 by 288, so a square picture reaches 288 in height while its width still
    // has room.
    EXPECT_LE(box.size.width, 0.6f * 640 + 0.01f);
    EXPECT_LE(box.size.height, 0.6f * 480 + 0.01f);
    EXPECT_NEAR(box.size.height, 0.6f * 480, 0.5f); // the square picture is bound by the shorter side
    EXPECT_EQ(qrCode->getPosition(), Point(320, 240));
    frames(200);
    EXPECT_EQ(overlay->getChildrenCount(), childrenBefore + 1) << "the credit runs once";
}

TEST_F(OverlayLayerTest, LongWordFillsTheWidthAndTheNextShortWordIsBackToScale)
{
    OverlayLayer* overlay = makeOverlay();
    LabelTTF* word = overlay->getWordLabel();

    playWords("长词", {"一个非常非常长的词语放不下"});
    overlay->onNext();
    const float longWidth = word->getContentSize().width;
    // Guards the test itself: a word that fitted at the normal scale would never reach the
    // shrinking branch.
    ASSERT_GT(longWidth * kScale, 640);
    // A word 400 units wide, for example, would get 640 / 400 = 1.6 instead of 1.818.
    EXPECT_FLOAT_EQ(word->getScale(), 640 / longWidth);
    EXPECT_NEAR(word->boundingBox().size.width, 640, 0.01);
    // The word stands on the video's bottom edge.
    EXPECT_FLOAT_EQ(word->getPositionX(), 320);
    EXPECT_NEAR(word->boundingBox().getMinY(), 0, 0.01);

    // The same label is used again, so the scale must be worked out anew for each word; otherwise
    // the short word would keep the reduced one.
    playWords("短词", {"猫"});
    overlay->onNext();
    EXPECT_FLOAT_EQ(word->getScale(), kScale);
    EXPECT_NEAR(word->boundingBox().getMinY(), 0, 0.01);
}

TEST_F(OverlayLayerTest, RecordingProgramReachesTwoLevelsDown)
{
    OverlayLayer* overlay = makeOverlay();
    RefPtr<GLProgram> program(GLProgram::createWithFiles("res/shaders/bgra_new.vsh", "res/shaders/bgra_new.fsh"));
    ASSERT_TRUE(program);
    // Taken before any node holds the program, to be compared once they have all let go of it.
    const unsigned before = program->getReferenceCount();

    overlay->setShaderProgram(program.get());
    EXPECT_EQ(overlay->getShaderProgram(), program.get());
    EXPECT_EQ(overlay->getWordLabel()->getShaderProgram(), program.get());
    EXPECT_EQ(overlay->getCorrectGroup()->getShaderProgram(), program.get());
    EXPECT_EQ(onlyLabelOf(overlay->getPassGroup())->getShaderProgram(), program.get());

    // Null has to travel down the same path as the program did. A node passed over would keep its
    // reference, and the count would stay above the starting value.
    overlay->setShaderProgram(nullptr);
    EXPECT_EQ(onlyLabelOf(overlay->getCorrectGroup())->getShaderProgram(), nullptr);
    EXPECT_EQ(program->getReferenceCount(), before);
}

} // namespace
