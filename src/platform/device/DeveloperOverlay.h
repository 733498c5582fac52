#pragma once
#include <cstdint>
#include <vector>

namespace platform {

class World;

// Developer tools drawn over the game in the window (never headless). The run loop calls it around every frame:
//   BeginFrame(world);  StepWorld() ? world.Step(dt) : world.RenderOnly();  Draw(world);  (screenshots);  swap
class DeveloperOverlay {
public:
    virtual ~DeveloperOverlay() = default;
    // After the frame's input is in (the overlay's key is read here) and before the world steps.
    virtual void BeginFrame(World& world) = 0;
    // False while the overlay holds the game still, true for the one frame a step was asked for.
    virtual bool StepWorld() = 0;
    // After the world has been drawn into the window: draws the overlay when it is open.
    virtual void Draw(World& world) = 0;
    virtual bool visible() const = 0;
    // The window's picture as it will be shown (the overlay on the game), rows from the top.
    virtual bool ReadWindow(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

}  // namespace platform
