/*
 * Builds ring and paint templates as JSON text and assembles a small world in which a ring spline
 * can run without the shipped scene. MakeSpline writes both templates first, then loads the ring
 * one, lays out the path and hangs the containers on it. Tests that depend on a stored speed must
 * write the preference before MakeSpline and run a frame after it, because the manager starts on
 * that frame. The accessors then look into the containers by index, in creation order.
 */
#pragma once
// The ring side of the fill scene for tests: a closed spline with ring containers (in-game holders) under a
// ClickerSplineManager, a ring template with a painting side, and a paint-blob template.
#include <string>
#include <vector>

#include "clicker/ClickerPaintManager.h"
#include "clicker/ClickerSplineManager.h"
#include "clicker/RingContainerManager.h"
#include "clicker/RingManager.h"
#include "merge/FillFixture.h"
#include "platform/motion/Spline.h"
#include "platform/motion/SplineFollower.h"
#include "platform/render/Trail.h"

namespace fill_test {

// Seven models that are both the version models (with outlines) and the level models (with trails).
inline std::string PaintingRingText(int models = 7) {
    // The child objects and the quoted id list grow in the same loop, so RingModels[i] refers to
    // the child "v" + i. With models = 2 the list reads "v0","v1".
    std::string m, refs;
    for (int i = 0; i < models; ++i) {
        if (i) m += ",", refs += ",";
        m += R"({"id": "v)" + std::to_string(i) + R"(", "components": [
                {"class": "Outline", "enabled": false, "fields": {"outlineWidth": 0}},
                {"class": "Trail", "enabled": false}]})";
        refs += "\"v" + std::to_string(i) + "\"";
    }
    return R"({"name": "Ring", "components": [
        {"class": "MergeGateController", "fields": {"gateModel": "model", "levelTextObject": "label"}},
        {"class": "RingManager", "fields": {"RingModels": [)" + refs + R"(], "PaintPrefab": "Paint",
                                            "PaintSpawnPoint": "spawn"}},
        {"class": "BoxCollider", "fields": {"size": [1, 1, 0.3]}}],
      "children": [{"id": "model", "children": [)" + m + R"(]},
                   {"id": "label", "components": [{"class": "TextLabel"}]},
                   {"id": "spawn", "transform": {"position": [0, -0.5, 0]}}]})";
}

// The trigger box sits one unit above the blob's origin, so a blob placed at y -1 has its trigger
// centred at y 0.
inline const char* kPaintText = R"({"name": "Paint", "components": [
    {"class": "ClickerPaintManager", "fields": {"ModelParent": "models"}},
    {"class": "BoxCollider", "fields": {"isTrigger": true, "size": [0.3, 0.3, 0.3], "center": [0, 1, 0]}}],
  "children": [{"id": "models", "children": [{"name": "Blob", "components": [{"class": "ParticleSystem"}]}]}]})";

class ClickerTest : public FillTest {
protected:
    // Null until MakeSpline has run.
    ClickerSplineManager* spline = nullptr;
    std::vector<SceneObject*> containers;

    // `count` containers on a closed circle of radius 5 (at z 20); the manager starts on the next frame.
    void MakeSpline(int count = 10) {
        WriteTemplate("Ring", PaintingRingText());
        WriteTemplate("Paint", kPaintText);
        SceneObject& root = world.CreateObject("RingSpline");
        auto& path = root.AddComponent<platform::Spline>();
        std::vector<Vec3> pts;
        for (int i = 0; i < 8; ++i) {
            // Eighths of a full turn: i = 2 gives a quarter turn, the point (0, 5, 20).
            const float a = 6.2831853f * static_cast<float>(i) / 8;
            pts.emplace_back(5 * std::cos(a), 5 * std::sin(a), 20);
        }
        path.SetPoints(pts, true);
        spline = &root.AddComponent<ClickerSplineManager>();
        spline->RingPrefab = db->Load<platform::Template>("Ring");
        SceneObject& holder = world.CreateObject("Containers", &root.transform());
        SceneObject& merge = world.CreateObject("MergePoint");
        // Seven units above the top of the circle, so merging rings have to leave the path to
        // reach it.
        merge.transform().SetPosition(Vec3(0, 12, 20));
        spline->MergePoint = platform::Ref<SceneObject>(&merge);
        for (int i = 0; i < count; ++i) {
            SceneObject& c = world.CreateObject("Container " + std::to_string(i), &holder.transform());
            c.SetTag("Holder");
            auto& f = c.AddComponent<platform::SplineFollower>();
            f.spline = platform::Ref<platform::Spline>(&path);
            c.AddComponent<RingContainerManager>();
            auto& h = c.AddComponent<HolderController>();
            h.holderType = HolderController::HolderType::inGame;
            c.AddComponent<platform::BoxCollider>();
            containers.push_back(&c);
            // Filled in step with `containers`, so index i means the same container in the manager
            // and in the tests.
            spline->RingContainers.emplace_back(&c);
        }
    }
    RingContainerManager& Record(int i) { return *containers[i]->GetComponent<RingContainerManager>(); }
    platform::SplineFollower& Follower(int i) { return *containers[i]->GetComponent<platform::SplineFollower>(); }
    // Null for a container without a ring, which lets a test assert emptiness; Record and Follower
    // have no such check and need a valid index.
    RingManager* RingIn(int i) {
        SceneObject* r = Record(i).CurrentRingObject.Get();
        return r ? r->GetComponent<RingManager>() : nullptr;
    }
};

}  // namespace fill_test
