/*
 * Tests how a table view tells a sideways swipe on a row from an ordinary scroll. Injected touches
 * go to the table, and one Listener, set as both of its delegates, keeps the touch events and the
 * indices of the slid rows in separate lists. Comparing the two lists shows which moves were
 * swallowed by the swipe and which were passed on. Rows supplies the cells, and a change to its
 * count needs a reloadData before the table follows it.
 */
#include "ui_support.h"

#include "ui/KXTabelView.h"
#include "ui/KXTableViewDelegate.h"

#include "engine/input/InputInjection.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TableViewDataSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::input;

namespace {

// Ten 400 x 50 rows, filled from the top down.
class Rows : public TableViewDataSource {
public:
    Size cellSizeForTable(TableView*) override { return Size(400, 50); }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override
    {
        // Takes a used cell back from the table when there is one and makes a new one otherwise.
        // The cells stay empty, because the tests look only at their index.
        TableViewCell* cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    unsigned count = 10;
};

class Listener : public KXTableViewDelegate {
public:
    void tableCellTouched(TableView*, TableViewCell*) override {}
    bool touchBegan(Touch*) override
    {
        log.push_back("began");
        // The tests still expect moves and a release after this, so the answer given here must not
        // decide whether the table keeps the touch.
        return false;
    }
    void touchMoved(Touch*) override { log.push_back("moved"); }
    void touchEnded(Touch*) override { log.push_back("ended"); }
    void touchCancelled(Touch*) override { log.push_back("cancelled"); }
    void tableCellDidSlide(KXTabelView*, TableViewCell* cell) override
    {
        // A slide reported without a cell is logged as -1, which no row index can be, so it would
        // fail the comparison.
        slides.push_back(cell ? static_cast<int>(cell->getIdx()) : -1);
    }
    std::vector<std::string> log;
    std::vector<int> slides;
};

// A 400 x 300 table at (100, 100): the top row (index 0) spans y 350..400,
// index 1 spans 300..350, and so on.
class KXTableTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        table = KXTabelView::create(&rows, Size(400, 300));
        ASSERT_NE(table, nullptr);
        table->setDirection(ScrollView::Direction::Vertical);
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
        table->setDelegate(&listener);
        table->setKXDelegate(&listener);
        table->setPosition(Point(100, 100));
        scene->addChild(table);
        table->reloadData();
        frames(1);
    }
    // A touch from start through each point, one frame per move.
    void drag(Point start, const std::vector<Point>& offsets, bool lift = true)
    {
        injectTouchBegan(1, start.x, start.y);
        frames(1);
        for (const Point& offset : offsets) {
            injectTouchMoved(1, start.x + offset.x, start.y + offset.y);
            frames(1);
        }
        if (lift) {
            // Offsets count from start and not from the previous point, so the release falls on
            // the last move, or on start itself when there were none.
            Point last = offsets.empty() ? Point::ZERO : offsets.back();
            injectTouchEnded(1, start.x + last.x, start.y + last.y);
            frames(1);
        }
    }

    Scene* scene = nullptr;
    Rows rows;
    Listener listener;
    KXTabelView* table = nullptr;
};

TEST_F(KXTableTest, HorizontalSwipeRule)
{
    struct Case {
        const char* name;
        std::vector<Point> moves;
        std::vector<int> slides;
    };
    // The cases fix the limits: 50 across is too little and 60 is enough, while 20 of vertical
    // drift is allowed and 31 is not. Too much drift before the swipe rules it out for the rest of
    // the touch, even if the finger comes back to its starting height.
    const Case cases[] = {
        {"60 across with 20 of drift", {{30, 10}, {60, 20}}, {1}},
        {"60 across to the left", {{-60, 0}}, {1}},
        {"exactly 50 across is not a swipe", {{50, 0}}, {}},
        {"40 down first, then 60 across", {{0, -40}, {60, -40}}, {}},
        {"31 up first, then back and across", {{0, 31}, {0, 0}, {80, 0}}, {}},
        {"once per touch however far it goes", {{60, 0}, {120, 0}, {200, 0}}, {1}},
        {"vertical drift after the swipe changes nothing", {{60, 0}, {60, -60}, {200, -60}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener.slides.clear();
        // A case may have scrolled the table. Going back to the top of the list makes y 325 fall
        // on row 1 again, which spans 300..350.
        table->setContentOffset(table->minContainerOffset());
        drag(Point(300, 325), c.moves);
        EXPECT_EQ(listener.slides, c.slides);
        EXPECT_EQ(table->getSwipeCandidate(), nullptr);
    }
}

TEST_F(KXTableTest, TheSwipeMoveIsNotPassedOnButLaterMovesScroll)
{
    Point before = table->getContentOffset();
    // The finger stays down, so the offset is read in mid-drag and the touch can still be
    // cancelled afterwards.
    drag(Point(300, 325), {{60, 0}, {60, 20}, {60, 60}}, false);
    ASSERT_EQ(listener.slides, std::vector<int>{1});
    // began, the swipe (swallowed), two moves passed on.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"began", "moved", "moved"}));
    EXPECT_GT(table->getContentOffset().y, before.y);
    injectTouchCancelled(1);
    frames(1);
    EXPECT_EQ(listener.log.back(), "cancelled");
}

TEST_F(KXTableTest, ATouchBetweenCellsNeverSwipes)
{
    rows.count = 2; // rows cover y 300..400 only
    table->reloadData();
    frames(1);
    drag(Point(300, 150), {{80, 0}});
    EXPECT_TRUE(listener.slides.empty());
    // The touch lies inside the table, which spans y 100..400, but under the last row. With no
    // cell to slide, the 80 points across are passed on as a plain move.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(KXTableTest, HiddenTableTakesNothing)
{
    table->setVisible(false);
    drag(Point(300, 325), {{80, 0}});
    EXPECT_TRUE(listener.slides.empty());
    // Not even "began" may be logged: a hidden table has to refuse the touch at its start.
    EXPECT_TRUE(listener.log.empty());
}

} // namespace
