/*
 * Snaps a table to a page once scrolling has ended. After a touch, a table at rest is relocated at
 * once, while a gliding one is polled by waitForRest() until the glide stops. Both paths end in
 * relocateContainer().
 */
#include "screens/front/StoryTableView.h"

#include <algorithm>
#include <cmath>

using namespace engine;

StoryTableView* StoryTableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    auto* view = new StoryTableView();
    view->setDataSource(dataSource);
    if (view->initWithViewSize(viewSize, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

void StoryTableView::relocateContainer(bool animated)
{
    if (!m_container)
        return;
    const Point old = m_container->getPosition();
    Point target = old;
    if (m_moveStepX > 1) {
        const float step = m_moveStepX;
        // With step 300, x -440 gives floor(590 / 300) = 1 and goes to -300, while -450 gives
        // exactly 2 and goes to -600. A step of 1 or less turns paging off.
        target.x = target.x >= 0 ? std::floor((target.x + step / 2) / step) * step
                                 : -std::floor((step / 2 - target.x) / step) * step;
    }
    Point low, high;
    restingRange(low, high);
    // Limits come after the snap, so the last page may rest off the grid: -1200 with a low limit
    // of -1000 stops at -1000.
    if (m_direction == Direction::Horizontal || m_direction == Direction::Both)
        target.x = std::clamp(target.x, low.x, high.x);
    if (m_direction == Direction::Vertical || m_direction == Direction::Both)
        target.y = std::clamp(target.y, low.y, high.y);
    if (target != old)
        setContentOffset(target, animated);
}

bool StoryTableView::isGliding() const
{
    return isScheduled(schedule_selector(StoryTableView::deaccelerateScrolling));
}

void StoryTableView::touchEnded(Touch* touch)
{
    // The base class goes first because its handling decides whether a glide begins and whether
    // m_dragging is still set.
    TableView::touchEnded(touch);
    if (isGliding())
        schedule(schedule_selector(StoryTableView::waitForRest));
    else if (!m_dragging)
        relocateContainer(true);
}

void StoryTableView::touchCancelled(Touch* touch)
{
    TableView::touchCancelled(touch);
    if (!m_dragging)
        relocateContainer(true);
}

void StoryTableView::waitForRest(float)
{
    if (isGliding())
        return;
    // Unscheduled before the snap, so that it runs once per glide.
    unschedule(schedule_selector(StoryTableView::waitForRest));
    relocateContainer(true);
}
