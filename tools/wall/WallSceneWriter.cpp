/*
 * Puts a computed wall into a level file's JSON text and makes the fill materials its blocks refer
 * to. WriteWall finds the object carrying the EndGameManager, turns that component's fields into
 * WallSettings, has LayOutWall compute the pieces and then replaces the wall's old children with
 * template instances. Settings, templates and colours are checked before the children are touched.
 * Content is read through the ContentReader, and the results go back as text and GeneratedFile
 * entries for the caller to store. Failures add a message to the result's errors and return early;
 * ok is set only at the very end.
 */
#include "wall/WallSceneWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "wall/WallLayout.h"

namespace wall {

using Json = nlohmann::ordered_json;

namespace {

// Holds references only, so it must not outlive the call that made it. In WriteWall errors is the
// result's own list, so Fail reports straight into what the caller gets back.
struct Context {
    const std::string& file;
    const ContentReader& content;
    std::vector<std::string>& errors;
    void Fail(const std::string& what) { errors.push_back(file + ": " + what); }
};

// Returns the first match as a pointer into entry, or null when the entry has no usable components
// list. The pointer holds only while those components stay unchanged.
const Json* EndGameManagerOf(const Json& entry) {
    if (!entry.is_object() || !entry.contains("components") || !entry["components"].is_array()) return nullptr;
    for (const Json& c : entry["components"])
        if (c.is_object() && c.value("class", "") == "EndGameManager") return &c;
    return nullptr;
}

// Searches every depth, also below a wall already found. The pointers lead into the document so
// that WriteWall can edit the wall in place; adding or removing entries in a list that holds a
// wall would invalidate them.
void FindWalls(Json& list, std::vector<Json*>& out) {
    if (!list.is_array()) return;
    for (Json& e : list) {
        if (EndGameManagerOf(e)) out.push_back(&e);
        if (e.is_object() && e.contains("children")) FindWalls(e["children"], out);
    }
}

// Gathers the ids written in the level itself; ids inside the templates it names are not looked
// up.
void CollectIds(const Json& list, std::set<std::string>& ids) {
    if (!list.is_array()) return;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        if (e.contains("id") && e["id"].is_string()) ids.insert(e["id"].get<std::string>());
        if (e.contains("children")) CollectIds(e["children"], ids);
    }
}

std::optional<Json> LoadTemplate(Context& ctx, const std::string& name) {
    std::optional<std::string> text = ctx.content.readTemplate(name);
    if (!text) {
        ctx.Fail("the template \"" + name + "\" does not exist");
        return std::nullopt;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value, which is tested
    // below.
    Json t = Json::parse(*text, nullptr, false);
    if (t.is_discarded() || !t.is_object()) {
        ctx.Fail("the template \"" + name + "\" is not a JSON object");
        return std::nullopt;
    }
    return t;
}

// The entry's own tag wins over its template's. A template that can't be read or parsed is no
// error here: the entry counts as Untagged, which WriteWall treats like any other child that is
// not the sign.
std::string TagOf(Context& ctx, const Json& entry) {
    if (entry.contains("tag") && entry["tag"].is_string()) return entry["tag"].get<std::string>();
    if (entry.contains("template") && entry["template"].is_string()) {
        std::optional<std::string> text = ctx.content.readTemplate(entry["template"].get<std::string>());
        if (text) {
            Json t = Json::parse(*text, nullptr, false);
            if (t.is_object() && t.contains("tag") && t["tag"].is_string()) return t["tag"].get<std::string>();
        }
    }
    return "Untagged";
}

// A template name, or empty for null / missing. False (with a message) for anything else.
bool ReadTemplateName(Context& ctx, const Json& fields, const char* key, std::string& out) {
    out.clear();
    if (!fields.contains(key) || fields[key].is_null()) return true;
    if (!fields[key].is_string()) {
        ctx.Fail(std::string("EndGameManager.") + key + " is not a template name");
        return false;
    }
    out = fields[key].get<std::string>();
    return true;
}

// A missing key leaves out as it was, so the setting keeps its default. Booleans and numbers are
// not interchangeable: 1 is refused for a bool and true for a number. An integer setting drops a
// fraction, 2.7 becoming 2.
template <class T>
bool ReadNumber(Context& ctx, const Json& fields, const char* key, T& out) {
    if (!fields.contains(key)) return true;
    const Json& v = fields[key];
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) {
            ctx.Fail(std::string("EndGameManager.") + key + " is not true or false");
            return false;
        }
    } else if (!v.is_number()) {
        ctx.Fail(std::string("EndGameManager.") + key + " is not a number");
        return false;
    }
    out = v.get<T>();
    return true;
}

