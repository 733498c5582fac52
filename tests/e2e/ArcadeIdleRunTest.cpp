// The first arcade-idle level through the real game, from a fresh data folder: the start panel's tap, then the
// joystick dragged from zone to zone (script events only) until every building is supplied and the level completes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "e2e/GameRun.h"
#include "e2e/LevelScripts.h"

namespace e2e {
namespace {

using nlohmann::json;

json ReadContent(const std::string& path) {
    std::ifstream in(std::string(PR_CONTENT_DIR) + "/" + path);
    return json::parse(in);
}

// The first level scene of the build list played by the arcade-idle controller.
std::string FirstArcadeIdleScene() {
    const json levels = ReadContent("build.json")["levels"];
    for (const auto& name : levels) {
        const json scene = ReadContent("scenes/" + name.get<std::string>() + ".json");
        if (scene.dump().find("\"ArcadeIdleGameController\"") != std::string::npos) return name;
    }
    return "";
}

struct Spot {
    float x = 0, z = 0;
};

// Where the player stands on each zone of the scene (the centre of its trigger), by object name, and the player's
// start.
std::map<std::string, Spot> Spots(const json& scene) {
    std::map<std::string, Spot> out;
    for (const auto& o : scene["objects"]) {
        const std::string name = o.value("name", o.value("id", ""));
        const json at = o.contains("transform") ? o["transform"].value("position", json::array({0, 0, 0}))
                                                : json::array({0, 0, 0});
        Spot s{at[0].get<float>(), at[2].get<float>()};
        for (const auto& c : o.value("components", json::array()))
            if (c["class"] == "BoxCollider" && c["fields"].value("isTrigger", false) && c["fields"].contains("center"))
                s.z += c["fields"]["center"][2].get<float>();
        out[name] = s;
    }
    return out;
}

// The thumb goes down, pushes the joystick fully towards the target and holds for the walk, then lets go.
class Walker {
public:
    Walker(Script& s, Spot start, float speed) : s_(s), at_(start), speed_(speed) {}
    double Walk(double t, Spot to) {
        const float dx = to.x - at_.x, dz = to.z - at_.z;
        const float d = std::hypot(dx, dz);
        const double hold = d / speed_;
        s_.Down(t, kThumb);
        s_.Move(t + 0.02, {kThumb.x + 120 * dx / d, kThumb.y + 120 * dz / d});
        s_.Up(t + 0.02 + hold, {kThumb.x + 120 * dx / d, kThumb.y + 120 * dz / d});
        at_ = to;
        return t + 0.05 + hold;
    }

private:
    Script& s_;
    Spot at_;
    float speed_;
};

TEST(ArcadeIdleRunTest, AFreshPlayerWalksTheFirstLevelToItsEnd) {
    const std::string scene = FirstArcadeIdleScene();
    ASSERT_FALSE(scene.empty()) << "no arcade-idle level in the build list";
    const json content = ReadContent("scenes/" + scene + ".json");
    std::map<std::string, Spot> spots = Spots(content);
    for (const char* name : {"Player", "WoodZone", "StoneZone", "House", "Tower"})
        ASSERT_TRUE(spots.count(name)) << name << " is not in " << scene;
    const float speed = ReadContent("assets/arcade_idle/IdlePlayerSpeed.json")["fields"]["Value"].get<float>();

    Script s;
    s.Press(0.4, kStartArea);
    Walker w(s, spots["Player"], speed);
    // Five wood: three to the house, two to the tower; five stone: three to the tower, two to the house.
    double t = 1.5;
    t = w.Walk(t, spots["WoodZone"]) + 2.2;
    t = w.Walk(t, spots["House"]) + 1.4;
    t = w.Walk(t, spots["Tower"]) + 1.2;
    t = w.Walk(t, spots["StoneZone"]) + 2.2;
    t = w.Walk(t, spots["Tower"]) + 1.4;
    t = w.Walk(t, spots["House"]) + 1.5;

    GameRun game;
    RunResult r = game.Run(s, t + 0.5, {"--scene", scene});
    ASSERT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.scene(), scene);
    EXPECT_EQ(r.panel(), "LevelCompletedPanel") << r.dump.dump();
    EXPECT_EQ(r.IntPref("Level", -1), 2);
    EXPECT_EQ(r.dump["arcadeIdle"]["needs"], 0) << r.dump.dump();
    EXPECT_EQ(r.CountLog("rror"), 0) << r.log;
}

}  // namespace
}  // namespace e2e
