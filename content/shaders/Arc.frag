// Arc: the sprite shown over "_Arc1" degrees clockwise from the top.
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    vec2 p = vUv - vec2(0.5);
    float ang = degrees(atan(p.x, p.y));
    if (ang < 0.0) ang += 360.0;
    if (ang > vParams.x) discard;
    fragColor = base;
}
