// The end of a pack that draws an effect's picture and blends it onto the layer's input in one
// pass: the picture (layerPicture(), from the effect's source) takes the place of the blend
// shaders' reference, held to 0..1 as a picture drawn into a texture is, and the blend mode's
// blendColors, placed before this, blends it as they do: the result replaces the input's colour
// by blendOpacity times the picture's alpha, inside the input's alpha, and the input's alpha
// stays.
void main()
{
    vec4 base = texture(source, qt_TexCoord0);
    vec4 blend = clamp(layerPicture(), 0.0, 1.0);
    vec3 result = blendColors(base.rgb, blend.rgb);
    fragColor = vec4(mix(base.rgb, result * base.a, blendOpacity * blend.a), base.a);
}
