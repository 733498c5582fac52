/*
 * Stores shader values in one small vector per kind, searched by property id, and raises version_
 * on every mutating call, even when the value stays the same.
 */
#include "platform/render/ShaderProperties.h"

#include <algorithm>

namespace platform {

ShaderProperties& ShaderProperties::operator=(const ShaderProperties& o) {
    if (this == &o) return *this;
    // Going past both versions keeps a cached version from matching by accident: assigning values
    // at version 7 over ones at 3 gives 8. Copying 7 as it is could equal a version already seen
    // here.
    const uint64_t v = std::max(version_, o.version_) + 1;
    floats_ = o.floats_;
    colors_ = o.colors_;
    textures_ = o.textures_;
    floatArrays_ = o.floatArrays_;
    vectorArrays_ = o.vectorArrays_;
    version_ = v;
    return *this;
}

void ShaderProperties::Clear() {
    ++version_;
    // clear() keeps each outer vector's capacity, so refilling with as many floats or colours
    // allocates nothing.
    floats_.clear();
    colors_.clear();
    textures_.clear();
    floatArrays_.clear();
    vectorArrays_.clear();
}

float ShaderProperties::GetFloat(int id, float fallback) const {
    const float* f = FindIn(floats_, id);
    return f ? *f : fallback;
}
void ShaderProperties::SetFloat(int id, float v) {
    ++version_;
    Slot(floats_, id) = v;
}

Color ShaderProperties::GetColor(int id, Color fallback) const {
    const Color* c = FindIn(colors_, id);
    return c ? *c : fallback;
}
void ShaderProperties::SetColor(int id, Color c) {
    ++version_;
    Slot(colors_, id) = c;
}

// Adds a default slot when the id is new. Use the reference at once: adding another texture may
// move the slots, and later writes through it do not raise version_.
ShaderProperties::TextureSlot& ShaderProperties::TextureSlotFor(int id) {
    ++version_;
    return Slot(textures_, id);
}

// Replaces the whole array. A count of 0 leaves an entry that is present but empty.
void ShaderProperties::SetFloatArray(int id, const float* values, size_t count) {
    ++version_;
    Slot(floatArrays_, id).assign(values, values + count);
}
void ShaderProperties::SetVectorArray(int id, const Vec4* values, size_t count) {
    ++version_;
    Slot(vectorArrays_, id).assign(values, values + count);
}

void ShaderProperties::OverlayFrom(const ShaderProperties& o) {
    ++version_;
    for (const auto& e : o.floats_) Slot(floats_, e.id) = e.value;
    for (const auto& e : o.colors_) Slot(colors_, e.id) = e.value;
    for (const auto& e : o.textures_) Slot(textures_, e.id) = e.value;
    for (const auto& e : o.floatArrays_) Slot(floatArrays_, e.id) = e.value;
    for (const auto& e : o.vectorArrays_) Slot(vectorArrays_, e.id) = e.value;
}

}  // namespace platform
