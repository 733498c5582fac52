#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// Lays its active children out in rows of `columns` equal cells, from the top left of its own rectangle, in
// hierarchy order. Cells are `cellHeight` tall, shorter when that many rows would not fit (never below
// `minCellHeight`). Children made or removed at run time join the layout in the same frame (LateUpdate).
class GridLayoutGroup : public Component {
    PR_COMPONENT(GridLayoutGroup)

public:
    int columns = 1;
    float cellHeight = 120;
    float minCellHeight = 60;
    Vec2 spacing{20, 20};

    void Fields(FieldVisitor& f) override;
    void LateUpdate() override;
    // Places the children now.
    void Arrange();
};

}  // namespace platform
