#pragma once
// The fill scene beside the track: the ring spline with its containers, the merge point, the brush, the conveyor of
// fill-scene spray cans and the merge area with its slots. The runner parks the camera at a fixed point over it
// (kMergeCamera) without turning it, so the whole scene stands in a plane square to the camera's view there; the
// layout inside that plane is in the fill scene's own units (x right, y up, the camera 24 units in front).
#include <vector>

#include "levels/SceneJson.h"

namespace levels {

struct FillLayout {
    int slots = 4;         // merge-area slots in one row
    int containers = 10;   // ring containers on the spline
    int conveyorCans = 9;  // fill-scene cans, 4 units apart from 16 to -16
};

struct FillIds {
    static constexpr const char* mergeArea = "mergeArea";
    static constexpr const char* spline = "ringSpline";
    static constexpr const char* brush = "brush";
    static constexpr const char* conveyor = "conveyor";
    static constexpr const char* tapArea = "tapArea";
};

class FillPart {
public:
    // `cameraPitch`: the degrees the camera looks down, on the track and over the merge area alike.
    FillPart(FillLayout layout, double cameraPitch) : layout_(layout), pitch_(cameraPitch) {}

    std::vector<Json> Objects() const;

    // Where the runner puts the camera for the merge-area view: far enough to the side that no track is in view.
    static constexpr V3 kMergeCamera{300, 22, -25};

private:
    // A root placed so that fill-scene point `local` appears where the layout puts it.
    Json Rig(const std::string& id, const std::string& name, V3 local) const;
    Json Backdrop() const;
    Json Spline() const;
    Json MergePoint() const;
    Json Brush() const;
    Json Conveyor() const;
    Json MergeArea() const;
    Json TapCanvas() const;

    FillLayout layout_;
    double pitch_;
};

}  // namespace levels
