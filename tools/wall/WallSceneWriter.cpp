#include "wall/WallSceneWriter.h"

#include <set>

#include <nlohmann/json.hpp>

#include "wall/WallLayout.h"

namespace wall {

using Json = nlohmann::ordered_json;

namespace {

struct Context {
    const std::string& file;
    const TemplateReader& readTemplate;
    std::vector<std::string>& errors;
    void Fail(const std::string& what) { errors.push_back(file + ": " + what); }
};

const Json* EndGameManagerOf(const Json& entry) {
    if (!entry.is_object() || !entry.contains("components") || !entry["components"].is_array()) return nullptr;
    for (const Json& c : entry["components"])
        if (c.is_object() && c.value("class", "") == "EndGameManager") return &c;
    return nullptr;
}

void FindWalls(Json& list, std::vector<Json*>& out) {
    if (!list.is_array()) return;
    for (Json& e : list) {
        if (EndGameManagerOf(e)) out.push_back(&e);
        if (e.is_object() && e.contains("children")) FindWalls(e["children"], out);
    }
}

void CollectIds(const Json& list, std::set<std::string>& ids) {
    if (!list.is_array()) return;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        if (e.contains("id") && e["id"].is_string()) ids.insert(e["id"].get<std::string>());
        if (e.contains("children")) CollectIds(e["children"], ids);
    }
}

std::optional<Json> LoadTemplate(Context& ctx, const std::string& name) {
    std::optional<std::string> text = ctx.readTemplate(name);
    if (!text) {
        ctx.Fail("the template \"" + name + "\" does not exist");
        return std::nullopt;
    }
    Json t = Json::parse(*text, nullptr, false);
    if (t.is_discarded() || !t.is_object()) {
        ctx.Fail("the template \"" + name + "\" is not a JSON object");
        return std::nullopt;
    }
    return t;
}

std::string TagOf(Context& ctx, const Json& entry) {
    if (entry.contains("tag") && entry["tag"].is_string()) return entry["tag"].get<std::string>();
    if (entry.contains("template") && entry["template"].is_string()) {
        std::optional<std::string> text = ctx.readTemplate(entry["template"].get<std::string>());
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

// The template's root scale, and the id path of its ObstacleController's colour surface.
struct BlockTemplate {
    Vec3 scale{1, 1, 1};
    std::string colorCanvas;
};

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
    return b;
}

Json Numbers(const Vec3& v) { return Json::array({v[0], v[1], v[2]}); }

}  // namespace

SceneWriteResult WriteWall(const std::string& sceneText, const std::string& fileName, const TemplateReader& readTemplate,
                           const std::string& wallId) {
    SceneWriteResult result;
    Context ctx{fileName, readTemplate, result.errors};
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
    Json fields = manager->contains("fields") ? (*manager)["fields"] : Json::object();

    WallSettings s;
    std::string blockName, bigName, prizeName;
    bool read = ReadTemplateName(ctx, fields, "obstaclePrefab", blockName) &&
                ReadTemplateName(ctx, fields, "bigObstaclePrefab", bigName) &&
                ReadTemplateName(ctx, fields, "bigPrizePrefab", prizeName) &&
                ReadNumber(ctx, fields, "obstacleStartHealth", s.obstacleStartHealth) &&
                ReadNumber(ctx, fields, "obstacleHealthIncrease", s.obstacleHealthIncrease) &&
                ReadNumber(ctx, fields, "obstacleHealthIncreaseOfIncrease", s.obstacleHealthIncreaseOfIncrease) &&
                ReadNumber(ctx, fields, "bigObstacleExtraHealth", s.bigObstacleExtraHealth) &&
                ReadNumber(ctx, fields, "obstacleXAmount", s.obstacleXAmount) &&
                ReadNumber(ctx, fields, "obstacleZAmount", s.obstacleZAmount) &&
                ReadNumber(ctx, fields, "bigObstacleAppearanceNumber", s.bigObstacleAppearanceNumber) &&
                ReadNumber(ctx, fields, "showBigPrize", s.showBigPrize) &&
                ReadNumber(ctx, fields, "obstacleLength", s.obstacleLength);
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

    WallLayoutResult layout = LayOutWall(s);
    if (!layout.ok) {
        ctx.Fail(layout.error);
        return result;
    }
    BlockTemplate block;
    if (std::optional<Json> t = LoadTemplate(ctx, blockName)) block = ReadBlockTemplate(*t);
    else return result;
    if (s.hasBigObstaclePrefab && !LoadTemplate(ctx, bigName)) return result;
    if (s.hasBigPrizePrefab && s.showBigPrize && !LoadTemplate(ctx, prizeName)) return result;

    // The blocks of an earlier layout go; the first child and the high-score sign with what follows it stay.
    Json& children = (*wallEntry)["children"];
    if (!children.is_array()) children = Json::array();
    if (children.size() >= 2) {
        size_t repeats = children.size() - 1;
        for (size_t r = 0; r < repeats && children.size() >= 2; ++r) {
            if (TagOf(ctx, children[1]) == "Highscore") break;
            children.erase(children.begin() + 1);
            ++result.removed;
        }
    }

    std::set<std::string> ids;
    CollectIds(doc["objects"], ids);
    std::string prefix = wallEntry->value("id", std::string("wall"));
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
                Vec3 scale{block.scale[0] + p.scaleAdd, block.scale[1] + p.scaleAdd, block.scale[2] + p.scaleAdd};
                e["transform"] = {{"position", Numbers(p.position)}, {"scale", Numbers(scale)}};
                e["overrides"] = {{".", {{"components", {{"ObstacleController", healthFields}}}}}};
                if (!block.colorCanvas.empty()) {
                    Json look = {{"instanceColors", Json::array({{{"name", "_Fill_Color"}, {"value", colors[static_cast<size_t>(p.colorIndex)]}}})},
                                 {"instanceFloats", Json::array({{{"name", "_Fill_Rate"}, {"value", 0}}})}};
                    e["overrides"][block.colorCanvas] = {{"components", {{"RendererStandIn", look}}}};
                }
                break;
            }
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
        children.push_back(std::move(e));
        ++result.pieces;
    }
    result.text = doc.dump(2) + "\n";
    result.ok = true;
    return result;
}

}  // namespace wall
