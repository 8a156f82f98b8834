/*
 * Builds a comic on two pages, panels 1 to 3 on page A and 4 and 5 on page B, and plays it from
 * startStory() to the delegate's call in finishStory(). In most stages run() starts the side
 * movements while chain() puts the stage's timing on one chosen node, whose last step calls the
 * next stage. Sprites that could not be made stay null, and the stages go on without them.
 * onSkip() cuts the chain and goes straight to the end.
 */
#include "screens/front/StoryLayer.h"

#include "screens/front/GameStoryFinishDelegate.h"

#include "ui/CallLambda.h"
#include "framework/QMSound.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace engine;

namespace {

constexpr const char* kStorySound = "res/sound/story.mp3";

// Returns null when the parent or the image is missing, so a lost panel takes its whole contents
// with it.
Sprite* addSprite(Node* parent, const char* file, const Point& position, float scale = 1, int z = 0)
{
    if (!parent)
        return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (!sprite)
        return nullptr;
    sprite->setPosition(position);
    sprite->setScale(scale);
    parent->addChild(sprite, z);
    return sprite;
}

void run(Node* node, Action* action)
{
    if (node && action)
        node->runAction(action);
}

Spawn* moveAndTurn(float duration, float degrees, const Point& delta)
{
    return Spawn::create(RotateBy::create(duration, degrees), MoveBy::create(duration, delta));
}

LayerColor* addCover(Sprite* panel, const Color4B& color)
{
    if (!panel)
        return nullptr;
    Size size = panel->getContentSize();
    LayerColor* cover = LayerColor::create(color, size.width, size.height);
    // Z 10 keeps the cover above the panel's other art, whose z goes no higher than 2.
    panel->addChild(cover, 10);
    return cover;
}

} // namespace

StoryLayer* StoryLayer::create() { return createAutoreleased<StoryLayer>(); }

// i must be 1 to 5, since it indexes the arrays unchecked. The stencil is a second copy of the
// panel image at the same anchor and position, so the panel's children are cut to its outline,
// such as the face that starts at y -12. If either image is missing, nothing is stored and
// getPanel(i) stays null.
Sprite* StoryLayer::makePanel(int i, const Point& anchor, const Point& position, Node* page)
{
    std::string file = "res/ccs/" + std::to_string(i) + "_bg.png";
    Sprite* panel = Sprite::create(file);
    Sprite* stencil = Sprite::create(file);
    if (!panel || !stencil)
        return nullptr;
    panel->setAnchorPoint(anchor);
    panel->setPosition(position);
    stencil->setAnchorPoint(anchor);
    stencil->setPosition(position);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    // Panels after the first start hidden behind an inverted stencil.
    clip->setInverted(i != 1);
    panel->setVisible(i == 1);
    clip->addChild(panel);
    page->addChild(clip);
    m_panels[static_cast<std::size_t>(i - 1)] = panel;
    m_clips[static_cast<std::size_t>(i - 1)] = clip;
    return panel;
}

