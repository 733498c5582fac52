/*
 * Shows and hides a panel by switching its scene object's active state.
 */
#include "ui/Panel.h"

#include "platform/core/SceneObject.h"

void Panel::Hide() { sceneObject().SetActive(false); }

void Panel::Show() { sceneObject().SetActive(true); }
