#pragma once
#include <string>
#include <string_view>

namespace platform {

// Interned shader property names: resolve once, compare as ints.
class ShaderProperty {
public:
    static int Id(std::string_view name);
    static const std::string& Name(int id);

    // Properties the built-in shaders read.
    static const int kColor;       // "_Color" (also "_BaseColor")
    static const int kMainTex;     // "_BaseMap" (also "_MainTex")
    static const int kFillColor;   // "_Fill_Color"
    static const int kFillRate;    // "_Fill_Rate": 0 empty .. 1.35 full
    static const int kArc;         // "_Arc1": degrees of the ring shown, 360 = whole
    static const int kStripeColor; // "_Stripe_Color"
    static const int kStripeCount; // "_Stripe_Count"
};

}  // namespace platform
