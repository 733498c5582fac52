#include "levels/FillPart.h"

#include <cmath>
#include <numbers>

namespace levels {
namespace {

// The fill scene's camera point in its own units.
constexpr V3 kLocalCamera{0, 1.6, -28};

std::string Numbered(const std::string& stem, int i) { return stem + " " + std::to_string(i + 1); }

}  // namespace

Json FillPart::Rig(const std::string& id, const std::string& name, V3 local) const {
    const double a = pitch_ * std::numbers::pi / 180.0;
    V3 d{local[0] - kLocalCamera[0], local[1] - kLocalCamera[1], local[2] - kLocalCamera[2]};
    // Turning about x by the pitch: forward goes down, up leans forward (the engine's Euler x).
    V3 turned{d[0], d[1] * std::cos(a) - d[2] * std::sin(a), d[1] * std::sin(a) + d[2] * std::cos(a)};
    Json root = Object(id, name);
    SetTransform(root, {kMergeCamera[0] + turned[0], kMergeCamera[1] + turned[1], kMergeCamera[2] + turned[2]},
                 {pitch_, 0, 0});
    return root;
}

std::vector<Json> FillPart::Objects() const {
    return {Backdrop(), Spline(), MergePoint(), Brush(), Conveyor(), MergeArea()};
}

Json FillPart::Backdrop() const {
    // A soft wall behind the fill scene, so the rings and cans stand out from the ground far below.
    // Wide and tall enough for the widest view of the tallest phone.
    Json wall = Rig("fillBackdrop", "Backdrop", {0, 2, 3});
    SetScale(wall, {80, 80, 0.2});
    AddComponent(wall, "MeshRenderer", {{"mesh", "ArtCube"}, {"materials", {"ArtFillBackdrop"}}});
    return wall;
}

Json FillPart::Spline() const {
    Json spline = Rig(FillIds::spline, "RingSpline", {0, 5, 0});
    Json points = Json::array();
    const int n = 16;
    for (int i = 0; i < n; ++i) {
        // An ellipse from the bottom, counter-clockwise as seen by the camera.
        double t = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / n;
        points.push_back(Vec(V3{5.0 * std::cos(t), 3.8 * std::sin(t), 0}));
    }
    AddComponent(spline, "Spline", {{"points", points}, {"closed", true}});
    Json containers = Json::array();
    for (int i = 0; i < layout_.containers; ++i) containers.push_back("container" + std::to_string(i));
    AddComponent(spline, "ClickerSplineManager",
                 {{"RingContainers", containers},
                  {"TapAndHoldGameObject", "tapHint"},
                  {"AddRingButton", nullptr},
                  {"RingPrefab", "Ring"},
                  {"MergePoint", "mergePoint"},
                  {"GhostGates", Json::array()},
                  {"MergeCanvas", nullptr}});
    AddComponent(spline, "ClickerDataManager");

    Json holder = Object("containers", "Containers");
    for (int i = 0; i < layout_.containers; ++i) {
        Json c = Instance("RingContainer", "container" + std::to_string(i), Numbered("Ring Container", i));
        OverrideFields(c, ".", "SplineFollower", {{"spline", FillIds::spline}});
        AddChild(holder, c);
    }
    AddChild(spline, holder);

    // Shown three seconds into the fill scene, over the middle of the ring.
    Json hint = Object("tapHint", "TapAndHold");
    SetPosition(hint, {0, 0, -1});
    SetActive(hint, false);
    Json text = Object("tapHintText", "Hint");
    SetActive(text, false);
    AddComponent(text, "Canvas", {{"renderMode", "WorldSpace"}, {"faceCamera", true}});
    AddComponent(text, "RectTransform", Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {6, 1}, {0, 0}));
    AddComponent(text, "TextLabel",
                 {{"text", "TAP TO SPEED UP"},
                  {"fontSize", 0.7},
                  {"bold", true},
                  {"alignment", "MiddleCenter"},
                  {"color", Vec(V4{1, 1, 1, 1})},
                  {"outlineWidth", 0.1},
                  {"outlineColor", Vec(V4{0.1, 0.1, 0.3, 1})}});
    AddChild(hint, text);
    AddChild(spline, hint);
    return spline;
}

