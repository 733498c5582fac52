/*
 * A 1080 x 1920 screen and a canvas system are added to the base fixture's world; tests then make
 * a canvas, hang rectangles under it and step the world. Each pointer helper feeds one event and
 * runs one whole step, so a tap's press and release fall in separate frames and the outcome can be
 * checked as soon as the helper returns.
 */
#pragma once
// A world with a canvas system (fonts from the build's content folder) and helpers to build UI and drive the pointer.
#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "support/WorldFixture.h"

namespace canvas_test {

using namespace platform;

class CanvasTest : public testing_support::WorldTest {
protected:
    CanvasSystem* ui = nullptr;

    void SetUp() override {
        // At this size the default canvas scale comes out as 1, so tests can use the same numbers
        // for canvas units and pixels.
        world.screen().Set(1080, 1920, {0, 0, 1080, 1920});
        ui = &world.EmplaceSystem<CanvasSystem>(PR_CONTENT_DIR);
    }

    SceneObject& MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        SceneObject& o = world.CreateObject(name);
        o.AddComponent<Canvas>().SetSortOrder(sortOrder);
        return o;
    }

    // A rectangle under `parent`; anchors default to the parent's centre.
    RectTransform& MakeRect(const char* name, SceneObject& parent, Vec2 size, Vec2 position = {0, 0},
                            Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
        SceneObject& o = world.CreateObject(name, &parent.transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return rt;
    }

    void Frame() { Frames(1); }
    void Down(Vec2 p) {
        world.input().BeginFrame();
        world.input().FeedPointerDown(p);
        world.Step(kDt);
    }
    void Move(Vec2 p) {
        world.input().BeginFrame();
        world.input().FeedPointerMove(p);
        world.Step(kDt);
    }
    void Up(Vec2 p) {
        world.input().BeginFrame();
        world.input().FeedPointerUp(p);
        world.Step(kDt);
    }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }
};

// x and y are the lower-left corner in screen pixels, with y going up.
inline void ExpectRect(const ScreenRect& r, float x, float y, float w, float h, float eps = 1e-3f) {
    EXPECT_NEAR(r.x, x, eps);
    EXPECT_NEAR(r.y, y, eps);
    EXPECT_NEAR(r.width, w, eps);
    EXPECT_NEAR(r.height, h, eps);
}

}  // namespace canvas_test
