/*
 * Builds the veil and content of a full-window popup and animates them in and out. The overloads
 * without a home pass the window's centre to the ones that do the work. Content, veil and close
 * button run separate actions side by side, and the content's move alone decides when the
 * completion runs.
 */
#include "ui/PopupSlide.h"

#include "ui/CallLambda.h"

#include "engine/actions/Eases.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {
Point windowCentre()
{
    Size win = Director::getInstance()->getWinSize();
    return Point(win.width / 2, win.height / 2);
}
float windowHeight() { return Director::getInstance()->getWinSize().height; }
} // namespace

PopupFrame addPopupFrame(Node* popup, std::uint8_t veilOpacity, bool centred)
{
    Size win = Director::getInstance()->getWinSize();
    PopupFrame frame{LayerColor::create(Color4B(0, 0, 0, veilOpacity), win.width, win.height), Node::create()};
    // The veil goes in first so that the content, added later at the same depth, is drawn over it.
    popup->addChild(frame.veil);
    if (centred)
        frame.content->setPosition(windowCentre());
    popup->addChild(frame.content);
    return frame;
}

void popupSlideIn(Node* content, Node* closeButton, Node* veil, std::function<void()> completion)
{
    // Suits content centred in its frame; content left at the origin needs the overload with a
    // home, or it would end at the centre.
    popupSlideIn(content, windowCentre(), closeButton, veil, std::move(completion));
}

void popupSlideOut(Node* content, Node* veil, std::function<void()> completion)
{
    popupSlideOut(content, windowCentre(), veil, std::move(completion));
}

void popupSlideIn(Node* content, const Point& home, Node* closeButton, Node* veil, std::function<void()> completion)
{
    if (content) {
        // In a window 640 high with home y 320, it starts at 960 and later leaves for -320.
        content->setPosition(Point(home.x, home.y + windowHeight()));
        content->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(0.5f, home)),
                                            CallLambda::create(std::move(completion))));
    } else if (completion) {
        // With nothing to move, the completion runs at once, before this call returns.
        completion();
    }
    if (closeButton) {
        closeButton->setScale(0.01f);
        closeButton->setRotation(-90);
        closeButton->runAction(EaseBackOut::create(Spawn::create(ScaleTo::create(1, 1), RotateTo::create(1, 0))));
    }
    if (veil)
        veil->runAction(FadeTo::create(0.3f, 128));
}

void popupSlideOut(Node* content, const Point& home, Node* veil, std::function<void()> completion)
{
    if (content) {
        // The start position is not set here, so the content leaves from wherever it stands.
        content->runAction(Sequence::create(EaseBackIn::create(MoveTo::create(0.5f, Point(home.x, home.y - windowHeight()))),
                                            CallLambda::create(std::move(completion))));
    } else if (completion) {
        completion();
    }
    if (veil)
        veil->runAction(FadeTo::create(0.3f, 0));
}