// The template's root scale, the id path of its ObstacleController's colour surface and that surface's material.
struct BlockTemplate {
    Vec3 scale{1, 1, 1};
    // Empty when no ObstacleController on the root names one; the blocks then get neither fill
    // materials nor a material override.
    std::string colorCanvas;
    // Empty when the surface names none; FillMaterial then starts from a bare Fill material.
    std::string surfaceMaterial;
};

// Depth first, the entry itself before its children, so the first match in document order wins.
const Json* FindById(const Json& entry, const std::string& id) {
    if (!entry.is_object()) return nullptr;
    if (entry.value("id", "") == id) return &entry;
    if (entry.contains("children") && entry["children"].is_array())
        for (const Json& c : entry["children"])
            if (const Json* found = FindById(c, id)) return found;
    return nullptr;
}

// Only the first material slot counts. A MeshRenderer without a usable one is passed over for the
// next.
std::string SurfaceMaterialOf(const Json& surface) {
    if (!surface.contains("components") || !surface["components"].is_array()) return "";
    for (const Json& c : surface["components"]) {
        if (!c.is_object() || c.value("class", "") != "MeshRenderer" || !c.contains("fields")) continue;
        // Both outcomes yield a temporary copy, which the const reference keeps alive to the end
        // of this loop pass.
        const Json& m = c["fields"].contains("materials") ? c["fields"]["materials"] : Json();
        if (m.is_array() && !m.empty() && m[0].is_string()) return m[0].get<std::string>();
    }
    return "";
}

