/*
 * Drives a table view from a data source with a known number of 50-point cells and checks which
 * cells stand in the container, where they sit and which index a tap reports. One Rows object
 * serves as both data source and delegate, so the same counters see cells being asked for, tapped
 * and recycled. The tests build the table through makeTable, scroll it or change the row count,
 * and compare the result of cellsInSight with the expected indices. A new row count goes to the
 * source first and to the table second.
 */
#include "widgets_support.h"

#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TableViewDataSource.h"
#include "engine/widgets/TableViewDelegate.h"

#include <set>

using namespace engine;

namespace {

// Rows of 50 points (columns of 50 for a horizontal table); counts the cells
// it had to make and the taps and recycles it was told about.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(unsigned count, bool horizontal = false) : m_count(count), m_horizontal(horizontal) {}

    Size tableCellSizeForIndex(TableView*, unsigned) override
    {
        return m_horizontal ? Size(50, 200) : Size(320, 50);
    }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override
    {
        // A cell waiting for reuse is taken first and a new one is made only when none is waiting,
        // so the size of made shows how well the table recycles.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            made.insert(cell);
        }
        return cell;
    }
    unsigned numberOfCellsInTableView(TableView*) override { return m_count; }

    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void tableCellWillRecycle(TableView*, TableViewCell*) override { ++recycled; }

    void setCount(unsigned count) { m_count = count; }

    // Bare pointers kept for counting; the set does not keep the cells alive.
    std::set<TableViewCell*> made;
    std::vector<unsigned> touched;
    int recycled = 0;

private:
    unsigned m_count;
    bool m_horizontal;
};

// Indices of the cells in the container, lowest first.
std::vector<unsigned> cellsInSight(TableView* table)
{
    // Tries indices 0 to 199 and keeps those with a cell. A test with more than 200 rows would
    // need a higher bound.
    std::vector<unsigned> indices;
    for (unsigned i = 0; i < 200; ++i)
        if (TableViewCell* cell = table->cellAtIndex(i)) {
            EXPECT_EQ(cell->getParent(), table->getContainer());
            indices.push_back(i);
        }
    return indices;
}

class TableViewTest : public widgettest::WidgetTest {
protected:
    // A 320 x 200 table at (100, 100).
    TableView* makeTable(Rows& rows, ScrollView::Direction direction, TableView::VerticalFillOrder order)
    {
        // The table is given the address of rows twice, as source and as delegate, so rows must
        // outlive its use by the table.
        TableView* table = TableView::create(&rows, Size(320, 200));
        table->setDirection(direction);
        table->setVerticalFillOrder(order);
        table->setDelegate(&rows);
        table->setPosition(100, 100);
        scene()->addChild(table);
        table->reloadData();
        frame();
        return table;
    }
};

struct FillCase {
    const char* name;
    ScrollView::Direction direction;
    TableView::VerticalFillOrder order;
    Point firstCellPosition;
    std::vector<unsigned> inSight;
    Point tapAt;
    unsigned tapped;
};

TEST_F(TableViewTest, FillsInItsDirectionAndOrder)
{
    // In the top-down case 100 rows make 5000 points of content, so cell 0 sits at 5000 - 50 =
    // 4950. The 200-point view holds rows 0 to 3, and row 4, which just touches the lower edge,
    // counts as well. The horizontal tap at x 230 is 130 points into the table, and 130 / 50 falls
    // in cell 2.
    const FillCase cases[] = {
        {"top down", ScrollView::Direction::Vertical, TableView::VerticalFillOrder::TopDown, Point(0, 4950),
         {0, 1, 2, 3, 4}, Point(150, 275), 0},
        {"bottom up", ScrollView::Direction::Vertical, TableView::VerticalFillOrder::BottomUp, Point(0, 0),
         {96, 97, 98, 99}, Point(150, 275), 99},
        {"horizontal", ScrollView::Direction::Horizontal, TableView::VerticalFillOrder::TopDown, Point(0, 0),
         {0, 1, 2, 3, 4, 5, 6}, Point(230, 200), 2},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows(100, c.direction == ScrollView::Direction::Horizontal);
        TableView* table = makeTable(rows, c.direction, c.order);

        EXPECT_EQ(cellsInSight(table), c.inSight);
        EXPECT_EQ(table->offsetFromIndex(0), c.firstCellPosition);
        // The guard lets a missing cell show up as the failure above instead of a null dereference
        // here.
        if (TableViewCell* first = table->cellAtIndex(c.inSight.front())) {
            EXPECT_EQ(first->getPosition(), table->offsetFromIndex(c.inSight.front()));
        }

        tap(c.tapAt.x, c.tapAt.y);
        EXPECT_EQ(rows.touched, (std::vector<unsigned>{c.tapped}));
        // The table goes before rows leaves scope at the end of the pass, and it makes room for
        // the next table at the same place.
        table->removeFromParentAndCleanup(true);
    }
}

