#version 330 core
#extension GL_ARB_sample_shading : require
#pragma shader_stage(fragment)
// The samples of the pixel that lie in the segment's rectangle, so that the
// stamp covers what the two triangles of the line program would.
flat in vec4 v_color0;
flat in vec4 v_texcoord0;
flat in vec4 v_texcoord1;
out vec4 fragColor;
// Sample at an offset (framebuffer pixels, y up) from the pixel centre,
// whose position in the rectangle's frame is given.
int covered(vec2 rectangle, vec2 offset, int bit)
{
    vec2 p = rectangle + vec2(dot(offset, v_texcoord0.xy), dot(offset, v_texcoord0.zw));
    return abs(p.x) <= v_texcoord1.z && abs(p.y) <= v_texcoord1.w ? bit : 0;
}
void main()
{
    if (v_color0.a <= 0.0)
        discard;
    vec2 d = gl_FragCoord.xy - v_texcoord1.xy;
    vec2 rectangle = vec2(dot(d, v_texcoord0.xy), dot(d, v_texcoord0.zw));
    int mask;
    if (gl_NumSamples == 4) {
        // The standard pattern of four samples.
        mask = covered(rectangle, vec2(-0.125, -0.375), 1) | covered(rectangle, vec2(0.375, -0.125), 2)
            | covered(rectangle, vec2(-0.375, 0.125), 4) | covered(rectangle, vec2(0.125, 0.375), 8);
    } else {
        mask = covered(rectangle, vec2(0.0), -1);
    }
    if (mask == 0)
        discard;
    gl_SampleMask[0] = mask;
    fragColor = v_color0;
}
