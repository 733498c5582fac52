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
#include "platform/render/Shader.h"
#include "support/WorldFixture.h"

namespace render_test {

// Surface shaders made in code, as a game would describe them in its content.
// Level: "_Level" feeds vParams.x (default 0.25), "_Tint" vColor2 (default red); reads object space.
inline platform::Shader& LevelShader() {
    static platform::Shader s = [] {
        platform::Shader sh("Level", "void main() { fragColor = mix(vColor, vColor2, step(vObj.y, vParams.x)); }\n");
        sh.AddProperty({"_Level", platform::Shader::PropertyType::Float, 0.25f, std::nullopt, platform::Shader::Feed::Param});
        sh.AddProperty({"_Tint", platform::Shader::PropertyType::Color, 0, platform::Color(1, 0, 0, 1),
                        platform::Shader::Feed::Color2});
        sh.SetObjectSpace(true);
        return sh;
    }();
    return s;
}
// Goo: sums the blobs of "_ParticlesPos"/"_ParticlesSize" (first "_NumParticles"); "_Threshold" feeds vParams.x
// (default 1), "_Fill_Color" vColor2 (default: the main colour); blended, both faces.
inline platform::Shader& GooShader() {
    static platform::Shader s = [] {
        platform::Shader sh("Goo", "void main() { fragColor = uBlobCount > 0 ? vColor2 : vColor; }\n");
        sh.AddProperty({"_Threshold", platform::Shader::PropertyType::Float, 1, std::nullopt,
                        platform::Shader::Feed::Param});
        sh.AddProperty({"_Fill_Color", platform::Shader::PropertyType::Color, 0, std::nullopt,
                        platform::Shader::Feed::Color2});
        sh.SetBlobs({"_ParticlesPos", "_ParticlesSize", "_NumParticles"});
        sh.SetBlended(true);
        sh.SetDoubleSided(true);
        return sh;
    }();
    return s;
}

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
    platform::Material* MakeMaterial(platform::Shader& s = platform::Shader::Lit(),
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
