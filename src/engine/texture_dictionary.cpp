// Texture dictionaries: named textures made from a dictionary file's
// images, found by name.
#include "engine/texture_dictionary.h"

#include "engine/engine.h"

namespace zr::engine {

TextureDictionary::~TextureDictionary() {
    // Textures are handed back to the renderer only while the engine is started; otherwise their
    // ids are simply dropped.
    if (!engine_.started()) return;
    for (const auto& [name, texture] : textures_) engine_.renderer().destroyTexture(texture);
}

bool TextureDictionary::read(const std::string& path) {
    std::vector<NamedImage> images;
    // On failure nothing is added. Images are added in file order, so a repeated name ends up as
    // its last image.
    if (!readTextureDictionaryFile(path, &images)) return false;
    for (const auto& [name, image] : images) add(name, image);
    return true;
}

void TextureDictionary::add(const std::string& name, const Image& image) {
    Renderer& renderer = engine_.renderer();
    const auto existing = textures_.find(name);
    // The old texture is destroyed before its name is reused, so it does not stay behind in the
    // renderer.
    if (existing != textures_.end()) renderer.destroyTexture(existing->second);
    textures_[name] = renderer.createTexture(image.width, image.height, image.rgba.data(), TextureFormat::Rgba8888);
    renderer.makeRepeating(textures_[name]);  // dictionaries hold the textures of 3D models
    bool alpha = false;
    // Checks every fourth byte from index 3, which is each RGBA texel's alpha. Any value other
    // than 255 marks the texture.
    for (size_t i = 3; i < image.rgba.size(); i += 4) alpha |= image.rgba[i] != 255;
    alpha_[name] = alpha;
}

bool TextureDictionary::hasAlpha(const std::string& name) const {
    const auto found = alpha_.find(name);
    // An unknown name reports no alpha.
    return found != alpha_.end() && found->second;
}

TextureId TextureDictionary::find(const std::string& name) const {
    const auto found = textures_.find(name);
    // An unknown name gives 0, the untextured id that Material uses.
    return found == textures_.end() ? 0 : found->second;
}

}  // namespace zr::engine
