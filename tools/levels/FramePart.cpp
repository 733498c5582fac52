#include "levels/FramePart.h"

namespace levels {

FrameLook FramePart::ReadLook(DescriptionReader& r, FrameLook base) {
    FrameLook l = base;
    l.sky = r.Colour("sky", l.sky);
    l.sunColour = r.Colour("sun", l.sunColour);
    l.sunIntensity = r.Number("sunIntensity", l.sunIntensity);
    l.skyAmbient = r.Colour("skyAmbient", l.skyAmbient);
    l.groundAmbient = r.Colour("groundAmbient", l.groundAmbient);
    return l;
}

std::vector<Json> FramePart::Objects() const {
    return {Cameras(), RunnerCamera(), Sun(), AudioPool(), Controller(), ScreenCanvas()};
}

Json FramePart::Cameras() const {
    Json cam = Object(FrameIds::camera, "Main Camera");
    SetTag(cam, "MainCamera");
    SetTransform(cam, {0, 7.6, -4}, {28, 0, 0});
    AddComponent(cam, "Camera",
                 {{"fieldOfView", 60}, {"nearClipPlane", 0.3}, {"farClipPlane", 400}, {"backgroundColor", Vec(look_.sky)},
                  {"blendTime", 0}});
    return cam;
}

Json FramePart::RunnerCamera() const {
    // The runner moves it between the track and the merge area and makes it follow the runner on the track.
    Json v = Object(FrameIds::runnerCamera, "RunnerCamera");
    SetTransform(v, {0, 7.6, -4}, {28, 0, 0});
    AddComponent(v, "VirtualCamera", {{"priority", 10}, {"followOffset", Vec(V3{0, 7.6, -4})}});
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
    Json game = Object(FrameIds::game, "GameController");
    Json upgrades = Json::array();
    for (const std::string& u : upgrades_) upgrades.push_back(u);
    AddComponent(game, "MergeGateGameController",
                 {{"Upgrades", upgrades},
                  {"sessionCurrency", "SessionCurrency"},
                  {"totalCurrency", "StartingWallet"},
                  {"audioSource", "gameAudio"},
                  {"source", "gameSource"},
                  {"passLevel", true},
                  {"collectableImagePrefab", "CollectableIcon"},
                  {"moneyCollectSelection", "onUI"},
                  {"gateSelectSound", "GateSelectSound"},
                  {"gateDropSound", "GateDropSound"},
                  {"addRingSound", "AddRingSound"},
                  {"mergeSound", "MergeSound"},
                  {"liquidSound", "LiquidSound"},
                  {"fillingLiquidSound", "FillingLiquidSound"},
                  {"spraySound", "SpraySound"},
                  {"levelEndSound", "LevelEndSound"},
                  {"tripleGateSoundSound", "TripleGateSound"}});
    Json audio = Object("gameAudio", "AudioSource");
    AddComponent(audio, "AudioSource");
    AddChild(game, audio);
    Json source = Object("gameSource", "Source");
    AddComponent(source, "AudioSource");
    AddChild(game, source);
    return game;
}

Json FramePart::AudioPool() {
    // The pool of one-shot sources survives scene loads; the first level's copy stays, later ones remove themselves.
    Json pool = Object("audio", "AudioController");
    AddComponent(pool, "AudioController", {{"audioSourcePrefab", "PooledAudioSource"}});
    return pool;
}

Json FramePart::ScreenCanvas() const {
    Json canvas = Object(FrameIds::canvas, "Canvas");
    AddComponent(canvas, "Canvas", {{"referenceResolution", Vec(V2{1080, 1920})}, {"matchWidthOrHeight", 0.5}});
    AddComponent(canvas, "RectTransform");
    AddComponent(canvas, "PanelManager",
                 {{"_panels", {"start", "play", "completed", "over", "pause", "settings", FrameIds::upgrades,
                               "recording"}}});
    Json safe = Object("safeArea", "SafeArea");
    AddComponent(safe, "RectTransform", FullRect());
    AddComponent(safe, "SafeAreaFitter");
    AddChild(safe, Instance("StartPanel", "start"));
    AddChild(safe, Instance("GamePlayPanel", "play"));
    AddChild(safe, Instance("UpgradePanel", FrameIds::upgrades));
    AddChild(safe, Instance("LevelCompletedPanel", "completed"));
    AddChild(safe, Instance("GameOverPanel", "over"));
    AddChild(safe, Instance("PausePanel", "pause"));
    AddChild(safe, Instance("SettingsPanel", "settings"));
    AddChild(safe, Instance("RecordingPanel", "recording"));
    AddChild(canvas, safe);
    return canvas;
}

}  // namespace levels
