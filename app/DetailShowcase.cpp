/*
 * Fills the shared PlayRound with three words, three verdicts (two true, one false) and a play
 * time before creating the result layer, which is handed no data of its own.
 */
#include "app/DetailShowcase.h"

#include "round/result/ResultLayer.h"
#include "game/Card.h"
#include "game/PlayRound.h"

#include "engine/scene/Scene.h"

namespace app {

engine::Scene* createDetailShowcase()
{
    Card card;
    card.name = "演示";
    card.type = 1;
    for (const char* word : {"苹果", "香蕉", "西瓜"})
        card.addQuestion(Question(word, "", ""));
    PlayRound* round = PlayRound::shared();
    round->newRound(card.name, false, &card);
    round->judge(true);
    round->judge(false);
    round->judge(true);
    round->setPlayTime(90);
    engine::Scene* scene = engine::Scene::create();
    // Without a layer the scene is still returned, but empty.
    if (ResultLayer* result = ResultLayer::create()) {
        scene->addChild(result);
        result->runShowIn(0, nullptr);
    }
    return scene;
}

} // namespace app
