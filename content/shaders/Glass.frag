// Glass: see-through with bright edges (flasks).
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = texture(uTex, vUv) * vColor;
    vec3 V = normalize(uCamPos - vWorld);
    float fres = pow(1.0 - abs(dot(n, V)), 2.0);
    vec3 L = normalize(-uLightDir);
    float specular = pow(max(dot(n, normalize(L + V)), 0.0), 60.0) * 0.6;
    fragColor = vec4(base.rgb * 0.9 + vec3(specular), clamp(base.a * (0.18 + 0.7 * fres) + specular, 0.0, 1.0));
}
