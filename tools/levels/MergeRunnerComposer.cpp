/*
 * Builds the merge runner levels as JSON: meshes and templates that all levels of this mode share,
 * and one scene per level. SharedFiles makes the first group from constants alone, without a
 * level. Compose first reads the level's look and elements into look_ and elements_, and only then
 * calls Track and Carrier, which read those members. Objects and components refer to each other by
 * id, and to templates and meshes by name, so a string changed in one place must change wherever
 * it is used.
 */
#include "levels/MergeRunnerComposer.h"

#include "levels/TrackPart.h"

namespace levels {
namespace {

// The finish line and its trigger box are written as 8.3 wide, twice this value, so they have to
// follow a change here.
constexpr double kTrackHalfWidth = 4.15;
constexpr const char* kCamera = "mainCamera";
constexpr const char* kCarrier = "carrier";
// The carrier's SplineFollower finds its spline through this id.
constexpr const char* kTrack = "track";

Json Mesh(Json parts) { return {{"class", "Mesh"}, {"fields", {{"parts", std::move(parts)}}}}; }

Json Part(const std::string& shape, V3 position, V3 scale, V4 colour, V3 rotation = {0, 0, 0}) {
    Json p = {{"shape", shape}, {"position", Vec(position)}, {"scale", Vec(scale)}, {"color", Vec(colour)}};
    // The rotation is written only when it is not zero, and a radius only for rounded boxes, which
    // get the same 0.08 whatever their scale.
    if (rotation != V3{0, 0, 0}) p["rotation"] = Vec(rotation);
    if (shape == "RoundedBox") p["radius"] = 0.08;
    return p;
}

// The models are seen turned a quarter round Y on their holder, so what stands side by side runs along z here.
Json BlocksModel(int version) {
    static const V4 colours[6] = {{1.0, 0.62, 0.18, 1}, {1.0, 0.45, 0.2, 1}, {0.95, 0.3, 0.32, 1},
                                  {0.92, 0.26, 0.58, 1}, {0.7, 0.32, 0.9, 1},  {1.0, 0.78, 0.16, 1}};
    // The version indexes the table unchecked, so it must be 0 to 5. A seventh version would need
    // a colour here and a case below, since the default case draws version 5.
    const V4 c = colours[version];
    const V4 gold{1.0, 0.85, 0.25, 1};
    Json parts = Json::array();
    // The cubes share x = 0: y stacks them and z sets them side by side.
    auto cube = [&](double y, double z, double s, V4 col) { parts.push_back(Part("RoundedBox", {0, y, z}, {s, s, s}, col)); };
    switch (version) {
        case 0: cube(0, 0, 0.55, c); break;
        // The centres are 0.44 apart and the cubes 0.42 wide, which leaves a gap of 0.02 between
        // them.
        case 1: cube(-0.12, -0.22, 0.42, c), cube(-0.12, 0.22, 0.42, c); break;
        // The upper cube is centred 0.4 above the lower pair, exactly one cube size, so it rests
        // on them and covers the gap in the middle.
        case 2: cube(-0.2, -0.22, 0.4, c), cube(-0.2, 0.22, 0.4, c), cube(0.2, 0, 0.4, c); break;
        case 3:
            for (double z : {-0.3, 0.0, 0.3}) cube(-0.22, z, 0.3, c);
            cube(0.1, -0.15, 0.3, c), cube(0.1, 0.15, 0.3, c);
            break;
        case 4:
            // Rows of three, two and one, with the top cube in gold. The last version repeats this
            // pyramid in a single colour and adds gold spheres above it.
            for (double z : {-0.3, 0.0, 0.3}) cube(-0.25, z, 0.3, c);
            cube(0.06, -0.15, 0.3, c), cube(0.06, 0.15, 0.3, c), cube(0.36, 0, 0.3, gold);
            break;
        default:
            for (double z : {-0.32, 0.0, 0.32}) cube(-0.26, z, 0.3, c);
            cube(0.05, -0.16, 0.3, c), cube(0.05, 0.16, 0.3, c), cube(0.35, 0, 0.3, c);
            parts.push_back(Part("Sphere", {0, 0.6, 0}, {0.2, 0.2, 0.2}, gold));
            for (double z : {-0.32, 0.32}) parts.push_back(Part("Sphere", {0, 0.42, z}, {0.12, 0.12, 0.12}, gold));
            break;
    }
    return Mesh(parts);
}

Json OrbsModel(int version) {
    static const V4 colours[6] = {{0.3, 0.7, 1.0, 1}, {0.22, 0.55, 1.0, 1}, {0.2, 0.8, 0.85, 1},
                                  {0.25, 0.85, 0.6, 1}, {0.35, 0.45, 1.0, 1}, {0.55, 0.35, 1.0, 1}};
    // As with the blocks, the version must be 0 to 5, and the default case stands for 5.
    const V4 c = colours[version];
    const V4 ring{1.0, 1.0, 1.0, 1}, gold{1.0, 0.85, 0.25, 1};
    Json parts = Json::array();
    auto sphere = [&](V3 p, double s, V4 col) { parts.push_back(Part("Sphere", p, {s, s, s}, col)); };
    // Two cones of equal width make the gem. The lower one is turned half round X so that it
    // points down, and it is flatter, 0.3 against 0.45. Offsets and sizes are all multiplied by s,
    // so the shape keeps its proportions at 1.2 and 1.25.
    auto gem = [&](double s) {
        parts.push_back(Part("Cone", {0, 0.12 * s, 0}, {0.55 * s, 0.45 * s, 0.55 * s}, c));
        parts.push_back(Part("Cone", {0, -0.18 * s, 0}, {0.55 * s, 0.3 * s, 0.55 * s}, c, {180, 0, 0}));
    };
    // A ring around the model with its y scale halved; the rotation tilts it.
    auto band = [&](double y, double s, V3 rot) { parts.push_back(Part("Torus", {0, y, 0}, {s, s * 0.5, s}, ring, rot)); };
    switch (version) {
        case 0: sphere({0, 0, 0}, 0.55, c); break;
        case 1: sphere({0, 0, 0}, 0.5, c), band(0, 0.8, {0, 0, 0}); break;
        case 2: sphere({0, 0, 0}, 0.5, c), band(0, 0.8, {20, 0, 0}), sphere({0, 0.05, 0.42}, 0.16, gold); break;
        case 3: gem(1.2); break;
        case 4: gem(1.2), band(-0.03, 0.85, {0, 0, 0}); break;
        default:
            // Two equal rings tilted 15 degrees in opposite directions, so they cross each other
            // around the gem.
            gem(1.25), band(-0.03, 0.85, {15, 0, 0}), band(-0.03, 0.85, {-15, 0, 0});
            for (double z : {-0.18, 0.0, 0.18}) sphere({0, 0.5, z}, 0.12, gold);
            break;
    }
    return Mesh(parts);
}

// An object template: six version models, then the level text; the outline on the root draws around the shown one.
Json ObjectTemplate(const std::string& name, const std::string& type, const std::string& meshPrefix) {
    Json root = Object("root", name);
    AddComponent(root, "RunnerMergeGateController", {{"objectType", type}, {"outline", "root"}});
    AddComponent(root, "Outline", {{"outlineWidth", 0}, {"outlineColor", Vec(V4{0, 1, 0, 1})}});
    // Ids count from 0 and mesh names from 1: v0 shows "BlocksModel1" and v5 "BlocksModel6", the
    // names under which SharedFiles writes them.
    for (int v = 0; v < 6; ++v) {
        Json m = Object("v" + std::to_string(v), "Version " + std::to_string(v + 1));
        // Only the first version starts visible, in step with the label's initial text "1".
        SetActive(m, v == 0);
        AddComponent(m, "MeshRenderer", {{"mesh", meshPrefix + std::to_string(v + 1)}, {"materials", {"RunnerSkin"}},
                                         {"castShadows", false}});
        AddChild(root, m);
    }
    Json level = Object("level", "Level");
    SetPosition(level, {0, 0.62, 0});
    Json label = Object("label", "Label");
    AddComponent(label, "Canvas", {{"renderMode", "WorldSpace"}, {"faceCamera", true}});
    AddComponent(label, "RectTransform", Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.8, 0.5}, {0, 0}));
    AddComponent(label, "TextLabel", {{"text", "1"}, {"fontSize", 0.42}, {"bold", true}, {"alignment", "MiddleCenter"},
                                      {"color", Vec(V4{1, 1, 1, 1})}, {"outlineWidth", 0.06},
                                      {"outlineColor", Vec(V4{0.08, 0.1, 0.22, 1})}, {"wrapping", false}});
    AddChild(level, label);
    AddChild(root, level);
    return root;
}

