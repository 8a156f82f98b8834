/*
 * Builds a figure with an outline, three corner markers and three buttons, and turns drags of one
 * button into rotation and scale. setAvatarByIndex has to come first, since setFaceByName, onEnter
 * and operateBy return early while there is no figure. The buttons are children of this layer and
 * not of the figure, so they keep their size when it is scaled; the price is that placeButtons
 * must run after each change to the figure's scale or rotation. Touch handling is left to the
 * stage, which asks the isTouchInside methods and then calls beginOperate, operate and endOperate.
 */
#include "screens/stage/StageAvatar.h"

#include "screens/stage/StageAvatarDelegate.h"

#include "round/GameAvatar.h"
#include "ui/CallLambda.h"
#include "ui/PictureButton.h"
#include "framework/QMFunctions.h"

#include "engine/actions/Eases.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

#include <cmath>

using namespace engine;

namespace {
constexpr float kFaceWidth = 125;
// Closer than this to the figure's centre the handle gives no usable angle.
constexpr float kMinHandleDistance = 1;
} // namespace

StageAvatar* StageAvatar::create() { return createAutoreleased<StageAvatar>(); }

// Returns null when the button cannot be made, and the callers' later uses all test for that.
// Without a highlighted picture the normal one is tinted for the pressed state. Buttons start
// hidden and appear through setSelected.
ControlButton* StageAvatar::makeButton(const char* picture, const char* highlighted, Control::Handler action)
{
    ControlButton* button = createPictureButton(picture, this, action);
    if (!button)
        return nullptr;
    if (highlighted)
        setHighlightedPicture(button, highlighted);
    else
        setHighlightedTint(button, picture);
    button->setZoomOnTouchDown(false);
    button->setVisible(false);
    addChild(button);
    return button;
}

bool StageAvatar::setAvatarByIndex(int design)
{
    m_avatar = GameAvatar::create();
    if (!m_avatar || !m_avatar->initAvatarByIndex(design))
        return false;
    m_design = design;
    addChild(m_avatar);

    // Measured before onEnter sets the scale to 0, when the box would have no size. The same
    // numbers then serve as positions for children of the figure.
    const Rect box = m_avatar->boundingBox();
    const float x = box.origin.x, y = box.origin.y, w = box.size.width, h = box.size.height;
    m_outline = DrawNode::create();
    const Point corners[] = {Point(x, y), Point(x + w, y), Point(x + w, y + h), Point(x, y + h)};
    // The fill has alpha 0, so only the blue border, 2 wide, is visible.
    m_outline->drawPolygon(corners, 4, Color4F(1, 1, 1, 0), 2, Color4F(0.196f, 0.407f, 0.929f, 1));
    m_outline->setVisible(false);
    m_avatar->addChild(m_outline, -1);

    // Empty nodes that mark corners. As children of the figure they turn and scale with it, which
    // lets placeButtons read the new corner positions without any trigonometry.
    m_bottomRight = Node::create();
    m_bottomRight->setPosition(Point(x + w, y));
    m_topLeft = Node::create();
    m_topLeft->setPosition(Point(x, y + h));
    m_bottomLeft = Node::create();
    m_bottomLeft->setPosition(Point(x, y));
    for (Node* corner : {m_bottomRight, m_topLeft, m_bottomLeft})
        m_avatar->addChild(corner);

    m_removeButton = makeButton("res/image/btn_AvatarRemove.png", nullptr,
                                static_cast<Control::Handler>(&StageAvatar::onClickRemoveSelf));
    m_operateButton = makeButton("res/image/btn_AvatarOperate.png", "res/image/btn_AvatarOperate_hightlighted.png", nullptr);
    // Behind the stage's own handler: the stage tests the handle and drives it.
    if (m_operateButton)
        m_operateButton->setTouchPriority(103);
    m_feverButton = makeButton("res/image/timeFaceNormal.png", "res/image/timeFaceEnd.png",
                               static_cast<Control::Handler>(&StageAvatar::onClickFever));
    if (m_feverButton)
        m_feverButton->setScale(0.7f);
    return true;
}

void StageAvatar::setFaceByName(const std::string& path)
{
    if (path.empty() || !m_avatar)
        return;
    Sprite* face = FileUtils::getInstance()->isFileExist(path) ? Sprite::create(path) : nullptr;
    // A listed face whose picture is gone leaves the drawn head as it is.
    if (!face || face->getContentSize().width <= 0)
        return;
    // The stencil belongs to the drawn design, so m_design must already be set: design 7 gives
    // avatar007/A_face.png.
    Sprite* stencil = Sprite::create(QMStringFromFormat("res/image/GameAvatar/avatar%03d/A_face.png", m_design));
    ClippingNode* clip = ClippingNode::create(stencil);
    if (!clip)
        return;
    // Only where the stencil's alpha exceeds 0.8 does the captured face show, which cuts it to the
    // shape of the drawn one.
    clip->setAlphaThreshold(0.8f);
    clip->setInverted(false);
    // Brings any picture to the same width: one 250 wide gets scale 0.5. The width test above
    // keeps this from dividing by zero.
    face->setScale(kFaceWidth / face->getContentSize().width);
    face->setPosition(m_avatar->adjustFacePos());
    clip->addChild(face);
    clip->setPosition(m_avatar->getFacePosNormal());
    m_avatar->addStageFaceToHead(clip);
    m_hasFace = true;
}

