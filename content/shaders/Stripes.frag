// Stripes: bands of "_Stripe_Color" along the main texture's u, "_Stripe_Count" of them, scrolling with the main
// texture's offset.
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = texture(uTex, vUv) * vColor;
    float t = fract(vUv.x * max(vParams.x, 1.0));
    float w = max(fwidth(vUv.x * max(vParams.x, 1.0)), 1e-4);
    float band = smoothstep(0.5 - w, 0.5 + w, t) * (1.0 - smoothstep(1.0 - w, 1.0, t));
    vec3 c = mix(base.rgb, vColor2.rgb, band * vColor2.a);
    fragColor = vec4(Shade(c, n), base.a);
}
