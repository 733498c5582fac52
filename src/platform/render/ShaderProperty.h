#pragma once
#include <string>
#include <string_view>

namespace platform {

// Interned shader property names: resolve once, compare as ints.
class ShaderProperty {
public:
    static int Id(std::string_view name);
    static const std::string& Name(int id);

    // The main colour and texture, which every surface shader reads (as vColor and uTex at vUv).
    static const int kColor;    // "_Color" (also "_BaseColor")
    static const int kMainTex;  // "_BaseMap" (also "_MainTex")
};

}  // namespace platform
