#version 330 core
#pragma shader_stage(fragment)
// Coloured texels take the entity colour; grey, white and black ones keep
// their own.
uniform sampler2D s_net_icons;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(s_net_icons, v_texcoord0);
    float alpha = v_color0.a * texel.a;
    if (alpha <= 0.001)
        discard;
    vec3 c = texel.a > 0.001 ? texel.rgb / texel.a : vec3(0.0);
    float k = smoothstep(0.08, 0.2, max(c.r, max(c.g, c.b)) - min(c.r, min(c.g, c.b)));
    fragColor = vec4(mix(c, v_color0.rgb, k) * alpha, alpha);
}
