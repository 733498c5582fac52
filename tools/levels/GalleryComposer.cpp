/*
 * Composes a gallery scene that shows scene templates and loose meshes side by side on a grid,
 * each with a caption. Compose first checks the names in the description against the content,
 * sending bad entries to the problem list and leaving them out, while scene templates the list
 * lacks only produce a note. The number of accepted names then fixes the grid's width and depth,
 * from which the camera path, the floor and the item positions are derived. Templates fill the
 * first cells and meshes follow in the same numbering.
 */
#include "levels/GalleryComposer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace levels {
namespace {

// Only the root's own components count: a scene template with a RectTransform further down, such
// as on a world-space label, still passes as a scene template.
bool IsUiTemplate(const Json& t) {
    if (!t.contains("components") || !t["components"].is_array()) return false;
    for (const Json& c : t["components"])
        if (c.is_object() && c.value("class", "") == "RectTransform") return true;
    return false;
}

// The 420 x 80 canvas is scaled by 0.01, so a caption covers 4.2 x 0.8 scene units, about one cell
// at the default spacing of 4. The text object's id is derived from `id`, so `id` must be unique
// in the scene.
Json Label(const std::string& id, const std::string& text, V3 position) {
    Json canvas = Object(id, "Label");
    SetTransform(canvas, position, {0, 0, 0}, {0.01, 0.01, 0.01});
    AddComponent(canvas, "Canvas", {{"renderMode", "WorldSpace"}, {"faceCamera", true}});
    AddComponent(canvas, "RectTransform", Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {420, 80}, {0, 0}));
    Json label = Object(id + "Text", "Text");
    AddComponent(label, "RectTransform", FullRect());
    AddComponent(label, "TextLabel",
                 {{"text", text},
                  {"fontSize", 48},
                  {"color", Vec(V4{1, 1, 1, 1})},
                  {"alignment", "MiddleCenter"},
                  {"bold", true},
                  {"autoSize", true},
                  {"fontSizeMin", 20},
                  {"fontSizeMax", 48},
                  {"outlineWidth", 4},
                  {"outlineColor", Vec(V4{0.08, 0.09, 0.14, 1})}});
    AddChild(canvas, label);
    return canvas;
}

}  // namespace

