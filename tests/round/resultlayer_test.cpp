#include "round_support.h"

#include "round/result/ResultLayer.h"
#include "round/result/ResultLayerDelegate.h"

#include "ui/SimpleScrollView.h"

#include "engine/base/Array.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

struct CountingOwner : ResultLayerDelegate {
    void onResultReturn(ResultLayer* sender) override
    {
        ++returns;
        last = sender;
    }
    void onResultPlayAgain(ResultLayer* sender) override
    {
        ++again;
        last = sender;
    }
    int returns = 0;
    int again = 0;
    ResultLayer* last = nullptr;
};

class ResultLayerTest : public roundtest::RoundGLTest {
protected:
    // Four words judged correct, wrong, correct, wrong; two faces.
    ResultLayer* showResult(Scene* scene)
    {
        playWords("结果测试", {"苹果", "香蕉", "西瓜", "葡萄"});
        PlayRound* round = PlayRound::shared();
        round->judge(true);
        round->judge(false);
        round->judge(true);
        round->judge(false);
        round->setFaceCount(2);
        round->setPlayTime(90);
        ResultLayer* layer = ResultLayer::create();
        if (layer)
            scene->addChild(layer);
        return layer;
    }
};

TEST(ResultLayerTierTest, TierByCorrectCountAndRoundLength)
{
    const struct {
        int correct;
        float seconds;
        int tier;
    } cases[] = {
        {0, 90, 0},  {1, 90, 1},  {3, 90, 1},  {4, 90, 2},   {8, 90, 2},   {9, 90, 3},  {6, 180, 1},
        {7, 180, 2}, {16, 180, 2}, {17, 180, 3}, {9, 300, 1}, {24, 300, 2}, {25, 300, 3}, {1, 60, 3},
        {0, 60, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultLayer::encourageTier(c.correct, c.seconds), c.tier) << c.correct << " in " << c.seconds;
}

TEST(ResultLayerTierTest, FacePositionsByCount)
{
    const float m = 568;
    EXPECT_EQ(ResultLayer::getFacePos(0, 1, m), Point(m, 130));
    EXPECT_EQ(ResultLayer::getFacePos(1, 2, m), Point(m + 100, 130));
    EXPECT_EQ(ResultLayer::getFacePos(2, 3, m), Point(m + 150, 130));
    EXPECT_EQ(ResultLayer::getFacePos(3, 4, m), Point(m + 160, 130));
    EXPECT_EQ(ResultLayer::getFacePos(0, 5, m), Point(0, 0));
    EXPECT_EQ(ResultLayer::getFacePos(2, 2, m), Point(0, 0));
}

TEST_F(ResultLayerTest, ListsEveryWordWithItsVerdictAndShowsTheCounts)
{
    Scene* scene = runScene();
    ResultLayer* layer = showResult(scene);
    ASSERT_NE(layer, nullptr);
    frames(1);

    // The deck is shuffled: the verdicts are in judging order.
    const auto& results = PlayRound::shared()->getResults();
    ASSERT_EQ(results.size(), 4u);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < results.size(); ++i)
        expected.push_back(results[i].word + (i % 2 == 0 ? " √" : " ×"));
    const auto& labels = layer->getWordLabels();
    ASSERT_EQ(labels.size(), expected.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->getString(), expected[i]);
        Color3B colour = i % 2 == 0 ? Color3B::WHITE : Color3B(255, 0, 0);
        EXPECT_EQ(labels[i]->getFontFillColor(), colour) << i;
        if (i > 0) { // in order, top to bottom
            EXPECT_LT(labels[i]->getPositionY(), labels[i - 1]->getPositionY());
        }
    }
    EXPECT_EQ(static_cast<LabelAtlas*>(layer->getCorrectCountLabel())->getString(), "2");
    EXPECT_EQ(static_cast<LabelAtlas*>(layer->getFaceCountLabel())->getString(), "2");
    EXPECT_EQ(layer->getTier(), 1);
    ASSERT_NE(layer->getEncouragePicture(), nullptr);
}

TEST_F(ResultLayerTest, EntranceEndsWithThePanelAtItsFitScale)
{
    Scene* scene = runScene();
    ResultLayer* layer = showResult(scene);
    ASSERT_NE(layer, nullptr);
    int done = 0;
    layer->runShowIn(0, [&done] { ++done; });
    // The burst read from its UI-builder file plays on the scene and goes.
    auto bursts = [scene] {
        int count = 0;
        for (engine::Ref* child : *scene->getChildren())
            if (auto* particles = dynamic_cast<engine::ParticleSystem*>(child))
                count += particles->isAutoRemoveOnFinish() ? 1 : 100;
        return count;
    };
    EXPECT_EQ(bursts(), 1);
    frames(60);
    EXPECT_EQ(layer->getContentNode()->getScale(), 0.0f);
    frames(6 * 60);
    EXPECT_EQ(bursts(), 0);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(layer->getContentNode()->getScale(), layer->getFitScale());
}

TEST_F(ResultLayerTest, ReturnAndPlayAgainReachTheOwnerOnce)
{
    for (bool playAgain : {false, true}) {
        Scene* scene = runScene();
        ResultLayer* layer = showResult(scene);
        ASSERT_NE(layer, nullptr);
        CountingOwner owner;
        layer->setDelegate(&owner);
        frames(1);
        for (int i = 0; i < 2; ++i) {
            if (playAgain)
                layer->onPlayAgain(nullptr, Control::TouchUpInside);
            else
                layer->onReturn(nullptr, Control::TouchUpInside);
        }
        layer->onReturn(nullptr, Control::TouchUpInside);
        EXPECT_EQ(owner.returns, playAgain ? 0 : 1);
        EXPECT_EQ(owner.again, playAgain ? 1 : 0);
        EXPECT_EQ(owner.last, layer);
        scene->removeAllChildren();
    }
}

} // namespace
