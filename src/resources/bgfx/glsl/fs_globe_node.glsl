#version 330 core
#pragma shader_stage(fragment)
in vec4 v_color0;
in vec2 v_corner;
out vec4 fragColor;
void main()
{
    float q = dot(v_corner, v_corner);
    float a = max(fwidth(q), 0.0001);
    float alpha = v_color0.a * (1.0 - smoothstep(1.0 - a, 1.0 + a, q));
    if (alpha <= 0.001)
        discard;
    fragColor = vec4(v_color0.rgb * alpha, alpha);
}
