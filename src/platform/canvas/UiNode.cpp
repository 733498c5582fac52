/*
 * Forwards to the root canvas's own tree, which does the collecting; nothing is laid out or sorted
 * here.
 */
#include "platform/canvas/UiNode.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/SceneObject.h"

namespace platform {

void CollectCanvasNodes(Canvas& root, std::vector<UiNode>& out) { root.tree().Collect(root, out); }

}  // namespace platform
