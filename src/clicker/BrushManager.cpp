/*
 * Collects the brush's bones once at start, as references to the children of BrushObject, and
 * deactivates its own object when the upgrade screen opens.
 */
#include "clicker/BrushManager.h"

#include "clicker/SubjectClicker.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

PR_REGISTER_COMPONENT(BrushManager);

void BrushManager::Fields(platform::FieldVisitor& f) { f("BrushObject", BrushObject); }

void BrushManager::OnEnable() { SubjectClicker::OnUpgradeScreenOpen.Subscribe(this, &BrushManager::BrushFalse); }

// Unsubscribed too, so that a destroyed brush is never called back.
void BrushManager::OnDisable() { SubjectClicker::OnUpgradeScreenOpen.Unsubscribe(this, &BrushManager::BrushFalse); }

void BrushManager::Start() {
    // Emptied first, so that a repeated call would not list a child twice.
    BrushBones.clear();
    if (platform::SceneObject* brush = BrushObject.Get())
        for (platform::Transform* child : brush->transform().children()) BrushBones.emplace_back(&child->sceneObject());
}

void BrushManager::BrushFalse() { sceneObject().SetActive(false); }