bool StoryLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();

    m_pageA = Layer::create();
    m_pageB = Layer::create();
    addChild(m_pageA);
    addChild(m_pageB);
    m_pageB->setVisible(false);

    // Neighbouring panels hang from shared points on the top edge. In a window 960 wide, panel 1
    // ends at x 503 and panel 3, anchored 17% in from its left side, overlaps it there.
    Point top1(0.524f * win.width, win.height);
    Point top4(0.5809859154929577f * win.width, win.height);
    Sprite* p1 = makePanel(1, Point(1, 1), top1, m_pageA);
    Sprite* p2 = makePanel(2, Point(1, 1), top1 - Point(70, 303), m_pageA);
    Sprite* p3 = makePanel(3, Point(0.17471264f, 1), top1, m_pageA);
    Sprite* p4 = makePanel(4, Point(1, 1), top4, m_pageB);
    Sprite* p5 = makePanel(5, Point(0.22604422f, 1), top4, m_pageB);

    m_cover2 = addCover(p2, Color4B(0, 0, 0, 255));
    m_cover3 = addCover(p3, Color4B(0, 0, 0, 255));
    m_dim5 = addCover(p5, Color4B(0, 0, 0, 150));

    m_s1Phone1 = addSprite(p1, "res/ccs/s1_2.png", Point(201, 181), 1.33f);
    m_s1Phone2 = addSprite(p1, "res/ccs/s1_3.png", Point(471, 205), 1.33f);
    m_s1Face = addSprite(p1, "res/ccs/s1_1.png", Point(716, -12), 2.32f);

    addSprite(p2, "res/ccs/2_line.png", Point(398, 165));
    Sprite* boy = addSprite(p2, "res/ccs/2_boy.png", Point(165, 139));
    m_mouth = addSprite(boy, "res/ccs/2_mouth.png", Point(210, 112));
    m_pill1 = addSprite(p2, "res/ccs/2_drug.png", Point(343, 175));
    m_pill2 = addSprite(p2, "res/ccs/2_drug.png", Point(397, 141), 0.9f);
    if (m_pill2)
        m_pill2->setRotation(0.3f);
    m_hand = addSprite(p2, "res/ccs/2_hand.png", Point(341, -5));
    if (m_hand) {
        // The hand turns about its lower left corner: it starts at 22.5 degrees and playStory2()
        // swings it to 0.
        m_hand->setAnchorPoint(Point(0, 0));
        m_hand->setRotation(22.5f);
    }

    m_circle = addSprite(p3, "res/ccs/3_circle.png", Point(318.7f, 229.3f));
    m_hero1 = addSprite(p3, "res/ccs/3_hero1.png", Point(333, 299), 1, 2);
    m_light = addSprite(p3, "res/ccs/3_light.png", Point(350, 222), 1.32f);
    m_ground1 = addSprite(p3, "res/ccs/3_ground1.png", Point(324, 60));
    m_cloud2 = addSprite(p3, "res/ccs/3_cloud2.png", Point(452, 124), 0.71f, 1);
    m_cloud1 = addSprite(p3, "res/ccs/3_cloud1.png", Point(322, 65), 0.71f, 2);
    // Anchored at its foot, so that the scaling in playChildStory() grows it upwards.
    if (m_cloud1)
        m_cloud1->setAnchorPoint(Point(0.5f, 0));
    for (Sprite* hidden : {m_circle, m_cloud2, m_cloud1})
        if (hidden)
            hidden->setVisible(false);

    addSprite(p4, "res/ccs/4_sprite1.png", Point(124, 516));
    m_sprite2 = addSprite(p4, "res/ccs/4_sprite2.png", Point(399, 409));
    m_spface = addSprite(p4, "res/ccs/4_spface.png", Point(509, 535));
    addSprite(p4, "res/ccs/4_lines.png", Point(308, 463));
    addSprite(p4, "res/ccs/4_hero.png", Point(197, 301));
    m_gunsmoke = addSprite(p4, "res/ccs/4_gunsmoke.png", Point(260, 419), 0.5f);
    m_yellow = addSprite(p4, "res/ccs/4_yellow.png", Point(430, 500), 0.24f);
    m_drug4 = addSprite(p4, "res/ccs/4_drug.png", Point(353, 482));
    addSprite(p4, "res/ccs/4_boy.png", Point(365, 210));

    // Scaled about its top centre on windows narrower than the art.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 1));
    setPosition(Point(win.width / 2, win.height));
    // Below 3:2 the height ratio is the larger: 1024 x 768 gives max(1.07, 1.2) = 1.2. At 3:2 and
    // wider the scale stays 1.
    if (win.width / win.height < 1.5f)
        setScale(std::max(win.width / 960, win.height / 640));
    return true;
}

void StoryLayer::onEnter()
{
    Layer::onEnter();
    // The mode is chosen before touches are switched on, so that they arrive one at a time at
    // touchBegan().
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
}

Sprite* StoryLayer::getPanel(int i) const
{
    return i >= 1 && i <= kPanelCount ? m_panels[static_cast<std::size_t>(i - 1)] : nullptr;
}

ClippingNode* StoryLayer::getPanelClip(int i) const
{
    return i >= 1 && i <= kPanelCount ? m_clips[static_cast<std::size_t>(i - 1)] : nullptr;
}

// Both steps are needed: the panel itself starts invisible, and its inverted stencil would cut
// away the very area the panel covers.
void StoryLayer::revealPanel(int i)
{
    if (Sprite* panel = getPanel(i))
        panel->setVisible(true);
    if (ClippingNode* clip = getPanelClip(i))
        clip->setInverted(false);
}

namespace {
// Runs the steps on the node and then the next stage; without the node the
// story still moves on after the same time.
void chain(Node* owner, Node* node, FiniteTimeAction* steps, std::function<void()> next)
{
    // The steps' duration counts even when the node is missing: without the face, playStory1()
    // still waits 0.9 + 0.32 + 1.0 = 2.22 s.
    if (node)
        node->runAction(Sequence::create(steps, CallLambda::create(std::move(next))));
    else
        owner->runAction(Sequence::create(DelayTime::create(steps->getDuration()), CallLambda::create(std::move(next))));
}
} // namespace

// The stages take 2.22 + 0.7 + 0.3 + 1.1 + 0.73 + 0.5 = 5.55 s in all. They never consult the
// sound, so changing one duration shifts all later pictures against it.
void StoryLayer::startStory()
{
    QMSound::shared()->playEffect(kStorySound);
    playStory1();
}

void StoryLayer::playStory1()
{
    run(m_s1Phone1, Sequence::create(ScaleTo::create(0.9f, 1), MoveTo::create(0.3f, Point(170, 249))));
    run(m_s1Phone2, Sequence::create(ScaleTo::create(0.9f, 1), MoveTo::create(0.3f, Point(387, 285))));
    // The face drives the stage because it finishes last; the phones are done after 1.2 s.
    chain(this, m_s1Face,
          Sequence::create(DelayTime::create(0.9f),
                           Spawn::create(MoveTo::create(0.32f, Point(523, 101)), ScaleTo::create(0.32f, 1)),
                           DelayTime::create(1.0f)),
          [this] { playStory2(); });
}

