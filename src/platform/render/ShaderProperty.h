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
    static const int kNumParticles;  // "_NumParticles": live blobs of the metaball shader
    static const int kParticlesPos;  // "_ParticlesPos": vector array, blob centres in world space
    static const int kParticlesSize; // "_ParticlesSize": float array, blob radii
    static const int kThreshold;     // "_Threshold": field level of the metaball surface, 1 by default
};

}  // namespace platform
