/*
 * Turns a level description into the scene objects of the run: track, carrier with the player,
 * elements, wall and surroundings. The constructor reads the wall and the elements once and keeps
 * the results; the const methods only assemble JSON from them. Reading elements also gathers
 * shared state, namely the range of the paint band and the ids of the zone strips, which Track and
 * Carrier use later. MakeScenery has to run before Objects and Files, since both read the meshes
 * it stores; without it the scenery is just the grass and the start line.
 */
#include "levels/TrackPart.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "levels/FillPart.h"
#include "levels/FramePart.h"
#include "levels/RunnerVariant.h"

namespace levels {
namespace {

// The paint band runs along the left edge; collectables and corn balls ride it into the machine.
constexpr double kBandX = -7.3;
// How far before the wall the camera tilts and the runner speeds up.
constexpr double kLevelEndLead = 18;

// The accepted values of a gate's "buff"; the chosen one is written unchanged into the gate
// controller's fields.
const std::vector<std::string> kBuffs = {"Speed", "Power", "Range", "FireRate", "XP"};

}  // namespace

// If the wall value is unusable, ReadWall is skipped and the wall members keep their initial
// values. A missing element list is allowed, while one of another type is reported.
TrackPart::TrackPart(DescriptionReader& level, TrackLook look, std::vector<std::string> gunIcons)
    : look_(std::move(look)), gunIcons_(std::move(gunIcons)) {
    const Json& wall = level.Raw("wall");
    DescriptionReader w(wall, level.PathOf("wall"), level.problems());
    if (w.ok()) ReadWall(w);
    const Json& elements = level.Raw("elements");
    if (!elements.is_null() && !elements.is_array()) level.problems().Add(level.PathOf("elements"), "expected a list");
    else if (elements.is_array()) ReadElements(elements, level.PathOf("elements"), level.problems());
}

// Fills wallManager_, which Wall later attaches as it is, and sets the distances that the track,
// the scenery and the level end are measured from.
void TrackPart::ReadWall(DescriptionReader& r) {
    wallZ_ = r.RequiredNumber("z");
    wallRows_ = r.Int("rows", 6);
    wallRowSpacing_ = r.Number("rowSpacing", 2.2);
    Json colours = Json::array();
    for (const V4& c : r.Colours("colors")) colours.push_back(Vec(c));
    if (colours.empty()) r.problems().Add(r.PathOf("colors"), "the wall needs at least one colour");
    bool prize = r.Bool("prize", false);
    int bigEvery = r.Int("bigEvery", 0);
    // With bigEvery at 0 or less there are no big blocks, so their prefab is null; the prize
    // prefab follows its flag in the same way.
    wallManager_ = {{"obstaclePrefab", "WallBlock"},
                    {"bigObstaclePrefab", bigEvery > 0 ? Json("BigWallBlock") : Json(nullptr)},
                    {"bigPrizePrefab", prize ? Json("WallPrize") : Json(nullptr)},
                    {"obstacleStartHealth", r.Int("startHealth", 4)},
                    {"obstacleHealthIncrease", r.Int("increase", 2)},
                    {"obstacleHealthIncreaseOfIncrease", r.Int("increaseOfIncrease", 1)},
                    {"bigObstacleExtraHealth", r.Int("bigExtraHealth", 0)},
                    {"obstacleXAmount", 2.2},
                    {"obstacleZAmount", wallRowSpacing_},
                    {"bigObstacleAppearanceNumber", bigEvery},
                    {"showBigPrize", prize},
                    {"obstacleLength", wallRows_},
                    {"colors", colours},
                    {"useHighscorePost", true},
                    {"highscoreSign", "sign"},
                    {"highscoreText", "sign/number"}};
    // Six rows at 2.2 make a depth of 13.2, or 23.2 with the prize's extra 10. For a wall at z 200
    // with a prize, endZ_ is then 253.2.
    wallDepth_ = wallRows_ * wallRowSpacing_ + (prize ? 10 : 0);
    endZ_ = wallZ_ + wallDepth_ + 30;
}

// The list index is passed on and becomes part of the id, so skipping a bad element does not
// rename the ones after it.
void TrackPart::ReadElements(const Json& list, const std::string& path, Problems& problems) {
    for (size_t i = 0; i < list.size(); ++i) {
        DescriptionReader e(list[i], path + "/" + std::to_string(i), problems);
        if (!e.ok()) continue;
        Json el = Element(e, static_cast<int>(i));
        if (!el.is_null()) elements_.push_back(std::move(el));
    }
}

// Shared by single gates and both sides of a pair, which differ in position and default width. The
// position is local to whatever the caller attaches the gate to.
Json TrackPart::GateEntry(DescriptionReader& e, const std::string& id, V3 position, double defaultWidth) {
    std::string buff = e.Choice("buff", kBuffs, "FireRate");
    double amount = e.RequiredNumber("amount");
    double max = e.Number("max", 30);
    double width = e.Number("width", defaultWidth);
    bool grows = e.Bool("grows", false);
    int layer = e.Int("layer", 0);
    // The controller name and the template are both chosen by layer and must change together,
    // because the override below finds the component by its class name.
    std::string controller = layer > 0 ? "LayerGateController" : "NormalGateController";
    Json gate = Instance(layer > 0 ? "LayerGate" : "Gate", id);
    // The width is a scale along x, so 1 is the template's own width and 0.68 a gate narrowed to
    // fit in a pair.
    SetTransform(gate, position, {0, 0, 0}, {width, 1, 1});
    Json fields = {{"currentGateBuffType", buff}, {"BuffAmount", amount}, {"maxBuffAmount", max},
                   {"shouldIncreaseAmountPerLevel", grows}};
    if (layer > 0) {
        fields["layerStepCount"] = layer;
        fields["isSliderActive"] = true;
    }
    OverrideFields(gate, ".", controller, fields);
    return gate;
}

// The described z is the near edge of the zone, while the object stands at its centre: z 20 with
// length 10 puts it at 25, and the trigger covers 20 to 30.
Json TrackPart::Zone(DescriptionReader& e, const std::string& id, bool slow) {
    double z = e.RequiredNumber("z"), length = e.Number("length", 10), x = e.Number("x", 0), width = e.Number("width", 8);
    Json zone = Object(id, slow ? "SlowZone" : "SpeedZone");
    SetTag(zone, slow ? "Slow" : "Speed");
    SetPosition(zone, {x, 0, z + length / 2});
    // The size is given on the collider and the zone itself stays unscaled; only the child strip
    // is scaled. Scaling the zone would stretch both a second time. Height 2 centred at 1 reaches
    // from the ground up to 2.
    AddComponent(zone, "BoxCollider",
                 {{"isTrigger", true}, {"size", Vec(V3{width, 2, length})}, {"center", Vec(V3{0, 1, 0})}});
    Json strip = Object(id + "Strip", "Strip");
    SetTransform(strip, {0, 0.02, 0}, {0, 0, 0}, {width, 1, length});
    // Speed strips scroll their second material while the run goes (the runner's speed bands).
    AddComponent(strip, "MeshRenderer",
                 {{"mesh", "ArtZoneStrip"},
                  {"materials", slow ? Json::array({"ArtSlowZone", "ArtSlowZoneArrows"})
                                     : Json::array({"ArtSpeedZone", "ArtSpeedZoneArrows"})}});
    AddChild(zone, strip);
    // Kept for Carrier, which hands the ids to the player; a strip's id must therefore stay the
    // same in both places.
    speedBands_.push_back(id + "Strip");
    return zone;
}

Json TrackPart::Money(DescriptionReader& e, const std::string& id) {
    double z = e.RequiredNumber("z"), x = e.Number("x", 0), spacing = e.Number("spacing", 2.5);
    double amount = e.Number("amount", 10);
    int count = e.Int("count", 1);
    return CoinRow(id, z, x, amount, spacing, count);
}

// The row stands at z and the coins step forward from it in local space: with spacing 2.5 they are
// at 0, 2.5 and 5. The amount goes on each coin and is not divided, so five coins of 10 are worth
// 50. A count of 0 or less gives an empty row.
Json TrackPart::CoinRow(const std::string& id, double z, double x, double amount, double spacing, int count) {
    Json row = Object(id, "Coins");
    SetPosition(row, {0, 0, z});
    for (int i = 0; i < count; ++i) {
        Json coin = Instance("MoneyPickup", id + "_" + std::to_string(i));
        SetPosition(coin, {x, 0, i * spacing});
        OverrideFields(coin, ".", "MoneyCollectableController", {{"moneyAmount", amount}});
        // One amount over the row's first coin is enough to read, and spares the others' labels.
        if (i == 0) {
            char label[32];
            // The %g format drops trailing zeros, giving +10 or +2.5, but turns to exponents from
            // a million up (+1e+06). The size argument keeps a long text inside the buffer.
            std::snprintf(label, sizeof label, "+%g", amount);
            OverrideFields(coin, "amount", "TextLabel", {{"text", label}});
        } else {
            OverrideActive(coin, "amount", false);
        }
        AddChild(row, coin);
    }
    return row;
}

// Builds one element by its kind. The id joins kind and list index, as in gate3, so it is unique
// among the elements.
Json TrackPart::Element(DescriptionReader& e, int index) {
    std::string kind = e.Choice("kind", {"gate", "pair", "obstacle", "money", "collectable", "corn", "machine", "slow",
                                         "speed"},
                                "gate");
    std::string id = kind + std::to_string(index);
    // Zones and money read their own z, so they branch off before the shared read below, which
    // would otherwise handle a missing z a second time.
    if (kind == "slow" || kind == "speed") return Zone(e, id, kind == "slow");
    if (kind == "money") return Money(e, id);
    double z = e.RequiredNumber("z");
    double x = e.Number("x", 0);
    if (kind == "gate") return GateEntry(e, id, {x, 0, z}, 1);
    if (kind == "pair") {
        // Two gates side by side: taking one switches the other off.
        Json pair = Object(id, "GatePair");
        // The pair carries the z and stays at x 0; the gates inside are placed relative to it, by
        // default 2.1 to each side.
        SetPosition(pair, {0, 0, z});
        AddComponent(pair, "DoubleGateManager");
        const char* sides[] = {"left", "right"};
        for (int s = 0; s < 2; ++s) {
            DescriptionReader g(e.Raw(sides[s]), e.PathOf(sides[s]), e.problems());
            // An unusable side is left out and the pair is still built with the other one.
            if (!g.ok()) continue;
            double gx = g.Number("x", s == 0 ? -2.1 : 2.1);
            AddChild(pair, GateEntry(g, id + sides[s], {gx, 0, 0}, 0.68));
        }
        return pair;
    }
    if (kind == "obstacle") {
        Json o = Instance("Obstacle", id);
        SetPosition(o, {x, 0, z});
        OverrideFields(o, ".", "ObstacleController", {{"maxHealth", e.Number("health", 1)}});
        return o;
    }
    if (kind == "collectable") {
        Json c = Instance("PaintCollectable", id);
        SetPosition(c, {x, e.Number("y", 1.5), z});
        // A negative bandFrom_ means that nothing rides the band yet. After that the smallest z
        // wins: items at 40 and then 25 leave 25, whatever their order in the list.
        bandFrom_ = bandFrom_ < 0 ? z : std::min(bandFrom_, z);
        return c;
    }
    if (kind == "corn") {
        Json c = Instance("CornGroup", id);
        SetPosition(c, {x, 0, z});
        bandFrom_ = bandFrom_ < 0 ? z : std::min(bandFrom_, z);
        return c;
    }
    // The triple-gate machine: the band ends at its entrance.
    Json m = Instance("TripleGateMachine", id);
    SetPosition(m, {0, 0, z});
    // With several machines the farthest one sets the end of the band.
    bandTo_ = std::max(bandTo_, z);
    return m;
}

// The elements were built in the constructor and are copied here, so calling this again gives the
// same list.
std::vector<Json> TrackPart::Objects() const {
    std::vector<Json> out = {Track(), Carrier()};
    for (const Json& e : elements_) out.push_back(e);
    out.push_back(LevelEnd());
    out.push_back(Wall());
    out.push_back(LevelEndDecoration());
    out.push_back(Scenery());
    return out;
}

Json TrackPart::LevelEndDecoration() const {
    // Floats up and toward the runner behind the wall (to local height 14, 20 units nearer), recolouring its paint;
    // the holder sits low and far enough for the whole way to stay in view.
    Json holder = Object("levelEndObject", "LevelEndObjectHolder");
    // The extra 60 leaves the bucket 40 units behind the wall's depth once it has come 20 nearer.
    // The holder's -6 turns local heights 10 and 14 into 4 and 8 above the track.
    SetPosition(holder, {0, -6, wallZ_ + wallDepth_ + 60});
    Json bucket = Instance("LevelEndObject", "levelEndBucket");
    SetTransform(bucket, {0, 10, 0}, {0, 0, 0}, {2.4, 2.4, 2.4});
    AddChild(holder, bucket);
    return holder;
}

Json TrackPart::Scenery() const {
    Json root = Object("scenery", "Scenery");
    double length = endZ_ + 40;
    Json ground = Object("grass", "Grass");
    // Reaches from z -100 to 100 past endZ_, so the ends of the grass lie well beyond the run. Its
    // top is at -0.25, the height the props of MakeScenery stand on.
    SetTransform(ground, {0, -0.3, length / 2 - 20}, {0, 0, 0}, {96, 0.1, length + 160});
    AddComponent(ground, "MeshRenderer", {{"mesh", "ArtCube"}, {"materials", {look_.grass}}});
    AddChild(root, ground);
    Json start = Object("startLine", "StartLine");
    SetTransform(start, {0, 0.01, 1.5}, {0, 0, 0}, {8, 0.02, 0.8});
    AddComponent(start, "MeshRenderer", {{"mesh", "ArtCube"}, {"materials", {"ArtStartLine"}}});
    AddChild(root, start);
    for (size_t i = 0; i < sceneryMeshes_.size(); ++i) {
        // A chunk gets no transform because its parts already hold scene positions; moving it
        // would shift a whole stretch of scenery.
        Json chunk = Object("sceneryChunk" + std::to_string(i), "SceneryChunk");
        AddComponent(chunk, "MeshRenderer", {{"mesh", sceneryMeshes_[i].first}, {"materials", {"ArtProps"}}});
        AddChild(root, chunk);
    }
    return root;
}

// Adds to sceneryMeshes_ without clearing it, so a second call would double the scenery. If a prop
// model can't be read, it reports that and returns before any mesh is made.
void TrackPart::MakeScenery(const ContentFolder& content, int level, Problems& problems) {
    // Trees, bushes, rocks and flowers beside the track and the dashes down its middle, the same for a level every
    // time, merged into one mesh per stretch of track: a few objects to draw instead of hundreds.
    static const char* kProps[] = {"ArtTree", "ArtPine", "ArtBush", "ArtRock", "ArtFlowers", "ArtTree"};
    // ArtTree is listed twice on purpose of the draw below: two of six slots make it twice as
    // likely as any other prop, while the map holds its parts once.
    std::map<std::string, Json> parts;
    for (const char* p : kProps) {
        std::optional<std::string> text = content.Asset(p);
        Json m = text ? Json::parse(*text, nullptr, false) : Json();
        if (!m.is_object() || !m.contains("fields") || !m["fields"].contains("parts")) {
            problems.Add("assets/art/" + std::string(p) + ".json", "not a mesh of parts (the scenery is made of them)");
            return;
        }
        parts[p] = m["fields"]["parts"];
    }
    // The seed depends on the level number alone, and unsigned arithmetic wraps in a defined way,
    // so the sequence repeats exactly. Adding, removing or reordering a call to next changes the
    // scenery that follows it.
    uint32_t seed = 2654435761u * static_cast<uint32_t>(level + 1);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Uses the upper 24 bits, as the low bits of such a generator repeat quickly. The result
        // is at least 0 and below 1.
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    constexpr double kChunk = 40, kPi = 3.14159265358979323846;
    std::vector<Json> chunks;
    auto chunkFor = [&](double z) -> Json& {
        // Stretches are 40 long and begin at -10: z 29 falls in chunk 0, z 30 in chunk 1 and z 75
        // in chunk 2. Anything before -10 is clamped into the first.
        size_t k = static_cast<size_t>(std::max(0.0, z + 10) / kChunk);
        while (chunks.size() <= k) chunks.push_back(Json::array());
        // The reference holds until a later call makes the list grow, so it is used at once and
        // not kept.
        return chunks[k];
    };
    for (double z = -6; z < endZ_ + 30; z += 5.5) {
        for (int side = -1; side <= 1; side += 2) {
            // The left side starts farther out because the paint band runs there at -7.3. Props
            // land between 9.6 and 18.6 on the left, and between 5.6 and 14.6 on the right.
            double inner = side < 0 ? 9.6 : 5.6;
            double x = side * (inner + next() * 9);
            double zz = z + next() * 4;
            const Json& prop = parts[kProps[static_cast<int>(next() * 6) % 6]];
            double scale = 0.8 + next() * 0.6;
            double yaw = next() * 360, a = yaw * kPi / 180;
            for (const Json& p : prop) {
                Json q = p;
                V3 pos{0, 0, 0}, rot{0, 0, 0}, sc{1, 1, 1};
                for (int i = 0; i < 3; ++i) {
                    // The key is tested first because reading a missing key of a const JSON object
                    // is undefined; an absent value keeps its neutral default.
                    if (p.contains("position")) pos[i] = p["position"][i].get<double>();
                    if (p.contains("rotation")) rot[i] = p["rotation"][i].get<double>();
                    if (p.contains("scale")) sc[i] = p["scale"][i].get<double>();
                }
                // Turning about y composes with the part's own Euler angles by adding to their y.
                V3 sp{pos[0] * scale, pos[1] * scale, pos[2] * scale};
                // Each part's offset is scaled, turned about the prop's origin and then moved into
                // place. At a yaw of 90 an offset of 1 along x becomes -1 along z.
                q["position"] = Vec(V3{x + sp[0] * std::cos(a) + sp[2] * std::sin(a), -0.25 + sp[1],
                                       zz - sp[0] * std::sin(a) + sp[2] * std::cos(a)});
                q["rotation"] = Vec(V3{rot[0], rot[1] + yaw, rot[2]});
                q["scale"] = Vec(V3{sc[0] * scale, sc[1] * scale, sc[2] * scale});
                // Sorted by the prop's origin and not by the part's own position, so a prop is
                // never split between two meshes.
                chunkFor(zz).push_back(std::move(q));
            }
        }
    }
    for (double z = 6; z < wallZ_ - 4; z += 5)
        chunkFor(z).push_back({{"shape", "Cube"}, {"position", Vec(V3{0, 0.02, z})}, {"scale", Vec(V3{0.18, 0.03, 2.2})},
                               {"color", Vec(V4{0.8, 0.82, 0.95, 1})}});
    for (size_t k = 0; k < chunks.size(); ++k) {
        if (chunks[k].empty()) continue;
        // The number is the stretch's index, so a skipped empty stretch leaves a gap in the names.
        // Scenery refers to a mesh by this name, and Files builds the path from it.
        std::string name = "ArtScenery" + std::to_string(level) + "_" + std::to_string(k);
        Json mesh = {{"class", "Mesh"}, {"fields", {{"parts", chunks[k]}, {"merged", true}}}};
        sceneryMeshes_.push_back({name, mesh.dump(2) + "\n"});
    }
}

std::vector<std::pair<std::string, std::string>> TrackPart::Files() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, text] : sceneryMeshes_) files.push_back({"assets/art/scenery/" + name + ".json", text});
    return files;
}