// Grows the figure from its bottom middle, from nothing to kContentScale. Buttons are placed only
// when the growth ends, because the corners move until then. Entering a scene again replays this,
// so a scale set by dragging returns to 0.65 while the rotation stays.
void StageAvatar::onEnter()
{
    Layer::onEnter();
    if (!m_avatar)
        return;
    m_avatar->setAnchorPoint(Point(0.5f, 0));
    m_avatar->setScale(0);
    m_avatar->runAction(Sequence::create(EaseBounceInOut::create(ScaleTo::create(0.5f, kContentScale)),
                                         CallLambda::create([this] { placeButtons(); })));
}

void StageAvatar::placeButtons()
{
    auto toCorner = [this](ControlButton* button, Node* corner) {
        if (!button || !corner)
            return;
        // A corner's position is in the figure's space and a button's is in this layer's, so the
        // point travels through world space.
        button->setPosition(convertToNodeSpace(corner->getParent()->convertToWorldSpace(corner->getPosition())));
        button->setRotation(m_avatar->getRotation());
    };
    toCorner(m_operateButton, m_bottomRight);
    toCorner(m_removeButton, m_topLeft);
    toCorner(m_feverButton, m_bottomLeft);
}

// The outline's visibility is itself the selection state that isSelected reads; there is no
// separate flag to keep in step.
void StageAvatar::setSelected(bool selected)
{
    if (m_outline)
        m_outline->setVisible(selected);
    for (ControlButton* button : {m_operateButton, m_removeButton, m_feverButton})
        if (button)
            button->setVisible(selected);
}

bool StageAvatar::isSelected() const { return m_outline && m_outline->isVisible(); }

bool StageAvatar::isTouchInsideAvatar(Touch* touch) const
{
    return m_avatar && m_avatar->boundingBox().containsPoint(convertToNodeSpace(touch->getLocation()));
}

// Visibility is not tested, so a hidden handle still answers true. The caller has to ask only the
// selected figure.
bool StageAvatar::isTouchInsideOperate(Touch* touch) const
{
    return m_operateButton && m_operateButton->boundingBox().containsPoint(convertToNodeSpace(touch->getLocation()));
}

void StageAvatar::beginOperate()
{
    if (m_operateButton)
        m_operateButton->setHighlighted(true);
}

void StageAvatar::endOperate()
{
    if (m_operateButton)
        m_operateButton->setHighlighted(false);
}

void StageAvatar::operate(Touch* touch)
{
    // The delta in this node's space (it may itself be turned or scaled).
    const Point now = convertToNodeSpace(touch->getLocation());
    const Point before = convertToNodeSpace(touch->getPreviousLocation());
    operateBy(now - before);
}

// The handle's offset from the figure's position, before and after the move, gives both changes.
// With the position at (0, 0), the handle at (100, 0) and a delta of (0, 100), the length goes
// from 100 to about 141 and theta is 45 degrees, so the scale grows by about 1.41 and the rotation
// drops by 45. The sign flips because the engine counts rotation clockwise.
void StageAvatar::operateBy(const Point& delta)
{
    if (!m_avatar || !m_operateButton)
        return;
    const Point p0 = m_operateButton->getPosition();
    const Point c = m_avatar->getPosition();
    const Point a = p0 - c;
    const Point b = p0 + delta - c;
    const float lengthA = std::hypot(a.x, a.y);
    const float lengthB = std::hypot(b.x, b.y);
    if (lengthA < kMinHandleDistance || lengthB < kMinHandleDistance)
        return;
    // atan2 of cross and dot keeps the sign and the size of the turn past
    // a right angle, where arcsin of the cross alone folds back.
    const float theta = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    m_avatar->setScale(m_avatar->getScale() * lengthB / lengthA);
    m_avatar->setRotation(m_avatar->getRotation() - theta * 180 / static_cast<float>(M_PI));
    // Puts the handle back on its corner, which is where the next step of the drag measures from.
    placeButtons();
}

void StageAvatar::onClickFever(Ref*, Control::EventType)
{
    if (!m_avatar)
        return;
    m_cheering = !m_cheering;
    if (m_feverButton)
        m_feverButton->setHighlighted(m_cheering);
    if (m_cheering)
        m_avatar->onCorrect();
    else
        m_avatar->onSkipWord();
}

// Keep the delegate call last: it may take this figure off the stage, so no member should be
// touched after it.
void StageAvatar::onClickRemoveSelf(Ref*, Control::EventType)
{
    if (m_delegate)
        m_delegate->removeAvatar();
}
