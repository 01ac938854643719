#version 330 core
#pragma shader_stage(fragment)
// Light scattered along the ray's path through a 100 km shell of air over
// a sphere of the eye's geocentric radius less its height; kilometres.
uniform vec4 u_sky_vertical;
uniform vec4 u_sky_params;
in vec3 v_ray;
out vec4 fragColor;
void main()
{
    float h = max(u_sky_params.x, 0.001);
    float R = u_sky_params.y;
    float r = R + h;
    float b = r * dot(normalize(v_ray), u_sky_vertical.xyz);
    float d = b * b - (h - 100.0) * (2.0 * R + h + 100.0);
    if (d <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    float t0 = max(0.0, -b - sqrt(d));
    float t1 = -b + sqrt(d);
    float g = b * b - h * (2.0 * R + h);
    if (b < 0.0 && g > 0.0)
        t1 = min(t1, -b - sqrt(g)); // the ray meets the ground
    if (t1 <= t0) {
        fragColor = vec4(0.0);
        return;
    }
    float step = (t1 - t0) / 24.0;
    float thin = 0.0;
    float dense = 0.0;
    for (int i = 0; i < 24; ++i) {
        float t = t0 + (float(i) + 0.5) * step;
        float s = t * (2.0 * b + t);
        float altitude = max(h + s / (sqrt(r * r + s) + r), 0.0);
        thin += exp(-altitude / 8.0);
        dense += exp(-altitude / 1.2);
    }
    vec3 rayleigh = 1.0 - exp(-vec3(0.0058, 0.0135, 0.0331) * thin * step);
    float mie = 1.0 - exp(-0.021 * dense * step);
    fragColor = vec4(vec3(0.80, 0.88, 0.97) * (1.0 - exp(-7.5 * (rayleigh + 0.6 * mie))), 0.0);
}
