#version 330 core
#extension GL_ARB_sample_shading : require
#pragma shader_stage(fragment)
// The samples of the pixel that lie in the segment's rectangle, so that the
// stamp covers what the two triangles of the line program would.
uniform vec4 u_line_style;
flat in vec4 v_texcoord0;
flat in vec4 v_texcoord1;
out vec4 fragColor;
// Sample at an offset (framebuffer pixels, y up) from the pixel centre,
// whose position in the rectangle's frame is given; the axes are those of
// the rectangle along and across the segment, per framebuffer pixel.
int covered(vec2 rectangle, vec4 axes, vec2 offset, int bit)
{
    vec2 p = rectangle + vec2(dot(offset, axes.xy), dot(offset, axes.zw));
    return abs(p.x) <= v_texcoord1.x && abs(p.y) <= u_line_style.x ? bit : 0;
}
void main()
{
    if (v_texcoord1.z <= 0.0)
        discard;
    vec2 up = vec2(1.0, -1.0) / u_line_style.zw;
    vec2 dir = v_texcoord0.zw;
    vec4 axes = vec4(dir * up, vec2(-dir.y, dir.x) * up);
    vec2 d = gl_FragCoord.xy - v_texcoord0.xy;
    vec2 rectangle = vec2(dot(d, axes.xy), dot(d, axes.zw));
    int mask;
    if (gl_NumSamples == 4) {
        // The standard pattern of four samples.
        mask = covered(rectangle, axes, vec2(-0.125, -0.375), 1) | covered(rectangle, axes, vec2(0.375, -0.125), 2)
            | covered(rectangle, axes, vec2(-0.375, 0.125), 4) | covered(rectangle, axes, vec2(0.125, 0.375), 8);
    } else {
        mask = covered(rectangle, axes, vec2(0.0), -1);
    }
    if (mask == 0)
        discard;
    gl_SampleMask[0] = mask;
    float rgb = v_texcoord1.y;
    fragColor = vec4(mod(rgb, 256.0), mod(floor(rgb / 256.0), 256.0), floor(rgb / 65536.0), 0.0) / 255.0;
    fragColor.a = v_texcoord1.z;
}
