#include "app/ResultShowcase.h"

#include "screens/main/MainLayer.h"
#include "screens/main/MainMenuLayer.h"
#include "screens/main/MainScene.h"

#include "game/Card.h"
#include "game/PlayRound.h"
#include "game/Player.h"

#include "ui/CallLambda.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

namespace app {

Scene* createResultShowcase()
{
    // The shelf's first-time guide would cover the result screen.
    UserDefault::getInstance()->setBoolForKey("hasShowGuide", true);
    MainScene* scene = MainScene::createWithMainLayer();
    if (!scene)
        return nullptr;
    // A round of six words, four guessed, as a custom deck (no tables needed).
    Card card;
    card.name = "展示";
    card.type = 1;
    for (const char* word : {"苹果", "香蕉", "西瓜", "葡萄", "橘子", "菠萝"})
        card.addQuestion(Question(word, "", ""));
    Player* player = Player::shared();
    player->addCustomCard(card);
    player->currentCustomCardIndex = static_cast<int>(player->getCustomCards().size()) - 1;
    PlayRound* round = PlayRound::shared();
    round->newRound(card.name, false, &player->getCustomCards().back());
    for (bool correct : {true, false, true, true, false, true})
        round->judge(correct);
    round->setPlayTime(90);
    MainLayer* main = scene->getMainLayer();
    if (!main)
        return scene;
    // As a round does: the menu bar leaves, then the round ends.
    scene->runAction(Sequence::create(DelayTime::create(3), CallLambda::create([main] {
        // An opened deck card switches the screen's touches off.
        main->setTouchEnabled(false);
        main->getMenu()->showOut(0, nullptr);
    }), DelayTime::create(1), CallLambda::create([main] { main->onPlayComplished(nullptr); }), nullptr));
    return scene;
}

} // namespace app
