#include "levels/ArcadeIdleComposer.h"

#include <set>

namespace levels {
namespace {

// Each collect zone's pad and ring colours by resource; an unknown resource gets the wood look.
struct ZoneLook {
    std::string pad;
    V4 ring;
};
ZoneLook LookOf(const std::string& resource) {
    if (resource == "IdleStone") return {"IdlePadStone", {0.78, 0.86, 1.0, 1}};
    if (resource == "IdleCrystal") return {"IdlePadCrystal", {0.55, 0.8, 1.0, 1}};
    return {"IdlePadWood", {1.0, 0.85, 0.45, 1}};
}

constexpr double kPadSize = 2.5;
constexpr double kItemStep = 0.28;
const V4 kWhite{1, 1, 1, 1};
const V4 kInk{0.08, 0.09, 0.14, 1};

Json Mesh(const std::string& id, const std::string& name, const std::string& mesh, const std::string& material,
          V3 position, V3 rotation = {0, 0, 0}, V3 scale = {1, 1, 1}) {
    Json o = Object(id, name);
    SetTransform(o, position, rotation, scale);
    AddComponent(o, "MeshRenderer", {{"mesh", mesh}, {"materials", {material}}, {"castShadows", true}});
    return o;
}

// A label in the world: lying on the ground (flat) or facing the camera.
// `pivot` places the text around its position (0.5, 0.5: centred on it).
Json Label(const std::string& id, const std::string& name, const std::string& text, V3 position, double fontSize,
           V4 colour, bool flat, V2 size = {6, 1.2}, V2 pivot = {0.5, 0.5}) {
    Json o = Object(id, name);
    SetTransform(o, position, flat ? V3{90, 0, 0} : V3{0, 0, 0});
    AddComponent(o, "Canvas", {{"renderMode", "WorldSpace"}, {"faceCamera", !flat}});
    AddComponent(o, "RectTransform", Rect({0.5, 0.5}, {0.5, 0.5}, pivot, size, {0, 0}));
    AddComponent(o, "TextLabel",
                 {{"text", text},
                  {"fontSize", fontSize},
                  {"bold", true},
                  {"wrapping", false},
                  {"alignment", "MiddleCenter"},
                  {"color", Vec(colour)},
                  {"outlineWidth", fontSize * 0.14},
                  {"outlineColor", Vec(kInk)}});
    return o;
}

// The pad, its faint full ring and the ring that counts down on top of it.
void AddPad(Json& zone, const std::string& id, V3 centre, const std::string& padMaterial, V4 ringColour) {
    AddChild(zone, Mesh(id + "Pad", "Pad", "IdlePadMesh", padMaterial, {centre[0], 0.02, centre[2]}));
    Json base = Object(id + "RingBase", "RingBase");
    SetTransform(base, {centre[0], 0.05, centre[2]}, {90, 0, 0});
    AddComponent(base, "SpriteRenderer",
                 {{"sprite", "IdleRingTexture"}, {"color", Vec(V4{1, 1, 1, 0.3})}, {"size", Vec(V2{2.3, 2.3})}});
    AddChild(zone, base);
    Json ring = Object(id + "Ring", "Ring");
    SetTransform(ring, {centre[0], 0.06, centre[2]}, {90, 0, 0});
    AddComponent(ring, "SpriteRenderer",
                 {{"sprite", "IdleRingTexture"}, {"materials", {"IdleZoneRing"}}, {"color", Vec(ringColour)},
                  {"size", Vec(V2{2.3, 2.3})}});
    AddChild(zone, ring);
}

V3 Ground(const std::vector<double>& xz, V3 fallback) {
    return xz.size() == 2 ? V3{xz[0], 0, xz[1]} : fallback;
}

}  // namespace

Json ArcadeIdleComposer::Compose(DescriptionReader& level, const std::vector<std::string>& upgrades,
                                 const FrameLook& base) {
    Problems& problems = level.problems();
    FrameLook look = base;
    const Json& lookJson = level.Raw("look");
    if (!lookJson.is_null()) {
        DescriptionReader r(lookJson, level.PathOf("look"), problems);
        if (r.ok()) look = FramePart::ReadLook(r, look);
    }
    std::vector<double> field = level.Numbers("field");
    if (field.size() != 2 || field[0] < 4 || field[1] < 4) {
        problems.Add(level.PathOf("field"), "expected [width, depth], each at least 4");
        field = {10, 12};
    }
    const double halfW = field[0] / 2, depth = field[1];
    std::vector<double> playerAt = level.Numbers("player");
    if (playerAt.size() != 2) problems.Add(level.PathOf("player"), "expected [x, z]");
    const int carry = level.Int("carry", 6);
    if (carry < 1) problems.Add(level.PathOf("carry"), "the player carries at least 1 item");
    double collectTime = 0.15, creationTime = 0.6, fillSpeed = 720;
    {
        DescriptionReader times(level.Raw("times"), level.PathOf("times"), problems);
        if (times.ok()) {
            collectTime = times.Number("resourceCollectTime", collectTime);
            creationTime = times.Number("resourceCreationTime", creationTime);
            fillSpeed = times.Number("zoneFillSpeed", fillSpeed);
        }
        if (collectTime < 0) problems.Add(times.PathOf("resourceCollectTime"), "a transfer takes 0 s or more");
        if (creationTime <= 0) problems.Add(times.PathOf("resourceCreationTime"), "more than 0 s between items");
        if (fillSpeed <= 0) problems.Add(times.PathOf("zoneFillSpeed"), "a ring fills at more than 0 per second");
    }

    Json objects = Json::array();
    // Looking down the field from in front of it, so the buildings stand at the top of the screen and the
    // player walks up to them.
    std::vector<double> camAt = level.Numbers("camera");
    if (!camAt.empty() && camAt.size() != 3) problems.Add(level.PathOf("camera"), "expected [height, back, pitch]");
    const double camHeight = camAt.size() == 3 ? camAt[0] : 15, camBack = camAt.size() == 3 ? camAt[1] : 7,
                 camPitch = camAt.size() == 3 ? camAt[2] : 58;
    Json cam = Object("mainCamera", "Main Camera");
    SetTag(cam, "MainCamera");
    SetTransform(cam, {0, camHeight, -camBack}, {camPitch, 0, 0});
    AddComponent(cam, "Camera",
                 {{"fieldOfView", 60},
                  {"nearClipPlane", 0.3},
                  {"farClipPlane", 120},
                  {"backgroundColor", Vec(look.sky)},
                  {"referenceAspect", 1080.0 / 1920.0}});
    objects.push_back(cam);

    Json sun = Object("sun", "Sun");
    SetTransform(sun, {0, 20, 0}, look.sunRotation);
    AddComponent(sun, "DirectionalLight",
                 {{"color", Vec(look.sunColour)},
                  {"intensity", look.sunIntensity},
                  {"skyAmbient", Vec(look.skyAmbient)},
                  {"groundAmbient", Vec(look.groundAmbient)}});
    objects.push_back(sun);

    objects.push_back(FramePart::AudioPool());

    // The ground, and a fence the player cannot walk through.
    objects.push_back(Mesh("ground", "Ground", "ArtCube", look.grass, {0, -0.1, depth / 2}, {0, 0, 0},
                           {field[0] + 30, 0.2, depth + 30}));
    Json fence = Object("fence", "Fence");
    struct Side {
        V3 at, size;
    };
    const double t = 0.3, h = 0.45;
    for (const Side& s : {Side{{-halfW - t / 2, h / 2, depth / 2}, {t, h, depth + 2 * t}},
                          Side{{halfW + t / 2, h / 2, depth / 2}, {t, h, depth + 2 * t}},
                          Side{{0, h / 2, -t / 2}, {field[0], h, t}},
                          Side{{0, h / 2, depth + t / 2}, {field[0], h, t}}}) {
        const std::string id = "fence" + std::to_string(fence.value("children", Json::array()).size());
        Json side = Mesh(id, "Side", "IdleFenceMesh", "IdleFence", s.at, {0, 0, 0}, s.size);
        AddComponent(side, "BoxCollider", {{"size", Vec(V3{1, 1, 1})}});
        AddChild(fence, side);
    }
    objects.push_back(fence);

    std::string firstResource;  // the first collect zone's, which the hint arrow leads to
    // Collect zones: the pad on the zone's origin, the stack just behind it, the resource's name in front.
    std::set<std::string> resources;
    const Json& collect = level.Raw("collect");
    if (!collect.is_array() || collect.size() < 1) problems.Add(level.PathOf("collect"), "expected a list of collect zones");
    for (size_t i = 0; collect.is_array() && i < collect.size(); ++i) {
        DescriptionReader z(collect[i], level.PathOf("collect") + "/" + std::to_string(i), problems);
        if (!z.ok()) continue;
        const std::string resource = z.RequiredText("resource");
        resources.insert(resource);
        if (firstResource.empty()) firstResource = resource;
        const std::string title = z.Text("title", resource);
        const V3 at = Ground(z.Numbers("at"), {0, 0, 2});
        const int capacity = z.Int("capacity", 6);
        if (capacity < 1) problems.Add(z.PathOf("capacity"), "a zone holds at least 1 item");
        const std::string id = "collect" + std::to_string(i);
        const ZoneLook zl = LookOf(resource);
        Json zone = Object(id, title + "Zone");
        SetTag(zone, "Zone");
        SetPosition(zone, at);
        AddComponent(zone, "BoxCollider", {{"isTrigger", true}, {"center", Vec(V3{0, 1, 0})}, {"size", Vec(V3{2.2, 2, 2.2})}});
        AddComponent(zone, "CollectZoneController",
                     {{"zoneSpriteRenderer", id + "Ring"},
                      {"createdResorucesParent", id + "Stack"},
                      {"maxText", id + "Max"},
                      {"resourceData", resource},
                      {"initialPosition", Vec(V3{0, 0, 0})},
                      {"totalCapacity", capacity},
                      {"resourceTextField", id + "Label"}});
        AddPad(zone, id, {0, 0, 0}, zl.pad, zl.ring);
        Json stack = Object(id + "Stack", "Stack");
        SetPosition(stack, {0, 0.05, kPadSize / 2 + 0.45});
        AddChild(zone, stack);
        // Over the pad rather than over the stack, where it would hide the buildings' needs behind it.
        Json max = Label(id + "Max", "Full", "MAX", {0, 0.6, 0}, 0.6, {1, 0.35, 0.3, 1}, false, {2.5, 0.8});
        SetActive(max, false);
        AddChild(zone, max);
        AddChild(zone, Label(id + "Label", "Name", title, {0, 0.08, -kPadSize / 2 - 0.45}, 0.6, kWhite, true));
        objects.push_back(zone);
    }

    // Buildings: the zone's origin at the front edge of its pad, its needs laid on the ground in front of it (one
    // per metre, from -1), and the building behind the pad with the delivered pile at its corner.
    Json targets = Json::array();
    std::string firstBuilding;  // the first that needs the first zone's resource
    const Json& buildings = level.Raw("buildings");
    if (!buildings.is_array() || buildings.size() < 1) problems.Add(level.PathOf("buildings"), "expected a list of buildings");
    for (size_t i = 0; buildings.is_array() && i < buildings.size(); ++i) {
        DescriptionReader b(buildings[i], level.PathOf("buildings") + "/" + std::to_string(i), problems);
        if (!b.ok()) continue;
        const std::string title = b.Text("title", "Building");
        const std::string mesh = b.Text("mesh", "IdleHouseMesh");
        const V3 at = Ground(b.Numbers("at"), {0, 0, 8});
        const std::string id = "building" + std::to_string(i);
        Json needs = Json::array();
        const Json& needList = b.Raw("needs");
        if (!needList.is_array() || needList.empty()) problems.Add(b.PathOf("needs"), "expected a list of needs");
        for (size_t n = 0; needList.is_array() && n < needList.size(); ++n) {
            DescriptionReader e(needList[n], b.PathOf("needs") + "/" + std::to_string(n), problems);
            if (!e.ok()) continue;
            const std::string resource = e.RequiredText("resource");
            const int need = e.Int("need", 1);
            if (need < 1) problems.Add(e.PathOf("need"), "a building needs at least 1 of what it lists");
            if (!resources.count(resource))
                problems.Add(e.PathOf("resource"), "no collect zone of this level makes \"" + resource + "\"");
            needs.push_back({{"resource", resource}, {"need", need}});
            if (resource == firstResource && firstBuilding.empty()) firstBuilding = "building" + std::to_string(i);
        }
        const double padZ = 0.25 + kPadSize / 2;
        const double houseZ = padZ + kPadSize / 2 + 1.2;
        Json zone = Object(id, title);
        SetTag(zone, "Zone");
        SetPosition(zone, at);
        AddComponent(zone, "BoxCollider", {{"isTrigger", true}, {"center", Vec(V3{0, 1, padZ})}, {"size", Vec(V3{2.2, 2, 2.2})}});
        AddComponent(zone, "GenerateZoneController",
                     {{"zoneSpriteRenderer", id + "Ring"},
                      {"creationZoneTarget", id + "Pile"},
                      {"creationZoneTextField", id + "Need"},
                      {"neededResources", needs},
                      {"initialPosition", Vec(V3{0, 0, 0})}});
        AddPad(zone, id, {0, 0, padZ}, "IdlePadBuilding", {1.0, 0.95, 0.6, 1});
        Json house = Mesh(id + "House", "House", mesh, "ArtProps", {0, 0, houseZ});
        AddComponent(house, "BoxCollider", {{"center", Vec(V3{0, 1, 0})}, {"size", Vec(V3{2.3, 2, 1.8})}});
        AddChild(zone, house);
        Json pile = Object(id + "Pile", "Pile");
        SetPosition(pile, {1.75, 0.04, padZ + 0.4});
        AddChild(zone, pile);
        // The label every need label is cloned from; a tenth of a unit per canvas unit, so the clones' size 6
        // reads as 0.6 of a metre.
        Json need = Label(id + "Need", "Need", "", {0, 0.08, -1}, 6, kWhite, true, {3, 4});
        SetScale(need, {0.1, 0.1, 0.1});
        SetActive(need, false);
        AddChild(zone, need);
        targets.push_back(id);
        objects.push_back(zone);
    }

    // The player, with its carry point on its back and the full label above it.
    Json player = Object("player", "Player");
    SetPosition(player, Ground(playerAt, {0, 0, 1}));
    AddComponent(player, "Rigidbody", {{"useGravity", false}, {"mass", 1}});
    AddComponent(player, "CapsuleCollider", {{"center", Vec(V3{0, 0.8, 0})}, {"radius", 0.4}, {"height", 1.6}});
    AddComponent(player, "IdlePlayerController",
                 {{"playerSpeed", "IdlePlayerSpeed"},
                  {"collectedResourceTarget", "playerCarry"},
                  {"maxResourceCapacity", carry},
                  {"maxText", "playerMax"}});
    AddChild(player, Mesh("playerBody", "Body", "IdlePlayerMesh", "ArtProps", {0, 0, 0}, {0, 0, 0}, {1.25, 1.25, 1.25}));
    Json carryPoint = Object("playerCarry", "Carry");
    SetPosition(carryPoint, {0, 0.75, -0.7});
    AddChild(player, carryPoint);
    // The label's point is behind and above the player, which this camera sees below its feet: the text is drawn
    // two of its heights above that point, over the player's head.
    Json max = Label("playerMax", "Full", "MAX", {0, 2.5, -2}, 0.6, {1, 0.35, 0.3, 1}, false, {2.5, 0.8}, {0.5, -1.6});
    AddComponent(max, "MaxTextController");
    SetActive(max, false);
    AddChild(player, max);
    objects.push_back(player);
    // A first-time player's only instruction, under the feet at the start.
    objects.push_back(Label("hint", "Hint", level.Text("hint", "DRAG TO WALK"),
                            {Ground(playerAt, {0, 0, 1})[0], 0.06, Ground(playerAt, {0, 0, 1})[2] - 1.3}, 0.5,
                            {1, 1, 1, 0.9}, true));

    // An arrow over the first zone, then over the building that needs its resource: the loop, shown once.
    if (!firstBuilding.empty()) {
        Json hint = Object("hintArrow", "HintArrow");
        // Its tip turned towards the camera looking down on the yard, so that it is seen from the side and reads as
        // an arrow pointing down the screen at the pad.
        SetTransform(hint, {0, 0, 0}, {60, 0, 0}, {1.3, 1.3, 1.3});
        AddComponent(hint, "MeshRenderer", {{"mesh", "IdleArrowMesh"}, {"materials", {"ArtProps"}}, {"castShadows", true}});
        AddComponent(hint, "IdleHintController",
                     {{"player", "player"}, {"firstZone", "collect0"}, {"firstBuilding", firstBuilding}});
        objects.push_back(hint);
    }

    Json list = Json::array();
    for (const std::string& u : upgrades) list.push_back(u);
    objects.push_back(FramePart::GameController("ArcadeIdleGameController", list, true,
                                                {{"buildingTargets", targets},
                                                 {"resourceCollectTime", Round(collectTime)},
                                                 {"resourceCreationTime", Round(creationTime)},
                                                 {"zoneFillSpeed", Round(fillSpeed)},
                                                 {"collectAudio", "IdleCollectSound"},
                                                 {"dropAudio", "IdleDropSound"}}));

    Json canvas = FramePart::Canvas({"start", "play", "completed", "pause", "settings"});
    Json safe = FramePart::SafeArea();
    AddChild(safe, FramePart::StartPanel());
    AddChild(safe, Instance("GamePlayPanel", "play"));
    AddChild(safe, FramePart::CompletedPanel());
    AddChild(safe, Instance("PausePanel", "pause"));
    AddChild(safe, Instance("SettingsPanel", "settings"));
    // The developer tuning page, as in every level; this mode has no upgrade panel to hide under it.
    FramePart::AddDeveloperPage(safe);
    AddChild(canvas, safe);
    objects.push_back(canvas);
    return {{"objects", objects}};
}

}  // namespace levels
