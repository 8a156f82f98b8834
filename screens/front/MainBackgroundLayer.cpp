/*
 * Builds the cover's backdrop and keeps it moving. Every picture is added at z-order 0, so the
 * order of the calls in init is the drawing order, from the sky at the back to the land in front.
 * The glow's turning and the ghosts' pulsing are set up once in init, while the ghosts' fade from
 * transparent starts at each onEnter through showIn.
 */
#include "screens/front/MainBackgroundLayer.h"

#include "ui/CallLambda.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {

// Returns null when the picture cannot be loaded; callers that go on to use the sprite must check.
Sprite* addPicture(Node* parent, const char* file, const Point& anchor, const Point& position)
{
    Sprite* sprite = Sprite::create(file);
    if (!sprite)
        return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, 0);
    return sprite;
}

// The step, then its reverse, forever.
RepeatForever* pulse(ActionInterval* step)
{
    // Going back by the reverse keeps the node from drifting: a ScaleBy of 1.1 takes it from 1 to
    // 1.1 and then to 1 again.
    return RepeatForever::create(Sequence::create(step, step->reverse()));
}

} // namespace

MainBackgroundLayer* MainBackgroundLayer::create() { return createAutoreleased<MainBackgroundLayer>(); }

bool MainBackgroundLayer::init()
{
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    m_height5 = 0.05f * m_winSize.height;
    const float w = m_winSize.width;
    const float h = m_winSize.height;

    m_sky = Scale9Sprite::create("res/image/ms_bg.png");
    if (m_sky) {
        m_sky->setPreferredSize(m_winSize);
        m_sky->setPosition(Point(w / 2, h / 2));
        addChild(m_sky, 0);
    }
    addPicture(this, "res/image/ms_cloud.png", Point(0.5f, 1), Point(w / 2, h));
    if (Sprite* glow = addPicture(this, "res/image/ms_gloud.png", Point(0.5f, 0.5f), Point(w / 2, h / 2))) {
        glow->setScale(0.8f);
        // 60 degrees in 2 seconds, so a full turn takes 12.
        glow->runAction(RepeatForever::create(RotateBy::create(2, 60)));
    }

    // Ghosts 3 and 1 stand on their feet; ghost 2 floats about its centre.
    Sprite* ghost3 = addPicture(this, "res/image/ms_ghost3.png", Point(0.5f, 0), Point(0.13f * w, m_height5));
    if (ghost3)
        ghost3->runAction(pulse(ScaleBy::create(1, 1.1f)));
    Sprite* ghost1 = addPicture(this, "res/image/ms_ghost1.png", Point(0.5f, 0), Point(0.3f * w, 0.2f * h));
    // Spawn runs the scaling and the 10 degree turn together, and its reverse undoes both, giving
    // a 1.2 second cycle. The other two ghosts take 2 and 2.4 seconds, so the three drift out of
    // step.
    if (ghost1)
        ghost1->runAction(pulse(Spawn::create(ScaleBy::create(0.6f, 1.1f), RotateBy::create(0.6f, 10))));
    Sprite* ghost2 = addPicture(this, "res/image/ms_ghost2.png", Point(0.5f, 0.5f), Point(0.85f * w, 0.32f * h));
    if (ghost2)
        ghost2->runAction(pulse(ScaleBy::create(1.2f, 1.1f)));
    // The order matters to showIn, which ties the completion to the last entry, ghost2.
    m_ghosts = {ghost3, ghost1, ghost2};
    for (Sprite* ghost : m_ghosts)
        if (ghost)
            ghost->setOpacity(0);

    m_houses = addPicture(this, "res/image/ms_houses.png", Point(0.5f, 0), Point(w / 2 + 10, 0));
    m_land = addPicture(this, "res/image/ms_land.png", Point(0.5f, 0), Point(w / 2, 0));
    return true;
}

void MainBackgroundLayer::onEnter()
{
    Layer::onEnter();
    showIn(nullptr);
}

void MainBackgroundLayer::showIn(std::function<void()> completion)
{
    for (std::size_t i = 0; i < m_ghosts.size(); ++i) {
        Sprite* ghost = m_ghosts[i];
        // All fades last 0.3 seconds and start together, so the end of the last one stands for the
        // end of all.
        bool last = i + 1 == m_ghosts.size();
        if (!ghost) {
            // With the last ghost missing, the layer waits the same 0.3 seconds itself, so the
            // completion still comes at the usual time.
            if (last && completion)
                runAction(Sequence::create(DelayTime::create(0.3f), CallLambda::create(completion)));
            continue;
        }
        if (last)
            ghost->runAction(Sequence::create(FadeTo::create(0.3f, 255), CallLambda::create(completion)));
        else
            ghost->runAction(FadeTo::create(0.3f, 255));
    }
}

void MainBackgroundLayer::showOut(std::function<void()>) {}
