// Liquid in a flask (LiquidVolume): filled from the bottom of the mesh to the level in vParams.x (0..1), vColor at
// the bottom shading to vColor2 at the surface; the inside of the far wall seen through the cut shows the surface.
void main() {
    vec3 n = normalize(vNormal);
    float top = mix(uBoundsMin.y, uBoundsMax.y, vParams.x);
    if (vParams.x <= 0.0 || vObj.y > top) discard;
    float f = clamp((vObj.y - uBoundsMin.y) / max(top - uBoundsMin.y, 1e-4), 0.0, 1.0);
    vec4 c = mix(vColor, vColor2, f);
    if (gl_FrontFacing) {
        fragColor = vec4(Shade(c.rgb, n), 1.0);
    } else {
        fragColor = vec4(Shade(vColor2.rgb * 1.08, vec3(0.0, 1.0, 0.0)), 1.0);
    }
}