Json FillPart::MergePoint() const {
    Json point = Rig("mergePoint", "MergePoint", {0, 5, -0.5});
    Json burst = Object("mergeBurst", "Burst");
    AddComponent(burst, "ParticleSystem",
                 {{"looping", false},
                  {"playOnAwake", false},
                  {"emissionRate", 0},
                  {"bursts", Json::array({{{"time", 0}, {"count", 40}}})},
                  {"startSpeed", 4},
                  {"startSize", 0.2},
                  {"startColor", Vec(V4{1, 0.9, 0.3, 1})},
                  {"startLifetime", 0.7},
                  {"shape", "Sphere"},
                  {"randomSeed", 23}});
    AddChild(point, burst);
    return point;
}

Json FillPart::Brush() const {
    Json rig = Rig("brushRig", "BrushRig", {0, 1, 0});
    AddChild(rig, Instance("Brush", FillIds::brush));
    return rig;
}

Json FillPart::Conveyor() const {
    Json conveyor = Rig(FillIds::conveyor, "Conveyor", {0, -2.4, 0});
    SetTag(conveyor, "SprayCan");
    AddComponent(conveyor, "ClickerSprayCanManager", {{"bandRenderer", {"band"}}});
    AddComponent(conveyor, "BoxCollider", {{"isTrigger", false}, {"size", Vec(V3{2.4, 0.6, 2.4})}, {"center", Vec(V3{0, 1.3, 0})}});
    Json cans = Object("cans", "Cans");
    SetScale(cans, {0.5, 0.5, 0.5});
    for (int i = 0; i < layout_.conveyorCans; ++i) {
        Json can = Instance("FillSprayCan", "fillCan" + std::to_string(i), Numbered("Fill Can", i));
        SetPosition(can, {16.0 - 4.0 * i, 0, 0});
        AddChild(cans, can);
    }
    AddChild(conveyor, cans);
    // The cans stand on the band: its top at the cans' feet (their base reaches 0.4 below a can's origin, at the
    // cans' scale of 3.4 x 0.5).
    Json band = Object("band", "Band");
    SetPosition(band, {0, -0.4 * 3.4 * 0.5 - 0.15, 0});
    AddComponent(band, "MeshRenderer", {{"mesh", "BandMesh"}, {"materials", {"BandMaterial"}}});
    AddChild(conveyor, band);
    return conveyor;
}

Json FillPart::MergeArea() const {
    // The controller's first child is what the runner shows and hides with the merge-area view: the slots, and the
    // screen canvas with the tap area over the ring.
    Json area = Object(FillIds::mergeArea, "MergeArea");
    AddComponent(area, "MergeAreaController", {{"objectPrefab", "Ring"}});
    Json view = Object("mergeView", "MergeAreaView");
    SetActive(view, false);
    Json slots = Rig("slots", "Slots", {0, -4.9, 0});
    double spacing = 2.8, first = -spacing * (layout_.slots - 1) / 2;
    for (int i = 0; i < layout_.slots; ++i) {
        Json slot = Instance("MergeSlot", "slot" + std::to_string(i), Numbered("Merge Slot", i));
        SetPosition(slot, {first + spacing * i, 0, 0});
        AddChild(slots, slot);
    }
    AddChild(view, slots);
    AddChild(view, TapCanvas());
    AddChild(area, view);
    return area;
}

Json FillPart::TapCanvas() const {
    Json canvas = Object("fillCanvas", "FillCanvas");
    AddComponent(canvas, "Canvas",
                 {{"referenceResolution", Vec(V2{1080, 1920})}, {"matchWidthOrHeight", 0.5}, {"sortOrder", -1}});
    AddComponent(canvas, "RectTransform");
    // Over the ring spline: a tap speeds the rings up for a moment.
    Json tap = Object(FillIds::tapArea, "TapArea");
    AddComponent(tap, "RectTransform", Rect({0, 0.5}, {1, 0.5}, {0.5, 0.5}, {-260, 760}, {-110, 300}));
    AddComponent(tap, "Image", {{"color", Vec(V4{1, 1, 1, 0})}, {"raycastTarget", true}});
    AddComponent(tap, "EventTrigger",
                 {{"triggers",
                   Json::array({{{"eventID", "PointerDown"},
                                 {"calls", Json::array({{{"target", FillIds::spline},
                                                         {"component", "ClickerSplineManager"},
                                                         {"method", "ClickerIncreaseRingSpeeds"}}})}}})}});
    AddChild(canvas, tap);
    return canvas;
}

}  // namespace levels
