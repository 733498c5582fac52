/*
 * Arranges the active children of its object in a grid on each LateUpdate. Arrange gathers the
 * RectTransforms in child order, derives one shared cell size from the group's own rectangle and
 * the child count, then pins each child to the top left corner and writes its size and offset.
 */
#include "platform/canvas/GridLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Fields.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

PR_REGISTER_COMPONENT(GridLayoutGroup);

void GridLayoutGroup::Fields(FieldVisitor& f) {
    f("columns", columns);
    f("cellHeight", cellHeight);
    f("minCellHeight", minCellHeight);
    f("spacing", spacing);
}

void GridLayoutGroup::LateUpdate() { Arrange(); }

void GridLayoutGroup::Arrange() {
    std::vector<RectTransform*> cells;
    for (Transform* child : sceneObject().transform().children()) {
        SceneObject& o = child->sceneObject();
        if (!o.activeSelf() || o.pendingDestroy()) continue;
        if (auto* rect = o.GetComponent<RectTransform>()) cells.push_back(rect);
    }
    if (cells.empty()) return;
    const UiRect area = RectTransform::Of(sceneObject()).rect();
    const int cols = std::max(1, columns);
    // Division rounded up, so a part-filled last row counts: 7 cells in 3 columns give (7 + 2) / 3
    // = 3 rows.
    const int rows = static_cast<int>((cells.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols));
    const float width = std::max(0.0f, (area.size.x - spacing.x * static_cast<float>(cols - 1)) / static_cast<float>(cols));
    float height = cellHeight;
    const float fit = (area.size.y - spacing.y * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    // Three rows in a height of 340 with spacing 20 fit at (340 - 40) / 3 = 100. Five rows fit
    // only at 52, so a minimum of 60 wins and the grid runs past the bottom. The inner min keeps a
    // minimum above cellHeight from making cells taller.
    if (fit < height) height = std::max(std::min(minCellHeight, cellHeight), fit);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int col = static_cast<int>(i % static_cast<size_t>(cols));
        const int row = static_cast<int>(i / static_cast<size_t>(cols));
        RectTransform& r = *cells[i];
        const Vec2 corner{0, 1};
        const Vec2 size{width, height};
        // Rows go down by negative y, measured from the top left anchor.
        const Vec2 at{static_cast<float>(col) * (width + spacing.x), -static_cast<float>(row) * (height + spacing.y)};
        // Setting only what changed keeps a still layout from touching the canvas every frame.
        if (r.anchorMin() != corner || r.anchorMax() != corner) r.SetAnchors(corner, corner);
        if (r.pivot() != corner) r.SetPivot(corner);
        if (r.sizeDelta() != size) r.SetSizeDelta(size);
        if (r.anchoredPosition() != at) r.SetAnchoredPosition(at);
    }
}

}  // namespace platform