TEST_F(TableViewTest, ReusesCellsThatScrollOutOfSight)
{
    Rows rows(100);
    TableView* table = makeTable(rows, ScrollView::Direction::Vertical, TableView::VerticalFillOrder::TopDown);
    ASSERT_EQ(rows.made.size(), 5u);
    // Recycling during the setup must not count towards the five expected below.
    rows.recycled = 0;

    // Content rows 500..700 (cells 10 to 14) under the view.
    table->setContentOffset(Point(0, 500 - 4800));
    EXPECT_EQ(cellsInSight(table), (std::vector<unsigned>{10, 11, 12, 13, 14}));
    EXPECT_EQ(rows.recycled, 5);
    EXPECT_EQ(rows.made.size(), 5u) << "the recycled cells came back";
    // Cell 10 ends 11 * 50 = 550 points below the content's top, so its origin is 5000 - 550 =
    // 4450.
    EXPECT_EQ(table->cellAtIndex(10)->getPosition(), Point(0, 4450));

    // Dragging by the finger recycles and reuses too.
    press(200, 150);
    move(200, 170);
    for (int y = 190; y <= 290; y += 20)
        move(200, static_cast<float>(y));
    release(200, 290);
    frames(60);
    // Between aligned positions a row can be cut at both ends of the view, so one cell more than
    // the first five is allowed.
    EXPECT_LE(rows.made.size(), 6u);
    EXPECT_TRUE(rows.touched.empty()) << "a drag is no tap";
    std::vector<unsigned> inSight = cellsInSight(table);
    ASSERT_FALSE(inSight.empty());
    EXPECT_GT(inSight.front(), 10u);
}

TEST_F(TableViewTest, ReloadAndRemovalFollowTheDataSource)
{
    Rows rows(3);
    TableView* table = makeTable(rows, ScrollView::Direction::Vertical, TableView::VerticalFillOrder::TopDown);
    EXPECT_EQ(cellsInSight(table), (std::vector<unsigned>{0, 1, 2}));
    // A short table rests at the view's top edge: cell 0 spans 250..300.
    EXPECT_EQ(table->getContentOffset(), Point(0, 50));

    // Below the last cell there is no cell to tap.
    EXPECT_EQ(table->indexFromOffset(table->getContainer()->convertToNodeSpace(Point(150, 120))), -1);
    tap(150, 120);
    EXPECT_TRUE(rows.touched.empty());

    // The source must answer with the new count by the time the table asks during the removal.
    rows.setCount(2);
    table->removeCellAtIndex(0);
    EXPECT_EQ(cellsInSight(table), (std::vector<unsigned>{0, 1}));
    for (unsigned i = 0; i < 2; ++i)
        EXPECT_EQ(table->cellAtIndex(i)->getPosition(), table->offsetFromIndex(i));

    rows.setCount(3);
    table->insertCellAtIndex(1);
    EXPECT_EQ(cellsInSight(table), (std::vector<unsigned>{0, 1, 2}));
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(table->cellAtIndex(i)->getPosition(), table->offsetFromIndex(i));

    rows.setCount(0);
    table->reloadData();
    EXPECT_TRUE(cellsInSight(table).empty());
    // Checks the container itself, since a cell left behind there could escape the lookup by
    // index.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
}

} // namespace
