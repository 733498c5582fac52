#pragma once
// A world with the null renderer, a main camera at the origin looking along +Z, and helpers to make objects.
#include <memory>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "support/WorldFixture.h"

namespace render_test {

class RenderTest : public testing_support::WorldTest {
protected:
    platform::Renderer* renderer = nullptr;
    platform::Camera* camera = nullptr;
    std::vector<std::unique_ptr<platform::Mesh>> meshes;
    std::vector<std::unique_ptr<platform::Material>> materials;

    void SetUp() override {
        world.screen().Set(540, 960, {0, 0, 540, 960});
        renderer = &world.AddSystem(platform::Renderer::Create(platform::RenderApi::Null));
        platform::SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<platform::Camera>();
    }

    platform::Mesh* MakeMesh(platform::MeshShape shape, platform::MeshBuilder::ShapeOptions o = {}) {
        meshes.push_back(platform::MeshBuilder::Make(shape, o, "m" + std::to_string(meshes.size())));
        return meshes.back().get();
    }
    platform::Material* MakeMaterial(platform::MaterialShader s = platform::MaterialShader::Lit,
                                     platform::Color c = platform::Color::White()) {
        materials.push_back(std::make_unique<platform::Material>(s, c));
        materials.back()->SetName("mat" + std::to_string(materials.size()));
        return materials.back().get();
    }
    platform::MeshRenderer* MakeRenderer(platform::Mesh* mesh, platform::Material* mat, platform::Vec3 pos,
                                         const char* name = "obj") {
        platform::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(pos);
        auto* r = &o.AddComponent<platform::MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(mat);
        return r;
    }
};

}  // namespace render_test
