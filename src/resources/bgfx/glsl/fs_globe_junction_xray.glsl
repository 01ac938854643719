#version 330 core
#pragma shader_stage(fragment)
// An underground junction: its disc in a 3 x 3-pixel checkerboard fixed to
// the window, faded.
in vec4 v_color0;
in vec2 v_corner;
in vec4 v_sphere;
out vec4 fragColor;
void main()
{
    float c = length(v_corner);
    float a = max(fwidth(c), 0.0001);
    float alpha = v_color0.a * (1.0 - smoothstep(1.0 - a, 1.0 + a, c));
    vec2 cell = floor(gl_FragCoord.xy / 3.0);
    if (mod(cell.x + cell.y, 2.0) >= 1.0)
        discard;
    alpha *= 0.62;
    if (alpha <= 0.001 || v_sphere.w <= 0.0)
        discard;
    fragColor = vec4(v_color0.rgb * alpha, alpha);
}
