#include "CanvasFixture.h"
#include "platform/canvas/GridLayoutGroup.h"

namespace canvas_test {
namespace {

TEST_F(CanvasTest, GridPlacesActiveChildrenInRowsAndShrinksRowsThatWouldNotFit) {
    SceneObject& canvas = MakeCanvas();
    // 1000 x 500 in the middle of the screen: the grid's area.
    RectTransform& area = MakeRect("Area", canvas, {1000, 500});
    auto& grid = area.sceneObject().AddComponent<GridLayoutGroup>();
    grid.columns = 2;
    grid.cellHeight = 100;
    grid.minCellHeight = 50;
    grid.spacing = {20, 10};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&MakeRect("Cell", area.sceneObject(), {10, 10}));
    cells[1]->sceneObject().SetActive(false);  // an inactive child takes no cell
    Frame();
    // Cells 490 wide (1000 less one gap, halved), from the area's top left at (40, 1210) on the screen.
    ExpectRect(cells[0]->screenRect(), 40, 1210 - 100, 490, 100);
    ExpectRect(cells[2]->screenRect(), 40 + 510, 1210 - 100, 490, 100);
    ExpectRect(cells[3]->screenRect(), 40, 1210 - 210, 490, 100);
    ExpectRect(cells[4]->screenRect(), 40 + 510, 1210 - 210, 490, 100);

    // Rows of 100 that would not fit in 500 share it, down to the floor of 50.
    for (int i = 0; i < 20; ++i) MakeRect("More", area.sceneObject(), {10, 10});
    Frame();
    EXPECT_NEAR(cells[0]->screenRect().height, 50, 1e-3f);  // 24 cells in 12 rows: (500 - 110) / 12 is below the floor
    const size_t count = area.transform().childCount();
    for (size_t i = count - 12; i < count; ++i) world.Destroy(area.transform().GetChild(i)->sceneObject());
    Frame();  // the children going are already out of the layout in their last frame
    // 12 cells left in 6 rows: (500 - 50) / 6 = 75.
    EXPECT_NEAR(cells[0]->screenRect().height, 75, 1e-3f);
}

}  // namespace
}  // namespace canvas_test
