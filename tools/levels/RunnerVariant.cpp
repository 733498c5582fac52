#include "levels/RunnerVariant.h"

#include <algorithm>

namespace levels {
namespace {

Json* ChildById(Json& entry, const std::string& id) {
    if (!entry.contains("children") || !entry["children"].is_array()) return nullptr;
    for (Json& c : entry["children"])
        if (c.is_object() && c.value("id", "") == id) return &c;
    return nullptr;
}

Json* ComponentOf(Json& entry, const std::string& cls) {
    if (!entry.contains("components") || !entry["components"].is_array()) return nullptr;
    for (Json& c : entry["components"])
        if (c.is_object() && c.value("class", "") == cls) return &c["fields"];
    return nullptr;
}

Json Part(const std::string& shape, V3 position, V3 scale, V4 colour, V3 rotation = {0, 0, 0}, double radius = 0) {
    Json p = {{"shape", shape}, {"position", Vec(position)}, {"scale", Vec(scale)}, {"color", Vec(colour)}};
    if (rotation != V3{0, 0, 0}) p["rotation"] = Vec(rotation);
    if (radius > 0) p["radius"] = radius;
    return p;
}

V4 Lighter(V4 c, double t) { return {c[0] + (1 - c[0]) * t, c[1] + (1 - c[1]) * t, c[2] + (1 - c[2]) * t, 1}; }

}  // namespace

RunnerVariant::RunnerVariant(const Json& guns, int runCans, const std::string& path, Problems& problems)
    : runCans_(runCans) {
    if (!guns.is_array() || guns.empty()) {
        problems.Add(path, "expected a list of guns, first gun first");
        return;
    }
    for (size_t i = 0; i < guns.size(); ++i) {
        DescriptionReader g(guns[i], path + "/" + std::to_string(i), problems);
        if (!g.ok()) continue;
        GunSpec s;
        s.cans = g.Int("cans", 1);
        s.colour = g.Colour("color", s.colour);
        if (s.cans < 1) problems.Add(g.PathOf("cans"), "a gun loads at least one can");
        guns_.push_back(s);
    }
    int most = 1;
    for (const GunSpec& s : guns_) most = std::max(most, s.cans);
    // A fired can comes back behind the one before it: the queue must keep a can while the gun holds a load.
    if (runCans_ <= most) problems.Add(path, "the can queue (" + std::to_string(runCans_) + ") must be longer than the largest load");
}

std::string RunnerVariant::Template(const ContentFolder& content, Problems& problems) const {
    std::optional<std::string> text = content.Template(kSource);
    Json t = text ? Json::parse(*text, nullptr, false) : Json();
    Json* gunParent = t.is_object() ? ChildById(t, "guns") : nullptr;
    Json* sprays = t.is_object() ? ChildById(t, "sprays") : nullptr;
    Json* player = t.is_object() ? ComponentOf(t, "PlayerController") : nullptr;
    Json* cans = t.is_object() ? ChildById(t, "cans") : nullptr;
    Json* queue = cans ? ChildById(*cans, "queue") : nullptr;
    if (!gunParent || !sprays || !player || !queue || !(*sprays)["children"].is_array() ||
        (*sprays)["children"].empty() || !(*gunParent)["children"].is_array() || (*gunParent)["children"].empty() ||
        !(*queue)["children"].is_array() || (*queue)["children"].empty()) {
        problems.Add("templates/Runner.json", "not the runner this tool knows (guns, sprays, PlayerController, cans/queue)");
        return "";
    }

    // Guns, in level order: each a copy of the template's first gun with its own model and load. The gun is held
    // higher and larger than the template's, so it shows over the runner's shoulders from the camera behind.
    constexpr double kGunScale = 1.35;
    const V3 kGunAt{0, 1.45, 0.55};
    (*gunParent)["transform"] = {{"position", Vec(kGunAt)}, {"scale", Vec(V3{kGunScale, kGunScale, kGunScale})}};
    const Json firstGun = (*gunParent)["children"][0];
    Json gunList = Json::array();
    int most = 1;
    for (size_t i = 0; i < guns_.size(); ++i) {
        const std::string n = std::to_string(i);
        Json g = firstGun;
        g["id"] = "gun" + n;
        g["name"] = "Gun " + std::to_string(i + 1);
        g["active"] = i == 0;
        Json* gc = ComponentOf(g, "GunController");
        Json* mr = ComponentOf(g, "MeshRenderer");
        if (!gc || !mr || !g.contains("children") || g["children"].empty()) {
            problems.Add("templates/Runner.json", "its first gun has no GunController, MeshRenderer or wheel");
            return "";
        }
        (*gc)["sprayCount"] = guns_[i].cans;
        (*gc)["gunWheel"] = "wheel" + n;
        (*mr)["mesh"] = "ArtGun" + std::to_string(i + 1);
        g["children"][0]["id"] = "wheel" + n;
        // From the ninth gun on the runner moves the gun parent to (-0.43, 0, 0): these guns sit where the others
        // do by their own offset.
        if (i > 7)
            g["transform"] = {{"position", Vec(V3{0.43 / kGunScale, kGunAt[1] / kGunScale, kGunAt[2] / kGunScale})}};
        gunList.push_back(std::move(g));
        most = std::max(most, guns_[i].cans);
    }
    (*gunParent)["children"] = gunList;

    // One spray effect per can of the largest load.
    Json& effects = (*sprays)["children"];
    const Json last = effects.back();
    while (static_cast<int>(effects.size()) < most) {
        const std::string n = std::to_string(effects.size());
        Json e = last;
        e["id"] = "spray" + n;
        e["name"] = "Spray " + n;
        if (Json* ps = ComponentOf(e, "ParticleSystem")) (*ps)["randomSeed"] = 11 + static_cast<int>(effects.size());
        if (Json* pm = ComponentOf(e, "ParticleManager")) (*pm)["collider"] = "paint" + n;
        if (e.contains("children") && !e["children"].empty()) e["children"][0]["id"] = "paint" + n;
        effects.push_back(std::move(e));
    }
    Json shoot = Json::array();
    for (const Json& e : effects) shoot.push_back(e.value("id", ""));
    (*player)["shootParticle"] = shoot;

    // The can queue: RunCan1 .. RunCanN, one unit apart.
    Json& queued = (*queue)["children"];
    const Json firstCan = queued[0];
    Json canList = Json::array();
    for (int k = 0; k < runCans_; ++k) {
        Json c = firstCan;
        c["id"] = "can" + std::to_string(k);
        c["name"] = "RunCan" + std::to_string(k + 1);
        c["transform"]["position"] = Vec(V3{k + 1.0, 1.6, 0});
        canList.push_back(std::move(c));
    }
    queued = canList;
    if (Json* band = ChildById(*cans, "queueBand")) {
        // A unit cube stretched under the queue (the template's band mesh is the fill conveyor's, 16 units long).
        band->at("transform")["position"] = Vec(V3{(runCans_ + 1) / 2.0, 1.15, 0});
        band->at("transform")["scale"] = Vec(V3{runCans_ + 0.6, 0.15, 0.9});
        if (Json* mr = ComponentOf(*band, "MeshRenderer")) (*mr)["mesh"] = "ArtCube";
    }
    // Smaller and beside the runner, so the queue does not hide the track ahead of it.
    (*cans)["transform"] = {{"position", Vec(V3{1.0, 0.2, -0.6})}, {"scale", Vec(V3{0.55, 0.55, 0.55})}};
    t["name"] = "Player";
    return t.dump(2) + "\n";
}

std::vector<std::pair<std::string, std::string>> RunnerVariant::GunMeshes() const {
    std::vector<std::pair<std::string, std::string>> out;
    const V4 white{0.96, 0.96, 1.0, 1}, dark{0.16, 0.18, 0.26, 1};
    for (size_t i = 0; i < guns_.size(); ++i) {
        const GunSpec& g = guns_[i];
        // Bigger with every level; one nozzle per can it loads; a tank of the gun's colour on top.
        double s = 1.0 + 0.05 * static_cast<double>(i);
        Json parts = Json::array();
        parts.push_back(Part("RoundedBox", {0, 0, 0}, {0.7 * s + 0.12 * (g.cans - 1), 0.5 * s, 1.0 * s}, g.colour, {}, 0.14));
        parts.push_back(Part("RoundedBox", {0, -0.05, -0.2}, {0.74 * s + 0.12 * (g.cans - 1), 0.2 * s, 0.5 * s},
                             Lighter(g.colour, 0.45), {}, 0.08));
        for (int n = 0; n < g.cans; ++n) {
            double x = (n - (g.cans - 1) / 2.0) * 0.24;
            parts.push_back(Part("Cylinder", {x, 0, 0.62 * s}, {0.2, 0.45 * s, 0.2}, white, {90, 0, 0}));
            parts.push_back(Part("Cylinder", {x, 0, 0.62 * s + 0.24 * s}, {0.24, 0.06, 0.24}, dark, {90, 0, 0}));
        }
        parts.push_back(Part("Cylinder", {0, 0.32 * s, -0.1}, {0.46 * s, 0.18 * s, 0.46 * s}, white));
        parts.push_back(Part("Sphere", {0, 0.42 * s, -0.1}, {0.3 * s, 0.22 * s, 0.3 * s}, Lighter(g.colour, 0.2)));
        Json mesh = {{"class", "Mesh"}, {"fields", {{"parts", parts}}}};
        out.push_back({"assets/art/guns/ArtGun" + std::to_string(i + 1) + ".json", mesh.dump(2) + "\n"});
    }
    return out;
}

std::vector<std::string> RunnerVariant::GunIcons() const {
    std::vector<std::string> icons;
    for (size_t i = 0; i < guns_.size(); ++i) icons.push_back("ArtGunIcon" + std::to_string(i + 1));
    return icons;
}

}  // namespace levels
