/*
 * Moves a row of menu items with the finger and lets it coast after release. Both touchMoved and
 * glide go through moveRow, which picks moveItemsLeftBy or moveItemsRightBy; these shift the
 * items, bring one round if it has left the window and end in updateAnimation for the scales.
 * m_speed links drag and glide: the last drag step sets it, and glide shrinks it on each tick
 * until it is small enough to stop.
 */
#include "ui/LoopingMenu.h"

#include "ui/UiInches.h"

#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/NodeVisibility.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {
float winWidth() { return Director::getInstance()->getWinSize().width; }
} // namespace

LoopingMenu* LoopingMenu::createWithArray(Array* items)
{
    std::vector<MenuItem*> list;
    if (items)
        for (unsigned i = 0; i < items->count(); ++i)
            if (auto* item = dynamic_cast<MenuItem*>(items->objectAtIndex(i)))
                list.push_back(item);
    auto* menu = new LoopingMenu();
    if (!menu->initWithItems(list) || !menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

LoopingMenu::LoopingMenu()
{
    float width = winWidth();
    // Half a window from the centre the scale is 1 - 1.1 / 4 = 0.725. A window without width would
    // divide by zero, so the scale then stays at 1.
    m_scaleCoefficient = width > 0 ? -1.1f / (width * width) : 0;
}

LoopingMenu::~LoopingMenu() { log("LoopingMenu Released Here"); }

bool LoopingMenu::init()
{
    // The items were added by initWithItems: only the touch set-up is ours.
    setTouchEnabled(true);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    return true;
}

void LoopingMenu::post(const char* name) { NotificationCenter::getInstance()->postNotification(name); }

bool LoopingMenu::touchBegan(Touch* touch)
{
    if (!isVisibleInTree(this))
        return false;
    m_touchStart = touch->getLocationInView();
    m_moved = false;
    m_touching = true;
    // A glide still scheduled sees speed 0 on its next tick and stops itself, unless a move sets a
    // new speed first.
    m_speed = 0;
    return true;
}

void LoopingMenu::touchMoved(Touch* touch)
{
    Point delta = touch->getLocation() - touch->getPreviousLocation();
    if (!m_moved) {
        float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        // Each single move is measured, not the way from the start.
        if (uiLengthInInches(length) < kDragThresholdInches)
            return;
        m_moved = true;
        post(kMoveNotification);
    }
    // Kept even for a mostly vertical move, which shifts nothing itself but still passes its x to
    // the glide.
    m_speed = delta.x;
    if (std::fabs(delta.y) < std::fabs(delta.x))
        moveRow(delta.x);
}

void LoopingMenu::touchEnded(Touch*)
{
    // A tap schedules the glide too; with speed 0 its first tick moves nothing, unschedules itself
    // and posts the stop notification.
    schedule(schedule_selector(LoopingMenu::glide));
    m_touching = false;
    m_moved = false;
    post(kTouchEndNotification);
}

void LoopingMenu::touchCancelled(Touch*)
{
    m_touching = false;
    m_moved = false;
}

void LoopingMenu::glide(float)
{
    // From a speed of 10 the first tick moves 9 points and the next 8.1; the 52nd reaches the stop
    // speed after just under 90 points in all.
    m_speed *= kGlideDecay;
    moveRow(m_speed);
    if (std::fabs(m_speed) <= kStopSpeed) {
        unschedule(schedule_selector(LoopingMenu::glide));
        m_speed = 0;
        post(kStopNotification);
    }
}

void LoopingMenu::moveRow(float dx)
{
    if (dx < 0)
        moveItemsLeftBy(dx);
    else if (dx > 0)
        moveItemsRightBy(dx);
}

Node* LoopingMenu::findLeftItem(Array* items)
{
    Node* found = nullptr;
    if (items)
        for (unsigned i = 0; i < items->count(); ++i) {
            auto* node = static_cast<Node*>(items->objectAtIndex(i));
            if (!found || node->getPositionX() < found->getPositionX())
                found = node;
        }
    return found;
}

Node* LoopingMenu::findRightItem(Array* items)
{
    Node* found = nullptr;
    if (items)
        for (unsigned i = 0; i < items->count(); ++i) {
            auto* node = static_cast<Node*>(items->objectAtIndex(i));
            if (!found || node->getPositionX() > found->getPositionX())
                found = node;
        }
    return found;
}

// Expects a negative dx, which is added as it is. An item 100 wide at -60, in a menu at 0, ends at
// -10 and so goes behind the rightmost one: if that is at 500 and as wide, the new x is 500 + 50 +
// 50 + m_gap. One call brings round at most one item.
void LoopingMenu::moveItemsLeftBy(float dx)
{
    Array* items = getChildren();
    if (!items || items->count() == 0)
        return;
    for (unsigned i = 0; i < items->count(); ++i) {
        auto* item = static_cast<Node*>(items->objectAtIndex(i));
        item->setPosition(item->getPosition() + Point(dx, 0));
    }
    Node* left = findLeftItem(items);
    Node* right = findRightItem(items);
    float leftHalf = left->getContentSize().width / 2;
    float rightHalf = right->getContentSize().width / 2;
    // A lone item is both ends at once and would be placed beside itself, so it never wraps.
    if (left != right && left->getPositionX() + getPositionX() + leftHalf < 0)
        left->setPosition(right->getPosition() + Point(rightHalf + leftHalf + m_gap, 0));
    updateAnimation();
}

void LoopingMenu::moveItemsRightBy(float dx)
{
    Array* items = getChildren();
    if (!items || items->count() == 0)
        return;
    for (unsigned i = 0; i < items->count(); ++i) {
        auto* item = static_cast<Node*>(items->objectAtIndex(i));
        item->setPosition(item->getPosition() + Point(dx, 0));
    }
    Node* left = findLeftItem(items);
    Node* right = findRightItem(items);
    float leftHalf = left->getContentSize().width / 2;
    float rightHalf = right->getContentSize().width / 2;
    // In a 640 wide window an item 100 wide at 700 has its left edge at 650, so it goes in front
    // of the leftmost one.
    if (left != right && right->getPositionX() + getPositionX() - rightHalf > winWidth())
        right->setPosition(left->getPosition() - Point(leftHalf + rightHalf + m_gap, 0));
    updateAnimation();
}

void LoopingMenu::updateAnimation()
{
    Array* items = getChildren();
    if (!items)
        return;
    float width = winWidth();
    for (unsigned i = 0; i < items->count(); ++i) {
        auto* item = static_cast<Node*>(items->objectAtIndex(i));
        // Capped at half the window, so items far outside keep the smallest scale instead of
        // shrinking below zero.
        float distance = std::min(std::fabs(item->getPositionX() - width / 2 + getPositionX()), width / 2);
        float scale = 1 + m_scaleCoefficient * distance * distance;
        item->setScale(scale);
        // The scale is already applied and the pointer leads to a local, so a value written
        // through it does not reach the item.
        if (m_target && m_selector)
            (m_target->*m_selector)(item, &scale);
    }
}
