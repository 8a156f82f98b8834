/*
 * Draws a horizontal timer bar and moves a face along it from the remaining seconds. init() builds
 * the nodes and must succeed before any other method here runs, since they use its pointers
 * unchecked. setTotalLenth() must come before setProgress(), which turns seconds left into both
 * the fill and the face position. The three state methods only swap which face shows inside the
 * shared holder, so mood and progress change independently.
 */
#include "round/GameProgressBar.h"

#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

GameProgressBar* GameProgressBar::create() { return createAutoreleased<GameProgressBar>(); }

bool GameProgressBar::init()
{
    if (!Node::init())
        return false;
    // The background is optional; the bar and face pictures checked below are not, and init()
    // fails without them.
    if (Sprite* background = Sprite::create("res/image/game_progressbar_bg.png")) {
        background->setPosition(0, 0);
        addChild(background);
    }
    Sprite* bar = Sprite::create("res/image/game_progressbar.png");
    m_normalFace = Sprite::create("res/image/timeFaceNormal.png");
    m_endFace = Sprite::create("res/image/timeFaceEnd.png");
    Sprite* comboBack = Sprite::create("res/image/timeFaceComboBg.png");
    Sprite* comboFront = Sprite::create("res/image/timeFaceComboFront.png");
    if (!bar || !m_normalFace || !m_endFace || !comboBack || !comboFront)
        return false;

    m_barWidth = bar->getContentSize().width;
    m_progressTimer = ProgressTimer::create(bar);
    if (!m_progressTimer)
        return false;
    m_progressTimer->setType(ProgressTimer::Type::Bar);
    // With the midpoint at x 0 and change along x only, the fill grows rightwards from the left
    // edge at full height.
    m_progressTimer->setMidpoint(Point(0, 0));
    m_progressTimer->setBarChangeRate(Point(1, 0));
    m_progressTimer->setPercentage(0);
    addChild(m_progressTimer);

    m_faceHolder = Node::create();
    // Half a width left of centre matches the fill of 0 percent.
    m_faceHolder->setPosition(-m_barWidth / 2, 0);
    addChild(m_faceHolder);

    m_faceHolder->addChild(m_normalFace);
    m_endFace->setVisible(false);
    m_faceHolder->addChild(m_endFace);

    m_comboFace = Node::create();
    // Only the back picture turns, once every 8 seconds; the front stays upright.
    comboBack->runAction(RepeatForever::create(RotateBy::create(8, 360)));
    m_comboFace->addChild(comboBack);
    m_comboFace->addChild(comboFront);
    m_comboFace->setVisible(false);
    m_faceHolder->addChild(m_comboFace);
    return true;
}

// With a length of 60 and 45 seconds left, p is 0.25: the fill is 25 percent and a 400 wide bar
// puts the face at -200 + 100 = -100. p is not clamped, so secondsLeft belongs between 0 and the
// length.
void GameProgressBar::setProgress(float secondsLeft)
{
    // Without a length the bar stays empty rather than dividing by zero.
    const float p = m_totalLength > 0 ? 1 - secondsLeft / m_totalLength : 0;
    m_progressTimer->setPercentage(100 * p);
    m_faceHolder->setPosition(-m_barWidth / 2 + p * m_barWidth, 0);
}

// Each caller passes exactly one true, so the faces never overlap.
void GameProgressBar::showFaces(bool normal, bool combo, bool end)
{
    m_normalFace->setVisible(normal);
    m_comboFace->setVisible(combo);
    m_endFace->setVisible(end);
}

void GameProgressBar::setNormalState() { showFaces(true, false, false); }
void GameProgressBar::setComboState() { showFaces(false, true, false); }
void GameProgressBar::setEndState() { showFaces(false, false, true); }
