/*
 * Lays out three pages in a paging view and checks where the pages and their row of dots end up.
 * The pages are added first; updatePagePosition then puts them in place and makes the dots.
 */
#include "ui_support.h"

#include "ui/SimplePagingView.h"

#include "engine/base/Array.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <vector>

using namespace engine;

namespace {

using PagingView = uitest::UiGLTest;

TEST_F(PagingView, PagesSideBySideAndOneDotEach)
{
    std::vector<unsigned char> rgba(20 * 10 * 4, 255);
    RefPtr<Texture2D> texture(Texture2D::createWithImage(Image::createWithRawData(rgba.data(), 20, 10, true)));
    // The two dot frames differ in width, 12 and 8, so the checks below can tell which width each
    // distance is built from.
    SpriteFrame* active = SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 12, 10));
    SpriteFrame* inactive = SpriteFrame::createWithTexture(texture.get(), Rect(12, 0, 8, 10));
    SimplePagingView* view = SimplePagingView::pagingViewWithSize(Size(300, 200), active, inactive);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDirection(), SScrollViewDirectionHorizontal);

    // Pages follow one another by their own widths, so the third starts at 300 + 250 = 550, not at
    // 600. The scale of 0.5 is there to be set back to 1.
    for (float width : {300.0f, 250.0f, 300.0f}) {
        Node* page = Node::create();
        page->setContentSize(Size(width, 200));
        page->setScale(0.5f);
        view->addPage(page);
    }
    view->updatePagePosition();
    // A copy of the pointers, so the comparison fails if the second call makes new dots.
    std::vector<Sprite*> firstDots = view->getDots();
    view->updatePagePosition(); // a second call keeps the row it made
    EXPECT_EQ(view->getDots(), firstDots);

    Array* pages = view->getContainer()->getChildren();
    ASSERT_EQ(pages->count(), 3u);
    EXPECT_EQ(static_cast<Node*>(pages->objectAtIndex(1))->getPosition(), Point(300, 0));
    EXPECT_EQ(static_cast<Node*>(pages->objectAtIndex(2))->getPosition(), Point(550, 0));
    EXPECT_EQ(static_cast<Node*>(pages->objectAtIndex(2))->getScale(), 1);

    ASSERT_EQ(view->getDots().size(), 3u);
    EXPECT_EQ(view->getDotsNode()->getChildrenCount(), 3u);
    EXPECT_TRUE(view->getDots()[0]->isFrameDisplayed(active));
    EXPECT_TRUE(view->getDots()[1]->isFrameDisplayed(inactive));
    // Dots step by the inactive width plus 15, so the third is at 2 x 23 = 46. The row's width
    // counts the active width instead, 3 x 27 = 81, and centring that in 300 puts the row at
    // 109.5.
    EXPECT_EQ(view->getDots()[2]->getPosition(), Point(2 * (8 + 15), 0));
    EXPECT_EQ(view->getDotsNode()->getContentSize().width, 3 * (12 + 15));
    EXPECT_EQ(view->getDotsNode()->getPosition(), Point((300 - 81) / 2.0f, 15));
}

} // namespace
