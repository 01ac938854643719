#version 330 core
#extension GL_ARB_sample_shading : require
#pragma shader_stage(fragment)
// The samples of the pixel that lie in the segment's rectangle, so that the
// stamp covers what the two triangles of the line program would.
uniform vec4 u_line_style;
// Offsets of the four samples from the pixel centre, in framebuffer pixels:
// the first two in [0], the last two in [1].
uniform vec4 u_sample_positions[2];
flat in uvec4 v_texcoord0;
out vec4 fragColor;
const float kMaxHalfLength = 64.0;
bool inside(vec2 p, vec2 halfSize)
{
    return all(lessThanEqual(abs(p), halfSize));
}
// The sample at this offset from the pixel centre lies in the rectangle.
bool covers(vec2 p, vec2 offset, vec2 along, vec2 across, vec2 halfSize)
{
    return inside(p + vec2(dot(offset, along), dot(offset, across)), halfSize);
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
        // The driver's own sample positions, in its numbering.
        vec4 s01 = u_sample_positions[0];
        vec4 s23 = u_sample_positions[1];
        mask = (covers(p, s01.xy, along, across, halfSize) ? 1 : 0) | (covers(p, s01.zw, along, across, halfSize) ? 2 : 0)
            | (covers(p, s23.xy, along, across, halfSize) ? 4 : 0) | (covers(p, s23.zw, along, across, halfSize) ? 8 : 0);
    } else {
        mask = inside(p, halfSize) ? -1 : 0;
    }
    if (mask == 0)
        discard;
    gl_SampleMask[0] = mask;
    fragColor = vec4((uvec4(v_texcoord0.w) >> uvec4(0u, 8u, 16u, 24u)) & 0xFFu) / 255.0;
}
