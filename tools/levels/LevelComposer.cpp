/*
 * Reads the settings that the levels share and composes the scene of one runner level. The look is
 * layered: built-in defaults, then the shared look, then the level's own, each starting from the
 * result before it.
 */
#include "levels/LevelComposer.h"

#include "levels/FillPart.h"
#include "levels/TrackPart.h"

namespace levels {

SharedSettings SharedSettings::Read(DescriptionReader& root) {
    SharedSettings s;
    s.loaderScene = root.Text("loaderScene", s.loaderScene);
    s.galleryScene = root.Text("galleryScene", s.galleryScene);
    const Json& upgrades = root.Raw("upgrades");
    if (upgrades.is_array()) {
        for (size_t i = 0; i < upgrades.size(); ++i) {
            // A wrong entry is reported by its index, such as "/upgrades/2", and the others are
            // still read.
            if (upgrades[i].is_string()) s.upgrades.push_back(upgrades[i].get<std::string>());
            else root.problems().Add(root.PathOf("upgrades") + "/" + std::to_string(i), "not an asset name");
        }
    } else if (!upgrades.is_null()) {
        root.problems().Add(root.PathOf("upgrades"), "expected a list of upgrade asset names");
    }
    const Json& look = root.Raw("look");
    if (!look.is_null()) {
        DescriptionReader r(look, root.PathOf("look"), root.problems());
        if (r.ok()) s.look = FramePart::ReadLook(r, s.look);
    }
    return s;
}

Json LevelComposer::Compose(DescriptionReader& level) {
    FrameLook look = shared_.look;
    const Json& lookJson = level.Raw("look");
    if (!lookJson.is_null()) {
        DescriptionReader r(lookJson, level.PathOf("look"), level.problems());
        if (r.ok()) look = FramePart::ReadLook(r, look);
    }
    TrackPart track(level, TrackLook{look.grass, number_}, shared_.gunIcons);
    track.MakeScenery(content_, number_, level.problems());
    for (auto& f : track.Files()) files_.push_back(f);
    Json objects = Json::array();
    // The frame needs the track's gun slider, so the track is built first even though its objects
    // come second in the scene.
    for (Json& o : FramePart(look, shared_.upgrades, track.GunSlider()).Objects()) objects.push_back(std::move(o));
    for (Json& o : track.Objects()) objects.push_back(std::move(o));
    // The pitch comes from the merged look, so a level that overrides the camera also changes the
    // fill part.
    for (Json& o : FillPart(FillLayout{}, look.cameraPitch).Objects()) objects.push_back(std::move(o));
    return {{"objects", objects}};
}

}  // namespace levels
