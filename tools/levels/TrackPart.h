#pragma once
// The runner's track: a straight spline along +z from the start, the runner on its carrier, the elements the level
// description lists at their distances, the paint band along the left edge, the level-end trigger and the level-end
// wall with its high-score sign (the blocks themselves are laid out by the wall-layout tool afterwards).
#include <string>
#include <vector>

#include "levels/ContentFolder.h"
#include "levels/DescriptionReader.h"

namespace levels {

struct TrackIds {
    static constexpr const char* track = "track";
    static constexpr const char* carrier = "carrier";
    static constexpr const char* player = "player";
    static constexpr const char* wall = "wall";
    static constexpr const char* band = "trackBand";
};

// The scenery around the track.
struct TrackLook {
    std::string grass = "ArtGrass";
    int seed = 1;  // places the props
};

class TrackPart {
public:
    // Reads the level's "elements" and "wall" entries.
    TrackPart(DescriptionReader& level, TrackLook look, std::vector<std::string> gunIcons);

    std::vector<Json> Objects() const;
    // A row of `count` money pickups along the track, the first labelled with the amount.
    static Json CoinRow(const std::string& id, double z, double x, double amount, double spacing, int count);
    // What the frame's canvas needs from the track (the gun-level slider).
    Json GunSlider() const;

    // Lays out the scenery of level `level` (props read from their mesh assets); before Objects().
    void MakeScenery(const ContentFolder& content, int level, Problems& problems);
    // Content files the track needs besides the scene: the scenery meshes.
    std::vector<std::pair<std::string, std::string>> Files() const;

    // Where the wall's first row stands.
    double wallZ() const { return wallZ_; }

private:
    void ReadElements(const Json& list, const std::string& path, Problems& problems);
    void ReadWall(DescriptionReader& r);
    Json Element(DescriptionReader& e, int index);
    Json GateEntry(DescriptionReader& e, const std::string& id, V3 position, double defaultWidth);
    Json Zone(DescriptionReader& e, const std::string& id, bool slow);
    Json Money(DescriptionReader& e, const std::string& id);

    Json Track() const;
    Json Carrier() const;
    Json LevelEnd() const;
    Json Wall() const;
    Json LevelEndDecoration() const;
    Json Scenery() const;

    double wallZ_ = 150;
    double endZ_ = 0;  // where the spline ends, beyond the wall and its prize
    double wallDepth_ = 0;
    double bandFrom_ = -1, bandTo_ = -1;
    std::vector<Json> elements_;
    std::vector<std::string> speedBands_;
    TrackLook look_;
    std::vector<std::pair<std::string, std::string>> sceneryMeshes_;  // name, file text
    std::vector<std::string> gunIcons_;
    Json wallManager_;
    int wallRows_ = 0;
    double wallRowSpacing_ = 2.2;
};

}  // namespace levels
