/*
 * Builds the ball clicker scene as one JSON value holding an "objects" array. Compose reads its
 * settings through a DescriptionReader, then makes the camera, sun, slots, stage, audio pool,
 * controller and canvas in turn. Each object is completed before it is pushed, because push_back
 * stores a copy that later edits would not reach. A bad setting is added to problems without
 * stopping the build, so a scene comes back even then.
 */
#include "levels/BallClickerComposer.h"

namespace levels {
namespace {

Json Box(const std::string& id, const std::string& mesh, const std::string& material, V3 position, V3 scale) {
    Json o = Object(id);
    SetTransform(o, position, {0, 0, 0}, scale);
    AddComponent(o, "MeshRenderer", {{"mesh", mesh}, {"materials", {material}}});
    return o;
}

}  // namespace

Json BallClickerComposer::Compose(const Json& description, const std::vector<std::string>& upgrades,
                                  const FrameLook& look, Problems& problems) {
    // Only gameSpeed and sky are read. The reader lives until Compose returns, and its destructor
    // then reports any other key as unknown.
    DescriptionReader r(description, "/ballClicker", problems);
    double gameSpeed = r.Number("gameSpeed", 0.9);
    if (gameSpeed <= 0) problems.Add("/ballClicker/gameSpeed", "a hop takes more than 0 seconds");
    // Changes the camera background alone; the sun and ambient colours below still come from look.
    V4 sky = r.Colour("sky", look.sky);

    Json objects = Json::array();
    // The row of slots spans x -2.0..2.5 at y 0.5 and the balls hop 2 above it; the merge point is at (0, 1.5, -3).
    // On phones taller than 9:16 the view widens upward and downward, so the row keeps its width.
    Json cam = Object("mainCamera", "Main Camera");
    SetTag(cam, "MainCamera");
    // x 0.25 is the middle of the slot row: (-2.0 + 2.5) / 2.
    SetTransform(cam, {0.25, 2.2, -8.8}, {5, 0, 0});
    AddComponent(cam, "Camera",
                 {{"fieldOfView", 60},
                  {"nearClipPlane", 0.3},
                  {"farClipPlane", 100},
                  {"backgroundColor", Vec(sky)},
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

    // The centre height 0.12 is half of the 0.24 thickness, so a unit cube centred on its origin
    // rests on y 0 and ends at 0.24, just below the pads at 0.25.
    Json stage = Box("stage", "ArtCube", "BallStage", {0, 0.12, 0.4}, {6.4, 0.24, 2.4});
    stage["name"] = "Stage";
    for (int i = 0; i < 10; ++i) {
        // The slots in the order they are taken: -2.0 first, 2.5 last.
        const double x = -2.0 + 0.5 * static_cast<double>(i);
        Json pad = Object("slot" + std::to_string(i), "Slot");
        SetTransform(pad, {x, 0.25, 0}, {0, 0, 0});
        AddComponent(pad, "MeshRenderer", {{"mesh", "BallSlotMesh"}, {"materials", {"BallSlot"}}});
        objects.push_back(pad);
    }
    objects.push_back(stage);

    objects.push_back(FramePart::AudioPool());

    Json list = Json::array();
    for (const std::string& u : upgrades) list.push_back(u);
    list.push_back("AddBall");
    list.push_back("MergeBall");
    // The clicker only spends: it never completes a level.
    objects.push_back(FramePart::GameController(
        "MergeClickerGameController", list, false,
        {{"ballPrefab", "Ball"}, {"gameSpeed", Round(gameSpeed)}, {"screenPressedSound", "ScreenPressedSound"}}));

    // The Instance calls below use the same four names, so a rename has to be made in both places.
    Json canvas = FramePart::Canvas({"play", "pause", "settings", "upgrades"});
    Json safe = FramePart::SafeArea();
    AddChild(safe, Instance("ClickerGamePlayPanel", "play"));
    AddChild(safe, Instance("BallUpgradePanel", "upgrades"));
    AddChild(safe, Instance("PausePanel", "pause"));
    AddChild(safe, Instance("SettingsPanel", "settings"));
    AddChild(canvas, safe);
    objects.push_back(canvas);
    return {{"objects", objects}};
}

}  // namespace levels