// A scale may be one number for all axes or a list of three; any other shape leaves it at 1. If
// several ObstacleControllers name a colour surface, the last one counts.
BlockTemplate ReadBlockTemplate(const Json& t) {
    BlockTemplate b;
    if (t.contains("transform") && t["transform"].contains("scale")) {
        const Json& s = t["transform"]["scale"];
        if (s.is_number()) b.scale = {s.get<float>(), s.get<float>(), s.get<float>()};
        else if (s.is_array() && s.size() == 3) b.scale = {s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
    }
    if (t.contains("components") && t["components"].is_array())
        for (const Json& c : t["components"])
            if (c.is_object() && c.value("class", "") == "ObstacleController" && c.contains("fields") &&
                c["fields"].contains("colorCanvas") && c["fields"]["colorCanvas"].is_string())
                b.colorCanvas = c["fields"]["colorCanvas"].get<std::string>();
    if (!b.colorCanvas.empty())
        if (const Json* surface = FindById(t, b.colorCanvas)) b.surfaceMaterial = SurfaceMaterialOf(*surface);
    return b;
}

// The fill material of a colour: the block surface's own material with the fill colour set and the fill at 0.
std::optional<GeneratedFile> FillMaterial(Context& ctx, const BlockTemplate& block, const Json& color,
                                          std::string& name) {
    // A channel that is not a number becomes -1, so the check for negative values below rejects it
    // too. A list of the wrong length leaves rgba empty.
    std::vector<float> rgba;
    if (color.is_array() && (color.size() == 3 || color.size() == 4))
        for (const Json& v : color) rgba.push_back(v.is_number() ? v.get<float>() : -1.0f);
    if (rgba.size() == 3) rgba.push_back(1);
    // The size test must come first: min_element on an empty list would give end(), which can't be
    // dereferenced.
    if (rgba.size() != 4 || *std::min_element(rgba.begin(), rgba.end()) < 0) {
        ctx.Fail("EndGameManager.colors holds " + color.dump() + ", which is not a colour [r, g, b, a]");
        return std::nullopt;
    }
    Json material = {{"class", "Material"}, {"fields", {{"shader", "Fill"}}}};
    if (!block.surfaceMaterial.empty()) {
        std::optional<std::string> text = ctx.content.readAsset(block.surfaceMaterial);
        Json base = text ? Json::parse(*text, nullptr, false) : Json();
        if (!base.is_object() || base.value("class", "") != "Material") {
            ctx.Fail("the block surface's material \"" + block.surfaceMaterial + "\" is not a material asset");
            return std::nullopt;
        }
        // Starting from the whole base asset keeps its shader and other properties; only the two
        // fill entries are set below.
        material = base;
        if (!material.contains("fields") || !material["fields"].is_object()) material["fields"] = Json::object();
    }
    Json& fields = material["fields"];
    // Overwrites the entry with this name if the list has one and appends it otherwise, so a
    // property the base material already sets is not listed twice.
    auto setNamed = [&](const char* list, const char* prop, Json value) {
        Json& l = fields[list];
        if (!l.is_array()) l = Json::array();
        for (Json& e : l)
            if (e.is_object() && e.value("name", "") == prop) {
                e["value"] = value;
                return;
            }
        l.push_back({{"name", prop}, {"value", value}});
    };
    setNamed("colors", "_Fill_Color", Json::array({rgba[0], rgba[1], rgba[2], rgba[3]}));
    setNamed("floats", "_Fill_Rate", 0);
    name = FillMaterialName(rgba);
    return GeneratedFile{"assets/wall/" + name + ".json", material.dump(2) + "\n"};
}

// The double whose shortest text is the float's: 0.08f is written 0.08.
double Number(float v) {
    // Widening 0.08f straight to double would put 0.07999999821186066 in the file. Trying 1 to 9
    // digits until the text reads back as the same float finds 0.08 at the first try; nine digits
    // are enough for any finite float.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    for (int digits = 1; digits <= 9; ++digits) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(shorter, nullptr) == v) return std::strtod(shorter, nullptr);
    }
    return std::strtod(buf, nullptr);
}

Json Numbers(const Vec3& v) { return Json::array({Number(v[0]), Number(v[1]), Number(v[2])}); }

// Pieces an earlier run of the tool wrote for this wall: they carry the wall's generated ids.
bool IsGeneratedPiece(const Json& child, const std::string& prefix) {
    // The prefix has to match from the first character with the kind right after it: for the wall
    // "wall", "wall_block_3_1" and a suffixed "wall_prize_2" match, "wall2_block_3_1" does not.
    if (!child.is_object() || !child.contains("id") || !child["id"].is_string()) return false;
    const std::string id = child["id"].get<std::string>();
    for (const char* kind : {"_block_", "_big_", "_prize"})
        if (id.rfind(prefix + kind, 0) == 0) return true;
    return false;
}

}  // namespace

// Two hex digits per channel, clamped to 0..1, with missing channels taken as 1: [1, 0.5, 0] gives
// WallFill_FF8000FF, since 127.5 rounds up to 128. Equal names mean equal file paths, which
// WriteWall uses to drop duplicates.
std::string FillMaterialName(const std::vector<float>& rgba) {
    std::string name = "WallFill_";
    char hex[3];
    for (size_t i = 0; i < 4; ++i) {
        float v = i < rgba.size() ? std::clamp(rgba[i], 0.0f, 1.0f) : 1.0f;
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(std::lround(v * 255)));
        name += hex;
    }
    return name;
}