// The carrier's ThrowablePoolManager names this template as its ThrowablePrefab. The trigger box
// is larger than the 0.32 ball and longest along z, the direction of the track.
Json ShotTemplate() {
    Json root = Object("root", "MergeShot");
    AddComponent(root, "Throwable");
    AddComponent(root, "BoxCollider", {{"isTrigger", true}, {"size", Vec(V3{0.4, 0.4, 0.6})}});
    AddComponent(root, "MeshRenderer", {{"mesh", "MergeShotMesh"}, {"materials", {"RunnerSkin"}}, {"castShadows", false}});
    return root;
}

// A crate the shots fill: a bar and a count over it.
Json TargetTemplate() {
    Json root = Object("root", "StackTarget");
    SetTag(root, "Stackable");
    // A height of 1.8 centred at 0.9 puts the trigger's bottom on the ground and its top a little
    // above the 1.6 crate.
    AddComponent(root, "BoxCollider", {{"isTrigger", true}, {"size", Vec(V3{1.8, 1.8, 1.4})}, {"center", Vec(V3{0, 0.9, 0})}});
    // The four names are ids of objects built below, so they must match. The count of 5 is the
    // template's own value, which Element overrides with each target's hits.
    AddComponent(root, "StackableController", {{"maxStackCount", 5}, {"sliderParent", "bar"}, {"textParent", "count"},
                                               {"slider", "fill"}, {"text", "number"}});
    Json model = Object("model", "Model");
    AddComponent(model, "MeshRenderer", {{"mesh", "StackTargetMesh"}, {"materials", {"RunnerSkin"}}, {"castShadows", true}});
    AddChild(root, model);
    Json bar = Object("bar", "Bar");
    SetPosition(bar, {0, 2.3, 0});
    AddComponent(bar, "Canvas", {{"renderMode", "WorldSpace"}, {"faceCamera", true}});
    AddComponent(bar, "RectTransform", Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {1.8, 0.32}, {0, 0}));
    AddComponent(bar, "Image", {{"color", Vec(V4{0.1, 0.12, 0.22, 0.85})}});
    Json fill = Object("fill", "Fill");
    // Stretched to the corners of the bar and 0.08 smaller both ways, so the 1.8 by 0.32 bar shows
    // a border of 0.04 around a fill of 1.72 by 0.24.
    AddComponent(fill, "RectTransform", Rect({0, 0}, {1, 1}, {0.5, 0.5}, {-0.08, -0.08}, {0, 0}));
    // Starts empty, in step with the count's initial "0".
    AddComponent(fill, "Image", {{"color", Vec(V4{0.36, 0.9, 0.4, 1})}, {"type", "Filled"}, {"fillMethod", "Horizontal"},
                                 {"fillAmount", 0}});
    AddChild(bar, fill);
    AddChild(root, bar);
    Json count = Object("count", "Count");
    SetPosition(count, {0, 2.85, 0});
    AddComponent(count, "Canvas", {{"renderMode", "WorldSpace"}, {"faceCamera", true}});
    AddComponent(count, "RectTransform", Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {1.6, 0.6}, {0, 0}));
    Json number = Object("number", "Number");
    AddComponent(number, "RectTransform", FullRect());
    AddComponent(number, "TextLabel", {{"text", "0"}, {"fontSize", 0.5}, {"bold", true}, {"alignment", "MiddleCenter"},
                                       {"color", Vec(V4{1, 1, 1, 1})}, {"outlineWidth", 0.06},
                                       {"outlineColor", Vec(V4{0.08, 0.1, 0.22, 1})}, {"wrapping", false}});
    AddChild(count, number);
    AddChild(root, count);
    return root;
}

