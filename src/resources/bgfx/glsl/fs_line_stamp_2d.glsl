#version 330 core
#extension GL_ARB_sample_shading : require
#pragma shader_stage(fragment)
// The samples of the pixel that lie in the segment's rectangle, so that the
// stamp covers what the two triangles of the line program would.
uniform vec4 u_line_style;
flat in uvec4 v_texcoord0;
out vec4 fragColor;
const float kMaxHalfLength = 64.0;
bool inside(vec2 p, vec2 halfSize)
{
    return all(lessThanEqual(abs(p), halfSize));
}
void main()
{
    float t = float(v_texcoord0.z & 0xFFFFu) * (2.0 / 65535.0) - 1.0;
    vec2 halfSize = vec2(float(v_texcoord0.z >> 16) * (kMaxHalfLength / 65535.0), u_line_style.x);
    vec2 dir = vec2(1.0 - t * t, 2.0 * t) / (1.0 + t * t);
    // The rectangle's axes per framebuffer pixel (y up); view pixels run down.
    vec2 up = vec2(1.0, -1.0) / u_line_style.zw;
    vec2 along = dir * up;
    vec2 across = vec2(-dir.y, dir.x) * up;
    vec2 d = gl_FragCoord.xy - uintBitsToFloat(v_texcoord0.xy);
    vec2 p = vec2(dot(d, along), dot(d, across));
    int mask;
    if (gl_NumSamples == 4) {
        // The standard pattern of four samples lies symmetric about the
        // pixel centre: the third and fourth are the second and first negated.
        vec2 first = vec2(-0.125, -0.375);
        vec2 second = vec2(0.375, -0.125);
        vec2 a = vec2(dot(first, along), dot(first, across));
        vec2 b = vec2(dot(second, along), dot(second, across));
        mask = (inside(p + a, halfSize) ? 1 : 0) | (inside(p + b, halfSize) ? 2 : 0)
            | (inside(p - b, halfSize) ? 4 : 0) | (inside(p - a, halfSize) ? 8 : 0);
    } else {
        mask = inside(p, halfSize) ? -1 : 0;
    }
    if (mask == 0)
        discard;
    gl_SampleMask[0] = mask;
    fragColor = vec4((uvec4(v_texcoord0.w) >> uvec4(0u, 8u, 16u, 24u)) & 0xFFu) / 255.0;
}
