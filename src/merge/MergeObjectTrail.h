#pragma once
// The painting side of a merge object (on the same scene object), as the merge object needs it: its trail goes out
// when the object is lifted. Found by interface so that the merge library does not link the painting one.
class MergeObjectTrail {
public:
    virtual void CurrentTrailActiveDeactivate(bool isActive) = 0;

protected:
    ~MergeObjectTrail() = default;
};