std::string Text(const Json& j) { return j.dump(2) + "\n"; }

Json BuyButton(const std::string& id, const std::string& name, const std::string& upgrade, const std::string& prefab,
               V4 colour, double x) {
    Json b = Object(id, name);
    // Over the tray's run pad, which stands higher on the screen the taller the screen is.
    AddComponent(b, "RectTransform", Rect({0.5, 0.32}, {0.5, 0.32}, {0.5, 0}, {230, 250}, {x, 0}));
    AddComponent(b, "Image", {{"color", Vec(colour)}, {"raycastTarget", true}, {"sprite", "RoundedPanel"}, {"type", "Sliced"}});
    AddComponent(b, "Button", {{"targetGraphic", id}});
    // The label and icon fields are paths into the face instance added last, for example
    // "buyBlocksFace/price", so that instance must keep the id made of this id plus "Face". The
    // upgrade name must also be in the list that Controller builds.
    AddComponent(b, "AddObjectButtonController", {{"upgradeVar", upgrade},
                                                  {"prefabObject", prefab},
                                                  {"buttonNameLabel", id + "Face/name"},
                                                  {"buttonLevelText", id + "Face/levelText"},
                                                  {"buttonPriceText", id + "Face/price"},
                                                  {"buttonIcon", id + "Face/icon"}});
    AddChild(b, Instance("UpgradeButtonFace", id + "Face", "Face"));
    return b;
}

}  // namespace

