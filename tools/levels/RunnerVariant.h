#pragma once
// The levels' runner: the runner template of the paint-gun runner (templates/Runner.json) with the game's ten guns
// in place of its own, as many spray effects as the largest gun loads cans, and a longer can queue; plus one gun
// model per gun. Made from the runner template each time, so its other parts stay as their author keeps them.
#include <string>
#include <vector>

#include "levels/ContentFolder.h"
#include "levels/DescriptionReader.h"

namespace levels {

struct GunSpec {
    int cans = 1;
    V4 colour{0.2, 0.6, 1.0, 1};
};

class RunnerVariant {
public:
    // `guns` is the descriptions' "guns" list; `runCans` the length of the can queue.
    RunnerVariant(const Json& guns, int runCans, const std::string& path, Problems& problems);

    static constexpr const char* kTemplate = "LevelRunner";
    static constexpr const char* kSource = "Runner";

    // The template text, or empty after adding problems.
    std::string Template(const ContentFolder& content, Problems& problems) const;
    // One mesh asset per gun: "assets/art/guns/ArtGunN.json".
    std::vector<std::pair<std::string, std::string>> GunMeshes() const;
    // The gun-level slider's pictures, one per gun.
    std::vector<std::string> GunIcons() const;
    int gunCount() const { return static_cast<int>(guns_.size()); }

private:
    std::vector<GunSpec> guns_;
    int runCans_ = 6;
};

}  // namespace levels
