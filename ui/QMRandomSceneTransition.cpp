/*
 * Picks one of 24 numbered transitions by chance and builds it around the given scene. The draw
 * and the table are separate: randomSceneTransition turns a random number into an index, and
 * transitionForIndex maps that index to a transition, so a caller can also ask for a fixed one.
 * Neither uses any state of the shared object.
 */
#include "ui/QMRandomSceneTransition.h"

#include "engine/scene/TransitionCrossFade.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionFadeTiles.h"
#include "engine/scene/TransitionFlip.h"
#include "engine/scene/TransitionJumpZoom.h"
#include "engine/scene/TransitionMoveIn.h"
#include "engine/scene/TransitionRotoZoom.h"
#include "engine/scene/TransitionShrinkGrow.h"
#include "engine/scene/TransitionSplit.h"
#include "engine/scene/TransitionTurnOffTiles.h"

#include <cstdio>
#include <cstdlib>

using namespace engine;

// The object is built on the first call and no release follows, so it lasts as long as the
// program. Callers must not delete it.
QMRandomSceneTransition* QMRandomSceneTransition::shared()
{
    static QMRandomSceneTransition* instance = [] {
        auto* created = new QMRandomSceneTransition();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return instance;
}

TransitionScene* QMRandomSceneTransition::randomSceneTransition(float duration, Scene* scene)
{
    // Dividing by 2^31 in double keeps r below 1 even for the largest random(), so the index ends
    // at 23; in float that value would round to 1 and give 24. A random() of 1073741824 gives r
    // 0.5 and index 12. Nothing here seeds random(), so equal seeds give equal runs of
    // transitions.
    double r = static_cast<double>(random()) * (1.0 / 2147483648.0);
    int index = static_cast<int>(r * kTableSize);
    std::printf("%d==\n", index);
    return transitionForIndex(index, duration, scene);
}

TransitionScene* QMRandomSceneTransition::transitionForIndex(int index, float duration, Scene* scene)
{
    using From = TransitionMoveIn::From;
    using Axis = TransitionFlip::Axis;
    using Split = TransitionSplit::Axis;
    using Sweep = TransitionFadeTiles::Direction;
    // The odds follow from the number of entries: the move-in and flip families have six each, so
    // each family comes up about one time in four. A new entry needs kTableSize raised as well, or
    // the draw never reaches it.
    switch (index) {
    case 0: return TransitionRotoZoom::create(duration, scene);
    case 1: return TransitionJumpZoom::create(duration, scene);
    case 2: return TransitionMoveIn::create(duration, scene, From::Left);
    case 3: return TransitionMoveIn::create(duration, scene, From::Right);
    case 4: return TransitionMoveIn::create(duration, scene, From::Top);
    case 5: return TransitionMoveIn::create(duration, scene, From::Bottom);
    case 6: return TransitionMoveIn::create(duration, scene, From::Right, true);
    case 7: return TransitionMoveIn::create(duration, scene, From::Bottom, true);
    case 8: return TransitionShrinkGrow::create(duration, scene);
    case 9: return TransitionFlip::create(duration, scene, Axis::X);
    case 10: return TransitionFlip::create(duration, scene, Axis::Y);
    case 11: return TransitionFlip::create(duration, scene, Axis::Angular);
    case 12: return TransitionFlip::create(duration, scene, Axis::X, true);
    case 13: return TransitionFlip::create(duration, scene, Axis::Y, true);
    case 14: return TransitionFlip::create(duration, scene, Axis::Angular, true);
    case 15: return TransitionFade::create(duration, scene);
    case 17: return TransitionTurnOffTiles::create(duration, scene);
    case 18: return TransitionSplit::create(duration, scene, Split::Columns);
    case 19: return TransitionSplit::create(duration, scene, Split::Rows);
    case 20: return TransitionFadeTiles::create(duration, scene, Sweep::TopRight);
    case 21: return TransitionFadeTiles::create(duration, scene, Sweep::BottomLeft);
    case 22: return TransitionFadeTiles::create(duration, scene, Sweep::Up);
    case 23: return TransitionFadeTiles::create(duration, scene, Sweep::Down);
    default: return TransitionCrossFade::create(duration, scene);
    }
}