// The result is the same on each call, and the caller decides how often it is output. Scenes and
// templates refer to these files by the name without folder and extension.
std::vector<std::pair<std::string, std::string>> MergeRunnerComposer::SharedFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    // File names count from 1, so v = 2 writes "BlocksModel3" and "OrbsModel3", which Carrier also
    // uses for what the player carries.
    for (int v = 0; v < 6; ++v) {
        files.push_back({"assets/merge_runner/BlocksModel" + std::to_string(v + 1) + ".json", Text(BlocksModel(v))});
        files.push_back({"assets/merge_runner/OrbsModel" + std::to_string(v + 1) + ".json", Text(OrbsModel(v))});
    }
    files.push_back({"templates/MergeBlocks.json", Text(ObjectTemplate("MergeBlocks", "ObjectType1", "BlocksModel"))});
    files.push_back({"templates/MergeOrbs.json", Text(ObjectTemplate("MergeOrbs", "ObjectType2", "OrbsModel"))});
    files.push_back({"templates/MergeShot.json", Text(ShotTemplate())});
    files.push_back({"templates/StackTarget.json", Text(TargetTemplate())});
    files.push_back({"assets/merge_runner/MergeShotMesh.json",
                     Text(Mesh(Json::array({Part("Sphere", {0, 0, 0}, {0.32, 0.32, 0.32}, {1.0, 0.9, 0.25, 1})})))});
    // The crate's front face lies at z = -0.6. The lighter panel, 0.04 thick and centred at -0.61,
    // reaches to -0.63, so it stands out by 0.03 on the side the player comes from.
    files.push_back({"assets/merge_runner/StackTargetMesh.json",
                     Text(Mesh(Json::array({Part("RoundedBox", {0, 0.8, 0}, {1.6, 1.6, 1.2}, {0.55, 0.4, 0.95, 1}),
                                            Part("RoundedBox", {0, 0.8, -0.61}, {1.2, 1.2, 0.04}, {0.75, 0.62, 1.0, 1})})))});
    // The slot and the run pad, in their holders' units (the holders stand at 1/100 scale, their objects at 100).
    const double s = kSlotSize * 100;
    // The lighter plate is 14 units smaller, which leaves a rim of 7 on each side. It reaches to z
    // = -1 against 2 for the dark plate, and smaller z is nearer the camera, so it shows in front.
    files.push_back({"assets/merge_runner/MergeSlotMesh.json",
                     Text(Mesh(Json::array({Part("RoundedBox", {0, 0, 6}, {s, s, 8}, {0.2, 0.24, 0.42, 1}),
                                            Part("RoundedBox", {0, 0, 1}, {s - 14, s - 14, 4}, {0.34, 0.4, 0.62, 1})})))});
    // The distance between the first and last slot centres plus half a slot at either end. Tray
    // works out the same width for the pad's collider, so both formulas must change together.
    const double w = kSlotSpacing * (kSlotCount - 1) * 100 + s, h = kRunPadHeight * 100;
    files.push_back({"assets/merge_runner/RunPadMesh.json",
                     Text(Mesh(Json::array({Part("RoundedBox", {0, 0, 6}, {w, h, 8}, {0.16, 0.62, 0.3, 1}),
                                            Part("RoundedBox", {0, 0, 1}, {w - 14, h - 14, 4}, {0.3, 0.82, 0.42, 1})})))});
    // The posts stand at 4.4, outside the track edges at 4.15, and the 9.2 beam reaches 4.6 to
    // each side, just past them.
    files.push_back({"assets/merge_runner/FinishPostMesh.json",
                     Text(Mesh(Json::array({Part("Cylinder", {-4.4, 1.8, 0}, {0.35, 3.6, 0.35}, {1, 1, 1, 1}),
                                            Part("Cylinder", {4.4, 1.8, 0}, {0.35, 3.6, 0.35}, {1, 1, 1, 1}),
                                            Part("RoundedBox", {0, 3.7, 0}, {9.2, 0.7, 0.3}, {0.95, 0.25, 0.35, 1})})))});
    return files;
}

