#pragma once
#include <vector>

namespace platform {

class Canvas;
class Graphic;

// One graphic of a canvas in draw order, with what its canvas groups add.
struct UiNode {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas it draws in
    float alpha = 1.0f;        // product of the canvas groups above
    bool raycastable = true;   // no canvas group above lets raycasts through
};

// Lays out a root canvas top-down (screen driving, rect transforms) and lists its active graphics in draw order:
// parents before children, siblings in order (later on top).
void CollectCanvasNodes(Canvas& root, std::vector<UiNode>& out);

}  // namespace platform
