/*
 * Checks where a StoryTableView comes to rest when its container is relocated. A case puts the
 * container at an offset, possibly out of range, relocates it without animation and compares the
 * final offset. The position along x is first rounded to the nearest multiple of the step, and
 * then the limits for the scroll direction apply.
 */
#include "screens_support.h"

#include "screens/front/StoryTableView.h"

#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TableViewDataSource.h"
#include "support/param_names.h"

using namespace engine;

namespace {

// The view takes a data source, but the test sets the container size by hand, so no cells are
// needed.
class NoCells : public TableViewDataSource {
public:
    TableViewCell* tableCellAtIndex(TableView*, unsigned) override { return nullptr; }
    unsigned numberOfCellsInTableView(TableView*) override { return 0; }
};

struct SnapCase {
    float step;
    ScrollView::Direction direction;
    Point from;
    Point to;

    friend void PrintTo(const SnapCase& c, std::ostream* os)
    {
        *os << "step " << c.step << " from " << c.from << " to " << c.to;
    }
};

class StoryTableSnap : public screenstest::ScreensTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(StoryTableSnap, NearestPageHalvesAwayFromZeroThenTheLimits)
{
    NoCells cells;
    StoryTableView* view = StoryTableView::create(&cells, Size(300, 200));
    ASSERT_NE(view, nullptr);
    view->setDirection(GetParam().direction);
    view->getContainer()->setContentSize(Size(1000, 600)); // offsets -700..0 by -400..0
    view->setMoveStepX(GetParam().step);
    view->getContainer()->setPosition(GetParam().from);
    view->relocateContainer(false);
    EXPECT_EQ(view->getContentOffset(), GetParam().to);
}

using D = ScrollView::Direction;
// -149 / 100 = -1.49 rounds to -1, giving -100, while -1.5 gives -200 and -2.5 gives -300, so
// halves do not go to even. -760 rounds to -800 and is then held at -700. Vertical still snaps x,
// and limits y from -500 to -400.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoryTableSnap,
    ::testing::Values(SnapCase{100, D::Horizontal, Point(-149, 0), Point(-100, 0)},
                      SnapCase{100, D::Horizontal, Point(-150, 0), Point(-200, 0)},
                      SnapCase{100, D::Horizontal, Point(-250, 0), Point(-300, 0)},
                      SnapCase{100, D::Horizontal, Point(-760, 0), Point(-700, 0)},
                      SnapCase{100, D::Horizontal, Point(49, 0), Point(0, 0)},
                      SnapCase{100, D::Horizontal, Point(-420, 50), Point(-400, 50)}, // y left alone
                      SnapCase{100, D::Both, Point(-420, 50), Point(-400, 0)},
                      SnapCase{100, D::Vertical, Point(-420, -500), Point(-400, -400)},
                      SnapCase{1, D::Horizontal, Point(-420.5f, 0), Point(-420.5f, 0)}), // no step: limits only
    [](const auto& testCase) {
        // Test names must be unique, and two cases share both step and start, so the direction is
        // part of the name.
        const SnapCase& c = testCase.param;
        const char* direction = c.direction == D::Horizontal ? "Across" : c.direction == D::Vertical ? "Down" : "Both";
        return std::string(direction) + "Step" + testsupport::caseName(c.step) + "From" +
               testsupport::caseName(c.from.x) + "_" + testsupport::caseName(c.from.y);
    });

} // namespace
