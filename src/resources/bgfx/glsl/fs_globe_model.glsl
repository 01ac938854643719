#version 330 core
#pragma shader_stage(fragment)
// Tank and reservoir models under a fixed key, fill and hemisphere light,
// blended towards the selection blue by the highlight weight. The albedo is
// premultiplied already.
uniform sampler2D s_net_albedo;
in vec3 v_normal;
in vec2 v_texcoord0;
in vec2 v_model;
out vec4 fragColor;
void main()
{
    vec4 albedo = texture(s_net_albedo, v_texcoord0);
    if (albedo.a <= 0.01)
        discard;
    vec3 n = normalize(v_normal);
    const vec3 key = vec3(-0.3996006, -0.3196805, 0.8591413);
    const vec3 fill = vec3(0.6530519, 0.4986942, 0.5699362);
    float diffuse = max(dot(n, key), 0.0);
    float hemisphere = clamp(0.5 * n.z + 0.5, 0.0, 1.0);
    float specular = pow(max(dot(n, normalize(vec3(-0.3996006, -0.3196805, 1.8591413))), 0.0), 28.0);
    vec3 base = max(albedo.rgb, vec3(0.035))
            * (0.46 + 0.42 * diffuse + 0.14 * max(dot(n, fill), 0.0) + 0.10 * hemisphere
               + clamp(0.012 * v_model.x, -0.02, 0.04))
        + 0.22 * specular;
    vec3 highlight = vec3(0.0, 0.745, 1.0) * (0.78 + 0.18 * diffuse + 0.06 * hemisphere) + 0.0528 * specular;
    fragColor = vec4(clamp(mix(base, highlight, clamp(v_model.y, 0.0, 1.0)), 0.0, 1.0), albedo.a);
}
