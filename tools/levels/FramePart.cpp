#include "levels/FramePart.h"

namespace levels {

FrameLook FramePart::ReadLook(DescriptionReader& r, FrameLook base) {
    FrameLook l = base;
    l.sky = r.Colour("sky", l.sky);
    l.sunColour = r.Colour("sun", l.sunColour);
    l.sunIntensity = r.Number("sunIntensity", l.sunIntensity);
    l.skyAmbient = r.Colour("skyAmbient", l.skyAmbient);
    l.groundAmbient = r.Colour("groundAmbient", l.groundAmbient);
    l.cameraPitch = r.Number("cameraPitch", l.cameraPitch);
    l.grass = r.Text("grass", l.grass);
    return l;
}

std::vector<Json> FramePart::Objects() const {
    return {Cameras(), RunnerCamera(), Sun(), AudioPool(), Controller(), ScreenCanvas()};
}

Json FramePart::Cameras() const {
    Json cam = Object(FrameIds::camera, "Main Camera");
    SetTag(cam, "MainCamera");
    SetTransform(cam, {0, 7.6, -7}, {look_.cameraPitch, 0, 0});
    AddComponent(cam, "Camera",
                 {{"fieldOfView", 60}, {"nearClipPlane", 0.3}, {"farClipPlane", 400}, {"backgroundColor", Vec(look_.sky)},
                  {"blendTime", 0}, {"referenceAspect", 1080.0 / 1920.0}});
    return cam;
}

Json FramePart::RunnerCamera() const {
    // The runner moves it between the track and the merge area and makes it follow the runner on the track.
    Json v = Object(FrameIds::runnerCamera, "RunnerCamera");
    SetTransform(v, {0, 7.6, -7}, {look_.cameraPitch, 0, 0});
    // A little behind the track point the runner flies the camera to, so the runner stands in the lower third; the
    // damping glides over the difference.
    AddComponent(v, "VirtualCamera", {{"priority", 10}, {"followOffset", Vec(V3{0, 7.6, -7})}, {"followDamping", 0.12}});
    return v;
}

Json FramePart::Sun() const {
    Json sun = Object("sun", "Sun");
    SetTransform(sun, {0, 20, 0}, look_.sunRotation);
    AddComponent(sun, "DirectionalLight",
                 {{"color", Vec(look_.sunColour)},
                  {"intensity", look_.sunIntensity},
                  {"skyAmbient", Vec(look_.skyAmbient)},
                  {"groundAmbient", Vec(look_.groundAmbient)}});
    return sun;
}

Json FramePart::Controller() const {
    Json upgrades = Json::array();
    for (const std::string& u : upgrades_) upgrades.push_back(u);
    return GameController("MergeGateGameController", upgrades, true,
                          {{"gateSelectSound", "GateSelectSound"},
                           {"gateDropSound", "GateDropSound"},
                           {"addRingSound", "AddRingSound"},
                           {"mergeSound", "MergeSound"},
                           {"liquidSound", "LiquidSound"},
                           {"gateRefusedSound", "GateRefusedSound"},
                           {"fillingLiquidSound", "FillingLiquidSound"},
                           {"spraySound", "SpraySound"},
                           {"levelEndSound", "LevelEndSound"},
                           {"tripleGateSoundSound", "TripleGateSound"}});
}

Json FramePart::GameController(const std::string& component, Json upgrades, bool passLevel, const Json& extra) {
    Json game = Object(FrameIds::game, "GameController");
    Json fields = {{"Upgrades", std::move(upgrades)},
                   {"sessionCurrency", "SessionCurrency"},
                   {"totalCurrency", "StartingWallet"},
                   {"audioSource", "gameAudio"},
                   {"source", "gameSource"},
                   {"passLevel", passLevel},
                   {"collectableImagePrefab", "CollectableIcon"},
                   {"moneyCollectSelection", "onGameObject"}};
    for (const auto& [key, value] : extra.items()) fields[key] = value;
    AddComponent(game, component, fields);
    Json audio = Object("gameAudio", "AudioSource");
    AddComponent(audio, "AudioSource");
    AddChild(game, audio);
    Json source = Object("gameSource", "Source");
    AddComponent(source, "AudioSource");
    AddChild(game, source);
    return game;
}

Json FramePart::Canvas(Json panels) {
    Json canvas = Object(FrameIds::canvas, "Canvas");
    // The whole 1080 x 1920 layout fits every screen; taller or wider ones give the panels more room.
    AddComponent(canvas, "Canvas", {{"referenceResolution", Vec(V2{1080, 1920})}, {"scaleMode", "Expand"}});
    AddComponent(canvas, "RectTransform");
    // A click and a punch for every button of the scene.
    AddComponent(canvas, "ButtonFeedbackController", {{"clickSound", "ButtonClickSound"}});
    AddComponent(canvas, "PanelManager", {{"_panels", std::move(panels)}});
    return canvas;
}

Json FramePart::SafeArea() {
    Json safe = Object("safeArea", "SafeArea");
    AddComponent(safe, "RectTransform", FullRect());
    AddComponent(safe, "SafeAreaFitter");
    return safe;
}

Json FramePart::StartPanel() {
    Json start = Instance("StartPanel", "start");
    OverrideFields(start, ".", "StartPanel", {{"variableManager", FrameIds::developerPage}});
    return start;
}

Json FramePart::CompletedPanel() {
    Json completed = Instance("LevelCompletedPanel", "completed");
    OverrideFields(completed, ".", "LevelCompletedPanel",
                   {{"progressSliderImages", {"ArtRewardStar", "ArtRewardBucket", "ArtRewardCrown", "ArtRewardTrophy"}}});
    return completed;
}

void FramePart::AddDeveloperPage(Json& safe, const std::string& upgradePanel) {
    Json page = Instance("DeveloperPage", FrameIds::developerPage);
    Json fields = Json::object();
    if (!upgradePanel.empty()) fields["upgradePanel"] = upgradePanel;
    fields["setVaraible"] = FrameIds::developerEditor;
    OverrideFields(page, ".", "VariableManager", fields);
    AddChild(safe, page);
    AddChild(safe, Instance("DeveloperEditor", FrameIds::developerEditor));
}

Json FramePart::RingsButton() {
    // On the track before a run: back to the fill scene to merge and place rings.
    Json b = Object(FrameIds::ringsButton, "RingsButton");
    AddComponent(b, "RectTransform", Rect({0, 0}, {0, 0}, {0, 0}, {300, 170}, {40, 800}));
    AddComponent(b, "Image", {{"color", Vec(V4{0.55, 0.35, 0.95, 1})}, {"raycastTarget", true}, {"sprite", "RoundedPanel"},
                              {"type", "Sliced"}});
    AddComponent(b, "Button",
                 {{"targetGraphic", FrameIds::ringsButton},
                  {"onClick", Json::array({{{"target", FrameIds::ringsButton},
                                            {"component", "UpgradeRingsButtonController"},
                                            {"method", "OnUpgradeButtonClicked"}}})}});
    AddComponent(b, "UpgradeRingsButtonController", {{"upgradeButton", FrameIds::ringsButton}});
    Json label = Object("ringsButtonLabel", "Label");
    AddComponent(label, "RectTransform", Rect({0, 0}, {1, 1}, {0.5, 0.5}, {-20, -20}, {0, 0}));
    AddComponent(label, "TextLabel",
                 {{"text", "RINGS"},
                  {"fontSize", 72},
                  {"color", Vec(V4{1, 1, 1, 1})},
                  {"alignment", "MiddleCenter"},
                  {"bold", true},
                  {"wrapping", false},
                  {"autoSize", true},
                  {"fontSizeMin", 36},
                  {"fontSizeMax", 72},
                  {"outlineWidth", 6},
                  {"outlineColor", Vec(V4{0.08, 0.09, 0.14, 1})}});
    AddChild(b, label);
    return b;
}

Json FramePart::PlayButton() {
    // One graphic, so that switching the image off hides all of it; hidden until the merge-area view asks for it.
    Json b = Object(FrameIds::play, "PlayButton");
    // Beside the top of the ring track, under the HUD's level bar: no ring passes under it.
    AddComponent(b, "RectTransform", Rect({1, 0.5}, {1, 0.5}, {1, 0.5}, {170, 170}, {-24, 410}));
    AddComponent(b, "Image", {{"color", Vec(V4{1, 1, 1, 1})}, {"raycastTarget", true}, {"sprite", "PlayBadge"}});
    b["components"].back()["enabled"] = false;
    AddComponent(b, "Button",
                 {{"targetGraphic", FrameIds::play},
                  {"onClick", Json::array({{{"target", FrameIds::play}, {"component", "PlayButtonController"},
                                            {"method", "OnPlayButtonClicked"}}})}});
    b["components"].back()["enabled"] = false;
    AddComponent(b, "PlayButtonController");
    return b;
}

Json FramePart::AudioPool() {
    // The pool of one-shot sources survives scene loads; the first level's copy stays, later ones remove themselves.
    Json pool = Object("audio", "AudioController");
    AddComponent(pool, "AudioController", {{"audioSourcePrefab", "PooledAudioSource"}});
    return pool;
}

Json FramePart::ScreenCanvas() const {
    Json canvas = Canvas({"start", "play", "completed", "over", "pause", "settings", FrameIds::upgrades, "recording"});
    Json safe = SafeArea();
    // Drawing order is hierarchy order, and a tap goes to the topmost element under it: what belongs to the game
    // (its panels, the HUD, the fill scene's buttons, the tutorial's hints) comes first, and the panels shown over
    // the game (level end, pause, settings) after it, so that their backdrops cover it and take every tap.
    AddChild(safe, StartPanel());
    AddChild(safe, Instance("GamePlayPanel", "play"));
    AddChild(safe, Instance("LevelUpgradePanel", FrameIds::upgrades));
    if (!hud_.is_null()) AddChild(safe, hud_);
    AddChild(safe, RingsButton());
    AddChild(safe, PlayButton());
    // The runner shows it on the first level with a fill scene (tutorial step 1).
    Json tutorial = Instance("TutorialPanel", FrameIds::tutorial);
    SetActive(tutorial, false);
    OverrideFields(tutorial, ".", "TutorialPanel",
                   {{"addRingButton", std::string(FrameIds::upgrades) + "/addRing"},
                    {"upgradeSpeedButton", std::string(FrameIds::upgrades) + "/speed"},
                    {"playButton", FrameIds::play},
                    {"brush", "brush"}});
    AddChild(safe, tutorial);
    AddChild(safe, CompletedPanel());
    AddChild(safe, Instance("GameOverPanel", "over"));
    AddChild(safe, Instance("PausePanel", "pause"));
    AddChild(safe, Instance("SettingsPanel", "settings"));
    AddChild(safe, Instance("RecordingPanel", "recording"));
    // The developer tuning page, over everything; the start panel's DEV button opens it when the developer tools are
    // on. Its list names the tuning assets in the page's template.
    AddDeveloperPage(safe, FrameIds::upgrades);
    AddChild(canvas, safe);
    return canvas;
}

}  // namespace levels
