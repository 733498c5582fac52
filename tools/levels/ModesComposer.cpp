/*
 * Builds the menu scene in one pass from a JSON list: a camera, an audio pool object, and a canvas
 * whose safe area holds the heading and the column of mode buttons. Values are read through
 * DescriptionReader, and bad input goes to the shared problem list while building continues, so a
 * document comes back even when problems were added. AddChild and push_back store copies here, so
 * an object must be complete before it is attached; that is why the canvas goes in last.
 */
#include "levels/ModesComposer.h"

#include <algorithm>

namespace levels {
namespace {

const V4 kOutline{0.08, 0.09, 0.14, 1};

// Auto-sizing may shrink the text to half the given size: the heading's 110 can go down to 55.
// Sizes from 80 up get the thicker outline.
Json Text(const std::string& text, double size, const std::string& alignment, V4 colour) {
    return {{"text", text},
            {"fontSize", size},
            {"color", Vec(colour)},
            {"alignment", alignment},
            {"bold", true},
            {"wrapping", false},
            {"autoSize", true},
            {"fontSizeMin", size / 2},
            {"fontSizeMax", size},
            {"outlineWidth", size >= 80 ? 7 : 5},
            {"outlineColor", Vec(kOutline)}};
}

}  // namespace

Json ModesComposer::Compose(const Json& list, const std::vector<std::string>& scenes, V4 sky, Problems& problems) {
    DescriptionReader r(list, "/modes", problems);
    std::string title = r.Text("title", "MODES");
    const Json& entries = r.Raw("entries");
    // A bad list is reported but does not stop the build; the loop below tests is_array again and
    // then adds no buttons.
    if (!entries.is_array() || entries.empty()) problems.Add("/modes/entries", "expected a list of modes");

    Json objects = Json::array();
    Json cam = Object("mainCamera", "Main Camera");
    SetTag(cam, "MainCamera");
    AddComponent(cam, "Camera", {{"backgroundColor", Vec(sky)}});
    objects.push_back(cam);
    // The pool the button clicks play on, when the game starts on this screen.
    Json pool = Object("audio", "AudioController");
    AddComponent(pool, "AudioController", {{"audioSourcePrefab", "PooledAudioSource"}});
    objects.push_back(pool);

    Json canvas = Object("canvas", "Canvas");
    AddComponent(canvas, "Canvas", {{"referenceResolution", Vec(V2{1080, 1920})}, {"scaleMode", "Expand"}});
    AddComponent(canvas, "RectTransform");
    // A click and a punch for every button of the scene.
    AddComponent(canvas, "ButtonFeedbackController", {{"clickSound", "ButtonClickSound"}});
    Json safe = Object("safeArea", "SafeArea");
    AddComponent(safe, "RectTransform", FullRect());
    AddComponent(safe, "SafeAreaFitter");
    Json heading = Object("title", "Title");
    AddComponent(heading, "RectTransform", Rect({0.5, 1}, {0.5, 1}, {0.5, 1}, {900, 170}, {0, -90}));
    AddComponent(heading, "TextLabel", Text(title, 110, "MiddleCenter", {1, 1, 1, 1}));
    AddChild(safe, heading);

    Json modes = Object("modes", "Modes");
    // Stretched over the safe area but 300 shorter and moved down 150, so the bottom edges still
    // meet and the top 300 stay free for the heading, which takes 90 to 260 from the top.
    AddComponent(modes, "RectTransform", Rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, -300}, {0, -150}));
    for (size_t i = 0; entries.is_array() && i < entries.size(); ++i) {
        DescriptionReader e(entries[i], "/modes/entries/" + std::to_string(i), problems);
        if (!e.ok()) continue;
        std::string name = e.RequiredText("title");
        std::string line = e.Text("line", "");
        std::string scene = e.Text("scene", "");  // none: the current level
        V4 colour = e.Colour("colour", {0.22, 0.78, 0.36, 1});
        // An empty scene is a valid choice and skips the check. An unknown name is reported, yet
        // its button is still built.
        if (!scene.empty() && std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
            problems.Add(e.PathOf("scene"), "\"" + scene + "\" is not a scene of the build list");
        // The id and the height below both come from the list index, so a skipped entry leaves a
        // gap: the third one is mode2 at -580 whether or not the second was usable.
        std::string id = "mode" + std::to_string(i);
        Json entry = Instance("ModeEntry", id, name);
        OverrideFields(entry, ".", "RectTransform", {{"anchoredPosition", Vec(V2{0, -static_cast<double>(i) * 290})}});
        OverrideFields(entry, ".", "Image", {{"color", Vec(colour)}});
        // Without a scene, levelText gets the path of the entry's own badge, such as mode0/level;
        // with a scene it is null.
        OverrideFields(entry, ".", "ModeButtonController",
                       {{"sceneName", scene}, {"levelText", scene.empty() ? Json(id + "/level") : Json()}});
        OverrideFields(entry, "title", "TextLabel", {{"text", name}});
        OverrideFields(entry, "line", "TextLabel", {{"text", line}});
        if (scene.empty()) {
            // The level badge takes the right of the title row.
            OverrideActive(entry, "level", true);
            OverrideFields(entry, "title", "RectTransform",
                           {{"sizeDelta", Vec(V2{-400, 120})}, {"anchoredPosition", Vec(V2{-160, -22})}});
        }
        AddChild(modes, entry);
    }
    AddChild(safe, modes);
    AddChild(canvas, safe);
    objects.push_back(canvas);
    return {{"objects", objects}};
}

}  // namespace levels