Json TrackPart::Track() const {
    Json track = Object(TrackIds::track, "Track");
    AddComponent(track, "Spline", {{"points", Json::array({Vec(V3{0, 0, 0}), Vec(V3{0, 0, endZ_})})}, {"closed", false}});
    // The surface runs from -10 to endZ_ + 10, which is 10 past both ends of the spline. With
    // endZ_ at 253.2 the length is 273.2 and the middle 126.6.
    double length = endZ_ + 20, mid = length / 2 - 10;
    Json ground = Object("ground", "Ground");
    SetTransform(ground, {0, -0.1, mid}, {0, 0, 0}, {1, 1, length});
    AddComponent(ground, "MeshRenderer", {{"mesh", "TrackMesh"}, {"materials", {"ArtTrackSurface"}}});
    AddChild(track, ground);
    for (int side = -1; side <= 1; side += 2) {
        Json edge = Object(side < 0 ? "edgeL" : "edgeR", side < 0 ? "EdgeLeft" : "EdgeRight");
        SetTransform(edge, {4.15 * side, 0.05, mid}, {0, 0, 0}, {1, 1, length});
        AddComponent(edge, "MeshRenderer", {{"mesh", "EdgeMesh"}, {"materials", {"TrackEdge"}}});
        AddChild(track, edge);
    }
    // The band exists only when a machine gives it an end. It starts 6 before the first item:
    // items from 25 and a machine at 60 give 19 to 60, so length 41 centred at 39.5. With no items
    // it is a 6-unit strip before the machine.
    if (bandTo_ > 0) {
        double from = (bandFrom_ >= 0 ? bandFrom_ : bandTo_) - 6, to = bandTo_;
        Json band = Object(TrackIds::band, "Band");
        SetTransform(band, {kBandX, 0, (from + to) / 2}, {0, 0, 0}, {1, 1, to - from});
        AddComponent(band, "MeshRenderer", {{"mesh", "BandStrip"}, {"materials", {"BandMaterial"}}});
        AddComponent(band, "BandManager", {{"BandMaterial", "BandMaterial"}, {"OffsetSpeed", 1}});
        AddChild(track, band);
    }
    return track;
}

