/*
 * Lets a listener follow drags and movement; only the movement callback must be implemented.
 */
#pragma once

class SimpleScrollView;

// The scroll view's listener.
class SimpleScrollViewDelegate {
public:
    virtual ~SimpleScrollViewDelegate() = default;
    virtual void scrollViewWillBeginDragging(SimpleScrollView*) {}
    virtual void scrollViewDidEndDragging(SimpleScrollView*) {}
    virtual void scrollViewIsScrolling(SimpleScrollView* view) = 0;
};