Json GalleryComposer::Compose(const Json& list, Problems& problems) {
    // The reader reports unread keys when it is destroyed, so every supported key has to be read
    // before this function returns, including "speed" further down.
    DescriptionReader r(list, "/gallery", problems);
    // At least one column, because the row count and the cell positions divide by it.
    int columns = std::max(1, r.Int("columns", 6));
    double spacing = r.Number("spacing", 4);
    std::vector<std::string> names;
    const Json& templates = r.Raw("templates");
    if (!templates.is_array()) problems.Add("/gallery/templates", "expected a list of template names");
    for (size_t i = 0; templates.is_array() && i < templates.size(); ++i) {
        std::string path = "/gallery/templates/" + std::to_string(i);
        if (!templates[i].is_string()) {
            problems.Add(path, "not a template name");
            continue;
        }
        std::string name = templates[i].get<std::string>();
        std::optional<std::string> text = content_.Template(name);
        if (!text) {
            problems.Add(path, "no template named \"" + name + "\"");
            continue;
        }
        // With exceptions off, text that doesn't parse comes back as a discarded value instead of
        // throwing.
        Json t = Json::parse(*text, nullptr, false);
        if (t.is_discarded() || IsUiTemplate(t)) {
            problems.Add(path, "\"" + name + "\" is a UI template; the gallery shows scene templates");
            continue;
        }
        names.push_back(name);
    }
    // Templates made since the list was last edited.
    std::set<std::string> listed(names.begin(), names.end());
    for (const std::string& n : content_.TemplateNames()) {
        if (listed.count(n)) continue;
        std::optional<std::string> text = content_.Template(n);
        // Absent text becomes null and broken text a discarded value; neither is an object, so the
        // check below drops both before value() is called.
        Json t = text ? Json::parse(*text, nullptr, false) : Json();
        if (t.is_object() && !IsUiTemplate(t) && t.value("name", "") != "PooledAudioSource")
            notes_.push_back("gallery: the template \"" + n + "\" is not in the gallery list");
    }

    // Meshes of the scenery and other pictures that are not templates.
    std::vector<std::string> meshes;
    // Unlike the templates, a missing mesh list is accepted and simply adds nothing.
    const Json& meshList = r.Raw("meshes");
    for (size_t i = 0; meshList.is_array() && i < meshList.size(); ++i) {
        if (meshList[i].is_string() && content_.Asset(meshList[i].get<std::string>())) meshes.push_back(meshList[i].get<std::string>());
        else problems.Add("/gallery/meshes/" + std::to_string(i), "not the name of a mesh asset");
    }

    const size_t count = names.size() + meshes.size();
    // Rounds up: 13 items in 6 columns give 18 / 6 = 3 rows, so at spacing 4 the grid is 20 wide
    // and 8 deep. With no items rows is 0, and the max keeps the depth from going negative.
    int rows = static_cast<int>((count + columns - 1) / columns);
    double width = (columns - 1) * spacing, depth = std::max(0, rows - 1) * spacing;
    Json objects = Json::array();

    // The camera rides slowly over the rows, a row every few seconds, and starts again at the end.
    Json cam = Object("mainCamera", "Main Camera");
    SetTag(cam, "MainCamera");
    SetTransform(cam, {width / 2, 11, -14}, {36, 0, 0});
    AddComponent(cam, "Camera", {{"fieldOfView", 60}, {"farClipPlane", 300}, {"backgroundColor", Vec(V4{0.86, 0.93, 0.99, 1})}});
    objects.push_back(cam);
    Json tour = Object("tour", "Tour");
    // The path runs along the grid's centre line and overshoots by 2 at both ends, so its points
    // stay 4 apart even when a single row makes the depth 0.
    AddComponent(tour, "Spline", {{"points", Json::array({Vec(V3{width / 2, 0, -2}), Vec(V3{width / 2, 0, depth + 2})})}, {"closed", true}});
    objects.push_back(tour);
    Json rider = Object("tourRider", "TourRider");
    AddComponent(rider, "SplineFollower", {{"spline", "tour"}, {"follow", true}, {"followSpeed", r.Number("speed", 1.2)}});
    objects.push_back(rider);
    Json view = Object("tourCamera", "TourCamera");
    SetTransform(view, {width / 2, 11, -14}, {36, 0, 0});
    // The same offset and pitch as the main camera's starting pose.
    AddComponent(view, "VirtualCamera", {{"priority", 10}, {"follow", "tourRider"}, {"followOffset", Vec(V3{0, 11, -14})}});
    objects.push_back(view);

    Json sun = Object("sun", "Sun");
    SetTransform(sun, {0, 20, 0}, {50, -30, 0});
    AddComponent(sun, "DirectionalLight");
    objects.push_back(sun);

    Json floor = Object("floor", "Floor");
    SetTransform(floor, {width / 2, -0.05, depth / 2}, {0, 0, 0}, {width + spacing * 2, 0.1, depth + spacing * 4});
    AddComponent(floor, "MeshRenderer", {{"mesh", "ArtCube"}, {"materials", {"ArtGalleryFloor"}}});
    objects.push_back(floor);

    for (size_t i = 0; i < count; ++i) {
        double x = static_cast<double>(i % columns) * spacing;
        // The integer division comes before the cast: item 7 of 6 columns lands in column 1, row
        // 1.
        double z = static_cast<double>(i / columns) * spacing;
        bool isTemplate = i < names.size();
        const std::string& name = isTemplate ? names[i] : meshes[i - names.size()];
        Json item = Object("item" + std::to_string(i), name);
        SetPosition(item, {x, 0, z});
        if (isTemplate) {
            // Ids come from the index, not the name, so a template listed twice gets two cells
            // without clashing ids.
            AddChild(item, Instance(name, "item" + std::to_string(i) + "Template"));
        } else {
            Json m = Object("item" + std::to_string(i) + "Mesh", "Mesh");
            AddComponent(m, "MeshRenderer", {{"mesh", name}, {"materials", {"ArtProps"}}});
            AddChild(item, m);
        }
        objects.push_back(item);
        // Shifted towards the camera's side of the cell, 1.6 units at the default spacing, so the
        // caption stands in front of its item.
        objects.push_back(Label("label" + std::to_string(i), name, {x, 0.2, z - spacing * 0.4}));
    }
    return {{"objects", objects}};
}

}  // namespace levels