// The follower starts switched off at speed 0, so the carrier waits at the start. The player is
// its child and moves with it; the overrides link the player by id to objects that this class does
// not build.
Json TrackPart::Carrier() const {
    Json carrier = Object(TrackIds::carrier, "Carrier");
    AddComponent(carrier, "SplineFollower",
                 {{"spline", TrackIds::track}, {"follow", false}, {"followSpeed", 0}, {"applyRotation", true}});
    Json player = Instance(RunnerVariant::kTemplate, TrackIds::player);
    Json bands = Json::array();
    for (const std::string& b : speedBands_) bands.push_back(b);
    OverrideFields(player, ".", "PlayerController",
                   {{"gamePlayCamera", FrameIds::runnerCamera},
                    {"mergeAreaController", FillIds::mergeArea},
                    {"upgradeButton", FrameIds::ringsButton},
                    {"tutorialPanel", FrameIds::tutorial},
                    {"bandList", Json::array()},
                    {"speedBands", bands}});
    AddChild(carrier, player);
    return carrier;
}

Json TrackPart::LevelEnd() const {
    Json end = Object("levelEnd", "LevelEnd");
    SetTag(end, "LevelEnd");
    // Placed kLevelEndLead before the wall, so a wall at 200 has its trigger at 182. A height of 3
    // centred at 1.5 reaches from the ground to 3, and the width of 8 spans the track.
    SetPosition(end, {0, 1.5, wallZ_ - kLevelEndLead});
    AddComponent(end, "BoxCollider", {{"isTrigger", true}, {"size", Vec(V3{8, 3, 1})}});
    return end;
}

// The blocks are not written out here; the manager gets their prefab names, spacing and row count.
// The sign's id has to stay "sign", because wallManager_ refers to it and to its number by that
// path.
Json TrackPart::Wall() const {
    Json wall = Object(TrackIds::wall, "Wall");
    SetPosition(wall, {0, 0, wallZ_});
    AddComponent(wall, "EndGameManager", wallManager_);
    AddChild(wall, Object("wallBase", "Base"));
    Json sign = Instance("HighscoreSign", "sign");
    SetPosition(sign, {4.6, 0, 0});
    AddChild(wall, sign);
    return wall;
}

// Not part of Objects, so the caller places the slider itself. With no icons the override is left
// out and the template keeps its own pictures.
Json TrackPart::GunSlider() const {
    Json slider = Instance("GunLevelSlider", "gunLevel");
    if (!gunIcons_.empty()) OverrideFields(slider, ".", "GunLevelSliderController", {{"gunLevelSprites", gunIcons_}});
    return slider;
}

}  // namespace levels
