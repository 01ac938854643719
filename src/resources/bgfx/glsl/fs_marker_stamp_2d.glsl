#version 330 core
#pragma shader_stage(fragment)
// The marker's disc, its edge softening over one pixel, measured from the
// pixel's centre as the triangles' interpolation would.
uniform vec4 u_marker_style;
flat in vec4 v_color0;
flat in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    float d = length(gl_FragCoord.xy - v_texcoord0) / (u_marker_style.x * u_marker_style.y);
    float coverage = 1.0 - smoothstep(1.0 - 1.0 / max(u_marker_style.x, 1.0), 1.0, d);
    if (coverage <= 0.0)
        discard;
    fragColor = vec4(v_color0.rgb, v_color0.a * coverage);
}
