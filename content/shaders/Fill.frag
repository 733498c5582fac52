// Fill: "_Fill_Color" rises over the base colour from the bottom of the mesh, full at "_Fill_Rate" 1.35.
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = texture(uTex, vUv) * vColor;
    float h = clamp((vObj.y - uBoundsMin.y) / max(uBoundsMax.y - uBoundsMin.y, 1e-5), 0.0, 1.0);
    float level = vParams.x / 1.35;
    float w = max(fwidth(h), 1e-4);
    float filled = 1.0 - smoothstep(level - w, level + w, h);
    if (vParams.x <= 0.0) filled = 0.0;
    vec3 c = mix(base.rgb, vColor2.rgb, filled * vColor2.a);
    fragColor = vec4(Shade(c, n), base.a);
}