Json MergeRunnerComposer::Compose(DescriptionReader& level) {
    // Starting from the shared look on every call keeps the overrides of an earlier level out of
    // this one.
    look_ = shared_.look;
    const Json& lookJson = level.Raw("look");
    if (!lookJson.is_null()) {
        DescriptionReader r(lookJson, level.PathOf("look"), level.problems());
        if (r.ok()) look_ = FramePart::ReadLook(r, look_);
    }
    const double finishZ = level.Number("finishZ", 160);
    // The problem is only recorded and the scene is still composed, so the remaining checks of
    // this level run too.
    if (finishZ < 20) level.problems().Add(level.PathOf("finishZ"), "the finish stands at least 20 units down the track");
    // A second Compose on the same object would otherwise add its elements to those of the first.
    elements_.clear();
    const Json& list = level.Raw("elements");
    if (!list.is_array()) level.problems().Add(level.PathOf("elements"), "expected a list of track elements");
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
        DescriptionReader e(list[i], level.PathOf("elements") + "/" + std::to_string(i), level.problems());
        if (!e.ok()) continue;
        // The id comes from the place in the list, not from the number of elements kept: the third
        // entry is "e2" even if the second was skipped.
        Json o = Element(e, static_cast<int>(i));
        if (!o.is_null()) elements_.push_back(std::move(o));
    }

    Json objects = Json::array();
    Json sun = Object("sun", "Sun");
    SetTransform(sun, {0, 20, 0}, look_.sunRotation);
    AddComponent(sun, "DirectionalLight", {{"color", Vec(look_.sunColour)}, {"intensity", look_.sunIntensity},
                                           {"skyAmbient", Vec(look_.skyAmbient)}, {"groundAmbient", Vec(look_.groundAmbient)}});
    objects.push_back(sun);
    objects.push_back(FramePart::AudioPool());
    objects.push_back(Controller());
    objects.push_back(Track(finishZ));
    objects.push_back(Carrier());
    Json area = Object("mergeArea", "RunnerMergeArea");
    AddComponent(area, "RunnerMergeAreaController");
    AddComponent(area, "RunnerMergeSoundController", {{"placedSound", "GateDropSound"}, {"chosenSound", "MergeSound"}});
    objects.push_back(area);
    objects.push_back(ScreenCanvas());
    return {{"objects", objects}};
}

Json MergeRunnerComposer::Element(DescriptionReader& e, int index) {
    static const std::vector<std::string> kinds = {"money", "obstacle", "gate", "target"};
    const std::string kind = e.Choice("kind", kinds, "money");
    const std::string id = "e" + std::to_string(index);
    const double z = e.RequiredNumber("z"), x = e.Number("x", 0);
    // Both limits are allowed. The check comes before the kinds part ways, so it holds for each of
    // them; for a coin row it tests only the row's x.
    if (x < -3.2 || x > 3.2) e.problems().Add(e.PathOf("x"), "off the track (x runs from -3.2 to 3.2)");
    if (kind == "money") {
        const double amount = e.Number("amount", 5), spacing = e.Number("spacing", 2.2);
        const int count = e.Int("count", 1);
        return TrackPart::CoinRow(id, z, x, amount, spacing, count);
    }
    if (kind == "obstacle") {
        Json o = Instance("Obstacle", id);
        // The width scales x alone, so an obstacle of width 2 is twice as wide but no taller or
        // deeper.
        SetTransform(o, {x, 0, z}, {0, 0, 0}, {e.Number("width", 1), 1, 1});
        return o;
    }
    if (kind == "gate") {
        Json gate = Instance("Gate", id);
        SetTransform(gate, {x, 0, z}, {0, 0, 0}, {e.Number("width", 0.5), 1, 1});
        // The instance keeps the template's other fields; only the buff type, amount and maximum
        // are set here.
        OverrideFields(gate, ".", "NormalGateController",
                       {{"currentGateBuffType", "Power"}, {"BuffAmount", e.Number("amount", 1)},
                        {"maxBuffAmount", e.Number("max", 30)}});
        return gate;
    }
    // Target has no test of its own and takes any kind not handled above, so a new kind in the
    // list needs its branch before this point.
    Json target = Instance("StackTarget", id);
    SetPosition(target, {x, 0, z});
    const double hits = e.Number("hits", 5);
    if (hits < 1) e.problems().Add(e.PathOf("hits"), "a target takes at least one hit");
    // The "." addresses the root of the instance, where TargetTemplate puts its
    // StackableController.
    OverrideFields(target, ".", "StackableController", {{"maxStackCount", hits}});
    return target;
}

