#pragma once
// What the frame builder made of one renderer's mesh and materials the last time it drew it, kept while the mesh
// drawn, the materials in its slots, their shaders and the renderer's property block stay as they were. The parts
// that follow the camera or the transform (the model matrix, the depth, the texture's GPU name, the blob feed) are
// filled in again every frame.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

class Material;
class Shader;
class Texture2D;

struct DrawMemo {
    struct Entry {
        DrawItem item;
        InstanceData instance;
        int slot = 0;                     // the material slot read (its material may be the default one)
        const Material* material = nullptr;
        uint64_t materialSerial = 0, materialVersion = 0;
        const Shader* shader = nullptr;
        uint32_t shaderVersion = 0;
        const Texture2D* texture = nullptr;  // resolved again each frame; null: the white texture
        bool blobs = false;                  // the blob feed is collected again each frame
        // The batch key the draw last had and its rank in the builder's table at `rankEpoch` (0: none yet).
        std::array<uint64_t, 5> key{};
        uint32_t rank = 0, rankEpoch = 0;
    };
    bool valid = false;
    uint64_t meshSerial = 0;
    uint32_t meshVersion = 0;
    int materialCount = 0;
    bool hasBlock = false;
    uint64_t blockVersion = 0;
    std::vector<Entry> entries;
};

}  // namespace platform