void StoryLayer::playStory2()
{
    revealPanel(2);
    run(m_hand, RotateTo::create(0.15f, 0));
    run(m_mouth, ScaleTo::create(0.7f, 1.15f));
    run(m_cover2, FadeTo::create(0.15f, 0));
    run(m_pill1, Sequence::create(moveAndTurn(0.15f, -3, Point(-27, -7)), moveAndTurn(0.55f, -3, Point(-13, -3))));
    // Both pills make a quick jerk and then a slow drift. The second one starts the next stage
    // after 0.7 s, when the mouth has also finished growing.
    chain(this, m_pill2,
          Sequence::create(moveAndTurn(0.15f, -3, Point(-27, -7)), moveAndTurn(0.55f, -3, Point(-15, -3))),
          [this] { playStory3(); });
}

void StoryLayer::playStory3()
{
    revealPanel(3);
    run(m_cover3, FadeTo::create(0.3f, 0));
    chain(this, m_light, Spawn::create(ScaleTo::create(0.3f, 1.54f), RotateBy::create(0.3f, 8.5f)),
          [this] { changeStory3(); });
}

// Turns panel 3 into its second picture by swapping textures on the existing sprites, which keeps
// their children and positions. An image that fails to load leaves the old one in place.
// playChildStory() follows at once, with no wait between.
void StoryLayer::changeStory3()
{
    TextureCache* textures = TextureCache::getInstance();
    if (m_hero1)
        if (Texture2D* texture = textures->addImage("res/ccs/3_hero2.png"))
            m_hero1->setTexture(texture);
    if (Sprite* panel = getPanel(3))
        if (Texture2D* texture = textures->addImage("res/ccs/3_bg2.png"))
            panel->setTexture(texture);
    for (Sprite* gone : {m_light, m_ground1})
        if (gone)
            gone->setVisible(false);
    for (Sprite* shown : {m_cloud1, m_cloud2})
        if (shown)
            shown->setVisible(true);
    playChildStory();
}

void StoryLayer::playChildStory()
{
    if (m_circle) {
        m_circle->setScale(0.6f);
        m_circle->setVisible(true);
        m_circle->runAction(Sequence::create(ScaleTo::create(0.3f, 1.5f), RemoveSelf::create()));
        m_circle = nullptr; // gone once its pulse ends
    }
    // Makes a new action per call, since one action object cannot drive two nodes. A spawn lasts
    // as long as its longest part, so the page turns after 1.1 s, not 0.7.
    auto puff = [] { return Spawn::create(ScaleTo::create(0.7f, 1.13f), FadeTo::create(1.1f, 50)); };
    run(m_cloud1, puff());
    chain(this, m_cloud2, puff(), [this] {
        // Hiding page A removes panels 1 to 3 together, including the clouds, which only fade to
        // opacity 50.
        m_pageA->setVisible(false);
        m_pageB->setVisible(true);
        playStory4();
    });
}

void StoryLayer::playStory4()
{
    revealPanel(4);
    run(m_drug4, Sequence::create(MoveBy::create(0.2f, Point(100, 33)), MoveBy::create(0.53f, Point(11, 4))));
    run(m_yellow, Sequence::create(ScaleTo::create(0.2f, 1), Spawn::create(ScaleTo::create(0.53f, 1.1f),
                                                                           MoveBy::create(0.53f, Point(10, 10)))));
    run(m_spface, Sequence::create(MoveBy::create(0.2f, Point(20, 4)), MoveBy::create(0.53f, Point(15, 5))));
    run(m_sprite2, Sequence::create(MoveBy::create(0.2f, Point(20, 4)), MoveBy::create(0.53f, Point(10, 3))));
    // The smoke's 0.2 + 0.53 s matches the two-part moves above, so everything has come to rest
    // when panel 5 appears.
    chain(this, m_gunsmoke, Sequence::create(ScaleTo::create(0.2f, 1.2f), FadeTo::create(0.53f, 20)),
          [this] { playStory5(); });
}

void StoryLayer::playStory5()
{
    revealPanel(5);
    run(m_dim5, FadeTo::create(0.1f, 0));
    // Timed on the layer itself, so the story ends even without panel 5.
    runAction(Sequence::create(DelayTime::create(0.5f), CallLambda::create([this] { finishStory(); })));
}

void StoryLayer::finishStory()
{
    if (m_delegate)
        m_delegate->onFinishToMainScene();
}

// The sound was started as an effect and would otherwise play on after the skip. cleanup() must
// come before finishStory(): it also drops the end pending from playStory5(), which would notify
// the delegate a second time.
void StoryLayer::onSkip(Ref*)
{
    QMSound::shared()->stopAllEffects();
    // No stage may start after a skip, not even within this frame.
    cleanup();
    finishStory();
}

bool StoryLayer::touchBegan(Touch* touch)
{
    // Returning true claims the touch, whatever its position.
    m_touchStart = touch->getLocation();
    m_touchMoving = false;
    return true;
}

void StoryLayer::touchMoved(Touch*) { m_touchMoving = true; }

void StoryLayer::touchEnded(Touch*) { m_touchMoving = false; }