Json MergeRunnerComposer::Track(double finishZ) const {
    Json track = Object(kTrack, "Track");
    // The path goes on for 12 units behind the finish, so the carrier still has spline ahead of it
    // when it crosses the line.
    AddComponent(track, "Spline", {{"points", Json::array({Vec(V3{0, 0, 0}), Vec(V3{0, 0, finishZ + 12})})}, {"closed", false}});
    // A one-unit mesh scaled to this length and centred at mid runs from z = -10 to finishZ + 30.
    // With the default finish at 160 the length is 200 and mid is 90, so the ground covers -10 to
    // 190.
    const double length = finishZ + 40, mid = length / 2 - 10;
    Json ground = Object("ground", "Ground");
    SetTransform(ground, {0, -0.1, mid}, {0, 0, 0}, {1, 1, length});
    AddComponent(ground, "MeshRenderer", {{"mesh", "TrackMesh"}, {"materials", {"ArtTrackSurface"}}});
    AddChild(track, ground);
    Json grass = Object("grass", "Grass");
    // Lies 0.1 below the ground's position and is much wider, so it shows on both sides without
    // sharing a height with the track surface.
    SetTransform(grass, {0, -0.2, mid}, {0, 0, 0}, {80, 0.1, length});
    AddComponent(grass, "MeshRenderer", {{"mesh", "ArtCube"}, {"materials", {look_.grass}}});
    AddChild(track, grass);
    // The step of 2 gives just two passes, -1 for the left edge and 1 for the right.
    for (int side = -1; side <= 1; side += 2) {
        Json edge = Object(side < 0 ? "edgeL" : "edgeR", side < 0 ? "EdgeLeft" : "EdgeRight");
        SetTransform(edge, {kTrackHalfWidth * side, 0.05, mid}, {0, 0, 0}, {1, 1, length});
        AddComponent(edge, "MeshRenderer", {{"mesh", "EdgeMesh"}, {"materials", {"TrackEdge"}}});
        AddChild(track, edge);
    }
    // The track stands untransformed at the origin, so an element's x and z from the description
    // are also its place in the scene.
    for (const Json& e : elements_) AddChild(track, e);
    // The finish: a line across the track under an arch; crossing it wins the level.
    Json finish = Object("finish", "Finish");
    SetTag(finish, "LevelEnd");
    SetPosition(finish, {0, 0, finishZ});
    // As wide as the track between its edges and standing on the ground, so a player on the track
    // can't pass beside it.
    AddComponent(finish, "BoxCollider", {{"isTrigger", true}, {"size", Vec(V3{8.3, 3, 0.6})}, {"center", Vec(V3{0, 1.5, 0})}});
    Json line = Object("finishLine", "Line");
    SetTransform(line, {0, 0.02, 0}, {0, 0, 0}, {8.3, 0.04, 1.4});
    AddComponent(line, "MeshRenderer", {{"mesh", "ArtCube"}, {"materials", {"ArtStartLine"}}});
    AddChild(finish, line);
    Json arch = Object("finishArch", "Arch");
    AddComponent(arch, "MeshRenderer", {{"mesh", "FinishPostMesh"}, {"materials", {"RunnerSkin"}}, {"castShadows", true}});
    AddChild(finish, arch);
    AddChild(track, finish);
    return track;
}

