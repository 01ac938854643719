#version 330 core
#extension GL_ARB_sample_shading : require
#pragma shader_stage(fragment)
// Per sample, the later of the two segments where it covers the sample, else
// the earlier one: what drawing them one after the other leaves unblended.
flat in vec4 v_texcoord0;
flat in vec4 v_texcoord1;
flat in vec4 v_texcoord2;
flat in uvec2 v_texcoord3;
out vec4 fragColor;
bool inside(vec2 at, vec4 axes, vec2 offset)
{
    vec2 q = abs(vec2(dot(at, axes.xy), dot(at, axes.zw)) + offset);
    return max(q.x, q.y) <= 1.0;
}
void main()
{
    // Reading the sample's number shades every sample on its own, so that
    // gl_FragCoord is the sample's position and each sample picks its colour.
    if (gl_SampleID < 0)
        discard;
    vec2 at = gl_FragCoord.xy;
    uint rgba;
    if (inside(at, v_texcoord2, v_texcoord0.zw))
        rgba = v_texcoord3.y;
    else if (inside(at, v_texcoord1, v_texcoord0.xy))
        rgba = v_texcoord3.x;
    else
        discard;
    fragColor = vec4((uvec4(rgba) >> uvec4(0u, 8u, 16u, 24u)) & 0xFFu) / 255.0;
}
