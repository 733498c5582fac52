#pragma once
#include <string>

namespace platform {

class FieldVisitor;

// Base of every loaded, shared resource: data assets, object templates, materials, sprites, audio clips.
// Assets live for the whole process and are shared by reference; their object name is their file name.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    virtual const char* AssetClass() const = 0;
    // Editor-set fields of the asset, declared once for loading, the tuning page and dumps.
    virtual void Fields(FieldVisitor&) {}

private:
    std::string name_;
};

}  // namespace platform