Json MergeRunnerComposer::Carrier() const {
    Json carrier = Object(kCarrier, "Carrier");
    // Following is on but the speed is 0, so the carrier waits at the start until something raises
    // the speed. Player and camera are its children and move with it.
    AddComponent(carrier, "SplineFollower", {{"spline", kTrack}, {"follow", true}, {"followSpeed", 0}, {"applyRotation", true}});
    Json player = Object("player", "Player");
    SetTag(player, "Player");
    SetPosition(player, {0, 0, 0});
    AddComponent(player, "BoxCollider", {{"isTrigger", true}, {"size", Vec(V3{0.9, 2, 0.8})}, {"center", Vec(V3{0, 1, 0})}});
    // The skins are listed blocks first, then orbs, the same order as ObjectType1 and ObjectType2
    // in the templates. Both skin ids and the shooter id name children added below.
    AddComponent(player, "MergeRunnerPlayerController",
                 {{"playerSpeed", "MergeRunnerSpeed"}, {"platformLimits", "MergeRunnerLimits"},
                  {"typeSkins", {"skinBlocks", "skinOrbs"}}, {"shooter", "shooter"}});
    Json body = Object("body", "Body");
    AddComponent(body, "MeshRenderer", {{"mesh", "RunnerBodyMesh"}, {"materials", {"RunnerSkin"}}, {"castShadows", true}});
    AddChild(player, body);
    // What the character carries on its back shows the type chosen for the run.
    const std::pair<const char*, const char*> skins[] = {{"skinBlocks", "BlocksModel3"}, {"skinOrbs", "OrbsModel3"}};
    for (const auto& [id, mesh] : skins) {
        // The id is a plain character pointer, so one side is made a std::string to compare the
        // text; comparing two pointers would compare addresses.
        Json skin = Object(id, id == std::string("skinBlocks") ? "BlocksSkin" : "OrbsSkin");
        SetTransform(skin, {0, 2.55, -0.1}, {0, 90, 0}, {0.9, 0.9, 0.9});
        // Both skins start hidden, so the player carries nothing until one of them is switched on.
        SetActive(skin, false);
        AddComponent(skin, "MeshRenderer", {{"mesh", mesh}, {"materials", {"RunnerSkin"}}, {"castShadows", true}});
        AddChild(player, skin);
    }
    Json shooter = Object("shooter", "Shooter");
    SetPosition(shooter, {0, 1.1, 0.6});
    AddComponent(shooter, "ThrowablePoolManager", {{"ThrowablePrefab", "MergeShot"}});
    // Starts with shooting off. The pool that supplies the shots sits on the same object.
    AddComponent(shooter, "Shooter", {{"fireRate", 8}, {"range", 16}, {"power", 1}, {"throwableSpeed", 26},
                                      {"fireRateLimits", "ShotFireRate"}, {"canShoot", false}});
    AddChild(player, shooter);
    AddChild(carrier, player);

    Json cam = Object(kCamera, "Main Camera");
    SetTag(cam, "MainCamera");
    // Placed behind and above the carrier's origin and tilted down. Its parent is the carrier, not
    // the player, so a sideways move of the player alone leaves the view still.
    SetTransform(cam, {0, kCameraHeight, -kCameraBack}, {kCameraPitch, 0, 0});
    AddComponent(cam, "Camera", {{"fieldOfView", 60}, {"nearClipPlane", 0.3}, {"farClipPlane", 300},
                                 {"backgroundColor", Vec(look_.sky)}, {"referenceAspect", 1080.0 / 1920.0}});
    AddChild(cam, Tray());
    AddChild(carrier, cam);
    return carrier;
}

