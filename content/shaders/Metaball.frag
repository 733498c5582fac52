// Metaball: merging blobs of liquid drawn on the mesh where the summed field of the blobs reaches "_Threshold";
// the colour deepens to "_Fill_Color" inside.
void main() {
    float field = 0.0;
    for (int i = 0; i < MAX_BLOBS; ++i) {
        if (i >= uBlobCount) break;
        vec3 d = vWorld - uBlobs[i].xyz;
        float r = uBlobs[i].w;
        field += r * r / max(dot(d, d), 1e-8);
    }
    float th = max(vParams.x, 1e-4);
    // A soft rim a little wider than a pixel; capped so the steep field near a centre stays solid.
    float w = th * 0.08 + min(fwidth(field), th);
    float inside = smoothstep(th - w, th + w, field);
    if (inside <= 0.0) discard;
    vec4 c = mix(vColor, vColor2, smoothstep(th, th * 3.0, field));
    fragColor = vec4(c.rgb, c.a * inside);
}
