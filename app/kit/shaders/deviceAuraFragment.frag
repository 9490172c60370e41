#version 440
// The aura: three soft light fields drifting slowly over the tone's dark colour, brighter towards the
// top, and faded out downwards as the backdrop's glow is. Everything comes from the palette, the
// drawable size and the time. It fades itself rather than being drawn into a masked layer: a layer
// over an item that changes every step asks for a second frame per step.
layout(location = 0) in vec2 coord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float time;
    float padding;
    vec4 dark;
    vec4 mid;
    vec4 light;
    vec4 pale;
};

float field(vec2 point, vec2 centre, float radius) {
    float d = length(point - centre) / radius;
    return exp(-d * d);
}

// Fully at the top, 78 % at 35 % of the height, nothing at the bottom (the glow's mask).
float fade(float y) {
    if (y < 0.35) return mix(1.0, 0.78, y / 0.35);
    return mix(0.78, 0.0, (y - 0.35) / 0.65);
}

void main() {
    vec2 pixel = coord * size;
    float scale = max(min(size.x, size.y), 1.0);
    vec2 p = pixel / scale;
    float t = time * 0.12;
    vec2 a = vec2(0.25 + 0.18 * sin(t * 1.1), 0.18 + 0.10 * cos(t * 0.9));
    vec2 b = vec2(size.x / scale * 0.72 + 0.16 * cos(t * 0.7), 0.10 + 0.12 * sin(t * 1.3));
    vec2 c = vec2(size.x / scale * 0.50 + 0.25 * sin(t * 0.5 + 1.7), 0.42 + 0.08 * sin(t * 0.8));
    float fa = field(p, a, 0.55);
    float fb = field(p, b, 0.45);
    float fc = field(p, c, 0.65);
    vec3 colour = dark.rgb;
    colour = mix(colour, mid.rgb, clamp(fc, 0.0, 1.0));
    colour = mix(colour, light.rgb, clamp(fa * 0.8, 0.0, 1.0));
    colour = mix(colour, pale.rgb, clamp(fb * 0.45, 0.0, 1.0));
    float top = 1.0 - smoothstep(0.0, 1.0, coord.y);
    float alpha = clamp(0.55 + 0.45 * top, 0.0, 1.0);
    fragColor = vec4(colour * alpha, alpha) * fade(coord.y) * qt_Opacity;
}