// An empty wallId takes the level's only wall; a second match is an error, because choosing one
// silently could rebuild the wrong wall. Go by ok before using files: some materials may already
// be listed when a later colour fails.
SceneWriteResult WriteWall(const std::string& sceneText, const std::string& fileName, const ContentReader& content,
                           const std::string& wallId) {
    SceneWriteResult result;
    Context ctx{fileName, content, result.errors};
    Json doc = Json::parse(sceneText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Fail("not a level file (a JSON object with an \"objects\" list)");
        return result;
    }

    std::vector<Json*> walls;
    FindWalls(doc["objects"], walls);
    Json* wallEntry = nullptr;
    for (Json* w : walls)
        if (wallId.empty() || w->value("id", "") == wallId) {
            if (wallEntry) {
                ctx.Fail("several objects carry an EndGameManager; name the wall by its id");
                return result;
            }
            wallEntry = w;
        }
    if (!wallEntry) {
        ctx.Fail(wallId.empty() ? "no object carries an EndGameManager"
                                : "no object with the id \"" + wallId + "\" carries an EndGameManager");
        return result;
    }
    const Json* manager = EndGameManagerOf(*wallEntry);
    // A copy, so the settings and colours stay independent of the edits made to the wall entry
    // below.
    Json fields = manager->contains("fields") ? (*manager)["fields"] : Json::object();

    WallSettings s;
    std::string blockName, bigName, prizeName;
    bool read = ReadTemplateName(ctx, fields, "obstaclePrefab", blockName) &&
                ReadTemplateName(ctx, fields, "bigObstaclePrefab", bigName) &&
                ReadTemplateName(ctx, fields, "bigPrizePrefab", prizeName);
    if (!read) return result;
    // The first setting that is not a number (or true / false) stops the layout.
    auto readSetting = [&](const char* key, auto& value) { read = read && ReadNumber(ctx, fields, key, value); };
    s.LayoutFields(readSetting);
    if (!read) return result;
    Json colors = fields.contains("colors") ? fields["colors"] : Json::array();
    if (!colors.is_array()) {
        ctx.Fail("EndGameManager.colors is not a list of colours");
        return result;
    }
    s.hasObstaclePrefab = !blockName.empty();
    s.hasBigObstaclePrefab = !bigName.empty();
    s.hasBigPrizePrefab = !prizeName.empty();
    s.colorCount = static_cast<int>(colors.size());

    // Runs before any template is loaded. Success also means blockName is not empty, since a
    // layout without an obstacle prefab fails.
    WallLayoutResult layout = LayOutWall(s);
    if (!layout.ok) {
        ctx.Fail(layout.error);
        return result;
    }
    BlockTemplate block;
    if (std::optional<Json> t = LoadTemplate(ctx, blockName)) block = ReadBlockTemplate(*t);
    else return result;
    // The big block and the prize need nothing from their templates; loading them only makes sure
    // the level won't name one that can't be read. The prize is checked under the same condition
    // that makes LayOutWall place it.
    if (s.hasBigObstaclePrefab && !LoadTemplate(ctx, bigName)) return result;
    if (s.hasBigPrizePrefab && s.showBigPrize && !LoadTemplate(ctx, prizeName)) return result;

    // One fill material per colour the rows use.
    std::vector<std::string> fillNames(colors.size());
    if (!block.colorCanvas.empty()) {
        // Colours that no ordinary row reaches are neither checked nor written: two rows with five
        // colours use only indices 0 and 1. Their entries in fillNames stay empty.
        std::set<int> used;
        for (const WallPiece& p : layout.pieces)
            if (p.kind == WallPiece::Kind::block) used.insert(p.colorIndex);
        for (int c : used) {
            std::optional<GeneratedFile> f = FillMaterial(ctx, block, colors[static_cast<size_t>(c)], fillNames[static_cast<size_t>(c)]);
            if (!f) return result;
            bool known = false;
            // Two list entries can give the same file, such as [1, 0, 0] and [1, 0, 0, 1]; it is
            // listed once while both indices keep its name.
            for (const GeneratedFile& g : result.files) known = known || g.path == f->path;
            if (!known) result.files.push_back(std::move(*f));
        }
    }

    // The blocks of an earlier layout go; the first child and the high-score sign with what follows it stay. The
    // pieces this tool wrote before are recognised by their ids wherever they stand, so a second run replaces them.
    std::string prefix = wallEntry->value("id", std::string("wall"));
    // Creates the key as null when the wall has no children yet, which the next line turns into an
    // empty list.
    Json& children = (*wallEntry)["children"];
    if (!children.is_array()) children = Json::array();
    // Runs backwards so that an erase doesn't shift the entries still to be visited. This pass is
    // needed because new pieces are appended at the end, behind the sign, where the loop below
    // stops before reaching them.
    for (size_t i = children.size(); i-- > 0;)
        if (IsGeneratedPiece(children[i], prefix)) {
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            ++result.removed;
        }
    if (children.size() >= 2) {
        // Index 1 is tested again and again as the list shrinks. From first, A, B, sign, C the
        // entries A and B go; without a sign everything but the first child goes.
        size_t repeats = children.size() - 1;
        for (size_t r = 0; r < repeats && children.size() >= 2; ++r) {
            if (TagOf(ctx, children[1]) == "Highscore") break;
            children.erase(children.begin() + 1);
            ++result.removed;
        }
    }

    std::set<std::string> ids;
    // Collected after the removal, so the old pieces' ids are free again and a second run gives
    // the same ids instead of suffixed ones.
    CollectIds(doc["objects"], ids);
    // Tries the plain id, then _2, _3 and so on: if another object holds "wall_prize", the prize
    // becomes "wall_prize_2". Each result is recorded, so later pieces can't take it.
    auto uniqueId = [&](std::string id) {
        std::string candidate = id;
        for (int n = 2; ids.count(candidate); ++n) candidate = id + "_" + std::to_string(n);
        ids.insert(candidate);
        return candidate;
    };

    for (const WallPiece& p : layout.pieces) {
        Json e = Json::object();
        std::string row = std::to_string(p.row);
        Json healthFields = {{"maxHealth", p.health}, {"currentHealth", p.health}};
        switch (p.kind) {
            case WallPiece::Kind::block: {
                e["template"] = blockName;
                e["id"] = uniqueId(prefix + "_block_" + row + "_" + std::to_string(p.column));
                e["name"] = "Block " + row + "-" + std::to_string(p.column);
                // The instance's scale is written as a whole, so the template's own scale is added
                // in here: with a template scale of 1, row 5 gets 1.2 on each axis.
                Vec3 scale{block.scale[0] + p.scaleAdd, block.scale[1] + p.scaleAdd, block.scale[2] + p.scaleAdd};
                e["transform"] = {{"position", Numbers(p.position)}, {"scale", Numbers(scale)}};
                // The "." entry carries the health for the ObstacleController on the template's
                // root; the colour surface gets an entry under its own id.
                e["overrides"] = {{".", {{"components", {{"ObstacleController", healthFields}}}}}};
                if (!block.colorCanvas.empty()) {
                    Json look = {{"materials", Json::array({fillNames[static_cast<size_t>(p.colorIndex)]})}};
                    e["overrides"][block.colorCanvas] = {{"components", {{"MeshRenderer", look}}}};
                }
                break;
            }
            // Big blocks and the prize write no scale and no material, so both stay as their
            // templates have them.
            case WallPiece::Kind::bigBlock:
                e["template"] = bigName;
                e["id"] = uniqueId(prefix + "_big_" + row);
                e["name"] = "Big Block " + row;
                e["transform"] = {{"position", Numbers(p.position)}};
                e["overrides"] = {{".", {{"components", {{"ObstacleController", healthFields}}}}}};
                break;
            case WallPiece::Kind::prize:
                e["template"] = prizeName;
                e["id"] = uniqueId(prefix + "_prize");
                e["name"] = "Prize";
                e["transform"] = {{"position", Numbers(p.position)}};
                break;
        }
        // Appending keeps the first child and the sign ahead of the pieces, the order the clean-up
        // above relies on.
        children.push_back(std::move(e));
        ++result.pieces;
    }
    result.text = doc.dump(2) + "\n";
    result.ok = true;
    return result;
}

}  // namespace wall