Json MergeRunnerComposer::Tray() const {
    // Rides with the camera in the lower part of the view, as far above its bottom on a tall phone as on a 9:16
    // screen: the slots, and the run pad right above them so that a drag up from any slot reaches it without
    // crossing another slot.
    Json tray = Object("tray", "MergeTray");
    // The slots and the pad are placed at this same depth, so the anchor and their z must stay
    // equal.
    AddComponent(tray, "ViewBottomAnchor", {{"depth", kTrayDepth}});
    for (int i = 0; i < kSlotCount; ++i) {
        // Centres the row on x = 0. Five slots would get the factors -2 to 2 and four -1.5 to 1.5;
        // dividing by 2.0 rather than 2 keeps that half step for even counts.
        const double x = (i - (kSlotCount - 1) / 2.0) * kSlotSpacing;
        Json slot = Object("slot" + std::to_string(i), "MergeSlot " + std::to_string(i + 1));
        SetTag(slot, "Holder");
        // At scale 0.01 the holder's inner units are hundredths, which is why the collider's size
        // is multiplied by 100: the product is kSlotSize again.
        SetTransform(slot, {x, kSlotY, kTrayDepth}, {0, 0, 0}, {0.01, 0.01, 0.01});
        AddComponent(slot, "BoxCollider", {{"size", Vec(V3{kSlotSize * 100, kSlotSize * 100, 10})}});
        AddComponent(slot, "MeshRenderer", {{"mesh", "MergeSlotMesh"}, {"materials", {"RunnerSkin"}}, {"castShadows", false}});
        // In the holder's units the position means 0.1 up and 0.3 towards the camera, in front of
        // the slot's plates. The gate scale of 100 cancels the holder's 0.01, so a held object
        // shows at its own size.
        AddComponent(slot, "RunnerHolderController",
                     {{"holderType", "mergeArea"}, {"localPosition", Vec(V3{0, 10, -30})}, {"gateScale", 100}});
        AddChild(tray, slot);
    }
    // Half a slot above the slot centres plus half the pad's height, so the pad's lower edge meets
    // the slots' upper edge with no gap.
    const double padY = kSlotY + kSlotSize / 2 + kRunPadHeight / 2;
    const double padWidth = kSlotSpacing * (kSlotCount - 1) + kSlotSize;
    Json pad = Object("runPad", "RunHolder");
    SetTag(pad, "Holder");
    SetTransform(pad, {0, padY, kTrayDepth}, {0, 0, 0}, {0.01, 0.01, 0.01});
    AddComponent(pad, "BoxCollider", {{"size", Vec(V3{padWidth * 100, kRunPadHeight * 100, 10})}});
    AddComponent(pad, "MeshRenderer", {{"mesh", "RunPadMesh"}, {"materials", {"RunnerSkin"}}, {"castShadows", false}});
    // The pad has the same tag and controller as the slots; the holder type is what tells a run
    // placement from a merge placement.
    AddComponent(pad, "RunnerHolderController", {{"holderType", "inGame"}, {"gateScale", 100}});
    Json label = Object("runPadLabel", "Label");
    // Moved towards the camera, clear of the pad mesh, whose front reaches only to z = -1.
    SetPosition(label, {0, 0, -12});
    AddComponent(label, "Canvas", {{"renderMode", "WorldSpace"}});
    AddComponent(label, "RectTransform", Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {padWidth * 100, 80}, {0, 0}));
    AddComponent(label, "TextLabel", {{"text", "DROP HERE TO RUN WITH IT"}, {"fontSize", 27}, {"bold", true},
                                      {"alignment", "MiddleCenter"}, {"color", Vec(V4{1, 1, 1, 1})}, {"outlineWidth", 5},
                                      {"outlineColor", Vec(V4{0.06, 0.3, 0.12, 1})}, {"wrapping", false}});
    AddChild(pad, label);
    AddChild(tray, pad);
    return tray;
}

Json MergeRunnerComposer::Controller() const {
    Json upgrades = Json::array();
    for (const std::string& u : shared_.upgrades) upgrades.push_back(u);
    // The two names are those the buy buttons pass as upgradeVar. They follow the shared upgrades,
    // whose order is kept.
    upgrades.push_back("AddBlocks");
    upgrades.push_back("AddOrbs");
    return FramePart::GameController("RunnerGameController", upgrades, true,
                                     {{"collectableSound", "CollectableSound"}, {"obstacleSound", "ObstacleSound"}});
}

Json MergeRunnerComposer::ScreenCanvas() const {
    // The list holds ids of panels added below, so they must match. The "buy" group is not in it.
    Json canvas = FramePart::Canvas({"start", "play", "completed", "over", "pause", "settings"});
    Json safe = FramePart::SafeArea();
    AddChild(safe, FramePart::StartPanel());
    AddChild(safe, Instance("GamePlayPanel", "play"));
    // Above the tray, beside each other; they stay through the run, where the area is used.
    Json buy = Object("buy", "BuyButtons");
    AddComponent(buy, "RectTransform", FullRect());
    // With a width of 230 the buttons cover 290 to 520 units on either side of the middle, which
    // leaves 580 free between them.
    AddChild(buy, BuyButton("buyBlocks", "BuyBlocksButton", "AddBlocks", "MergeBlocks", {1.0, 0.55, 0.2, 1}, -405));
    AddChild(buy, BuyButton("buyOrbs", "BuyOrbsButton", "AddOrbs", "MergeOrbs", {0.25, 0.55, 1.0, 1}, 405));
    AddChild(safe, buy);
    AddChild(safe, FramePart::CompletedPanel());
    AddChild(safe, Instance("GameOverPanel", "over"));
    AddChild(safe, Instance("PausePanel", "pause"));
    AddChild(safe, Instance("SettingsPanel", "settings"));
    // The developer tuning page, as in every level; this mode has no upgrade panel to hide under it.
    FramePart::AddDeveloperPage(safe);
    AddChild(canvas, safe);
    return canvas;
}

}  // namespace levels
