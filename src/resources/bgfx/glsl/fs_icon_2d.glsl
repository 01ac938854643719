#version 330 core
#pragma shader_stage(fragment)
// Coloured texels take the entity colour; black, white and grey ones (the
// outline) keep their own.
uniform sampler2D s_icon_atlas;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    vec4 t = texture(s_icon_atlas, v_texcoord0);
    float a = v_color0.a * t.a;
    if (a <= 0.001)
        discard;
    vec3 rgb = t.rgb / max(t.a, 0.001);
    float s = max(rgb.r, max(rgb.g, rgb.b)) - min(rgb.r, min(rgb.g, rgb.b));
    fragColor = vec4(mix(rgb, v_color0.rgb, smoothstep(0.08, 0.2, s)), a);
}
