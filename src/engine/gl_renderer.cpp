// OpenGL 3.3 core renderer. Rasters are textures (colour) or renderbuffers
// (depth) joined into framebuffer objects per camera target; 2D quads are
// batched by texture and states and drawn with one small shader.
#include "engine/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zr::engine {
namespace {

// Maps pixel positions to clip space as position / size * 2 - 1, so with a 320-wide target x = 160
// lands at 0. y = 0 lands at -1, which is GL's lower edge of the viewport. Unlike the fragment
// shaders, this source carries its own version line, because it is compiled with an empty
// preamble.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The 2D fragment shader, with the alpha test and without it: a quad
// without a discard is what a software renderer draws fastest.
const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform float uAlphaReference;
out vec4 fragColour;
void main() {
    vec4 colour = texture(uTexture, vUv) * vColour;
#ifdef ALPHA_TEST
    if (colour.a < uAlphaReference) {
        discard;
    }
#endif
    fragColour = colour;
}
)";

// The base colour is the vertex colour when prelit. Otherwise it starts black when lit and white
// when unlit. Lighting adds the ambient term plus one Lambert term per light, for up to four
// lights. The sum is clamped and multiplied by the material, so an unlit, unprelit vertex takes
// exactly the material colour.
const char* kMeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec4 uMaterial;
uniform int uLit;
uniform int uPrelit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColour[4];
out vec2 vUv;
out vec4 vColour;
out float vDistance;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vUv = aUv;
    vDistance = length(world.xyz - uCamera);
    vec4 base = uPrelit != 0 ? aColour : vec4(uLit != 0 ? 0.0 : 1.0, uLit != 0 ? 0.0 : 1.0, uLit != 0 ? 0.0 : 1.0, 1.0);
    vec3 light = vec3(0.0);
    if (uLit != 0) {
        vec3 n = normalize(mat3(uModel) * aNormal);
        light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            light += uLightColour[i] * max(dot(n, -uLightDirection[i]), 0.0);
        }
    }
    vColour = vec4(clamp(base.rgb + light, 0.0, 1.0) * uMaterial.rgb, base.a * uMaterial.a);
}
)";

// The mesh fragment shader, in two variants: with the alpha test (for the
// materials that have transparent texels) and without it. Only the second
// lets the rasteriser test depth before shading, which a software renderer
// depends on.
const char* kMeshFragmentShader = R"(
in vec2 vUv;
in vec4 vColour;
in float vDistance;
uniform sampler2D uTexture;
uniform float uAlphaReference;
uniform int uFog;
uniform vec3 uFogColour;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColour;
void main() {
    vec4 colour = texture(uTexture, vUv) * vColour;
#ifdef ALPHA_TEST
    if (colour.a < uAlphaReference) {
        discard;
    }
#endif
    if (uFog != 0) {
        float f = clamp((uFogEnd - vDistance) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        colour.rgb = mix(uFogColour, colour.rgb, f);
    }
    fragColour = colour;
}
)";

// The vertex array records the attribute layout and the element buffer, so one bind restores both
// for a draw.
struct MeshInfo {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
};

// Interleaved mesh vertex: position, normal, uv, colour.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    // Offsets are 0, 12, 24 and 32, giving a 36-byte vertex with no padding. createMesh's
    // attribute pointers depend on exactly these offsets.
    uint8_t colour[4];
};

// The 2D vertex has position at offset 0, uv at 8 and colour bytes at 16, 20 bytes in all, as
// flush points its attributes.
struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct TextureInfo {
    GLuint name = 0;
    int32_t width = 0;
    int32_t height = 0;
    TextureFormat format = TextureFormat::Rgba8888;
    bool opaque = false;  // every texel's alpha is full
};

// Rgb565 has no alpha and so counts as opaque. Other formats scan the source alpha of every pixel,
// and zero pixels also give true.
bool opaquePixels(const uint8_t* rgba, size_t pixels, TextureFormat format) {
    if (format == TextureFormat::Rgb565) return true;
    for (size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255) return false;
    }
    return true;
}

// name is a texture for a colour raster and a renderbuffer for a depth raster; the destroy paths
// pick the matching delete call by kind.
struct RasterInfo {
    GLuint name = 0;
    RasterKind kind = RasterKind::Colour;
    int32_t width = 0;
    int32_t height = 0;
};

// A value outside the four listed factors falls back to GL_ONE.
GLenum blendFactor(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SourceAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// Packs RGBA8 into the 16-bit formats the way the display stores them.
std::vector<uint16_t> pack16(const uint8_t* rgba, size_t pixels, TextureFormat format) {
    std::vector<uint16_t> packed(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba + i * 4;
        switch (format) {
        case TextureFormat::Rgba4444:
            packed[i] = static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
            break;
        case TextureFormat::Rgba5551:
            packed[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >= 128 ? 1 : 0));
            break;
        default:
            packed[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
            break;
        }
    }
    return packed;
}

// positions must be present. Missing normals become (0, 1, 0), missing uvs become 0, and missing
// colours become opaque white.
std::vector<MeshVertex> interleave(const MeshData& data) {
    std::vector<MeshVertex> vertices(data.vertexCount);
    for (size_t i = 0; i < data.vertexCount; ++i) {
        MeshVertex& v = vertices[i];
        for (int c = 0; c < 3; ++c) {
            v.position[c] = data.positions[i * 3 + c];
            v.normal[c] = data.normals ? data.normals[i * 3 + c] : (c == 1 ? 1.0f : 0.0f);
        }
        v.uv[0] = data.uvs ? data.uvs[i * 2] : 0.0f;
        v.uv[1] = data.uvs ? data.uvs[i * 2 + 1] : 0.0f;
        for (int c = 0; c < 4; ++c) v.colour[c] = data.colours ? data.colours[i * 4 + c] : 255;
    }
    return vertices;
}

// A shader from its source, after an optional preamble (the version line
// and defines).
GLuint compileShader(GLenum type, const char* source, const char* preamble = "") {
    const GLuint shader = glCreateShader(type);
    // The preamble goes first because #version must open the source, and the ALPHA_TEST define has
    // to follow it.
    const char* parts[2] = {preamble, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        // A failed compile is only logged. The shader is still returned and linked.
        std::fprintf(stderr, "zephyrail: shader: %s\n", log);
    }
    return shader;
}

GLuint linkProgram(const char* vertexSource, const char* fragmentSource, const char* fragmentPreamble = "") {
    const GLuint program = glCreateProgram();
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, fragmentPreamble);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps attached shaders alive until the program is deleted, so deleting them here only
    // releases this code's handles.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

class GlRenderer final : public Renderer {
public:
    // Every GL call here and in the destructor needs a current OpenGL 3.3 context.
    GlRenderer() { setUp(); }
    ~GlRenderer() override;

    bool isNull() const override { return false; }
    TextureId createTexture(int32_t width, int32_t height, const uint8_t* rgba, TextureFormat format) override;
    void updateTexture(TextureId texture, const uint8_t* rgba) override;
    void makeRepeating(TextureId texture) override;
    void destroyTexture(TextureId texture) override;
    RasterId createRaster(RasterKind kind, int32_t width, int32_t height) override;
    void destroyRaster(RasterId raster) override;
    void beginUpdate(const Target& target) override;
    void endUpdate() override { flush(); }
    void clear(const Target& target, Colour colour, bool clearColour, bool clearDepth) override;
    void setStates(const RenderStates& states) override;
    void drawQuad(const Quad& quad) override;
    MeshId createMesh(const MeshData& data) override;
    void updateMesh(MeshId mesh, const MeshData& data) override;
    void destroyMesh(MeshId mesh) override;
    // Uniform values belong to each program object, so both programs must receive the new view on
    // their next use.
    void setView(const View3d& view) override {
        view_ = view;
        for (MeshProgram& program : meshPrograms_) program.viewDirty = true;
    }
    void drawMesh(const MeshDraw& draw) override;
    bool readPixels(const Target& target, Image* image) override;
    void showInWindow(const Target& target, int32_t windowWidth, int32_t windowHeight) override;
    void finish() override {
        flush();
        glFinish();
    }

private:
    void setUp();
    void setUpMeshProgram();
    void useMeshProgram(int index);
    void upload(const TextureInfo& info, const uint8_t* rgba);
    GLuint framebufferFor(const Target& target);
    void bindTarget(const Target& target);
    void applyStates();
    void flush();

    // The 2D programs, [0] without the alpha test and [1] with it.
    struct QuadProgram {
        GLuint name = 0;
        GLint targetSize = -1;
        GLint alphaReference = -1;
    } quadPrograms_[2];
    // One vertex array serves all quad buffers; flush re-points its attributes at whichever buffer
    // it fills.
    GLuint vao_ = 0;
    // The 2D batches' vertex buffers, used in turn: a software renderer
    // that still holds a buffer for a batch it has not drawn yet would
    // otherwise finish all its work before the buffer could be refilled.
    static constexpr size_t kQuadBuffers = 512;
    std::vector<GLuint> quadBuffers_;
    size_t nextQuadBuffer_ = 0;
    // A 1x1 white texture is bound when a quad or mesh names no known texture, so the sampled
    // value times the colour is just the colour.
    GLuint whiteTexture_ = 0;
    // One counter issues texture, raster and mesh ids, so ids never repeat across kinds, and 0 is
    // never issued.
    uint32_t nextId_ = 0;
    std::unordered_map<TextureId, TextureInfo> textures_;
    std::unordered_map<RasterId, RasterInfo> rasters_;
    // Keyed by the colour and depth raster ids, one framebuffer per pairing is built lazily and
    // reused.
    std::map<std::pair<RasterId, RasterId>, GLuint> framebuffers_;
    // The target set by beginUpdate. clear, readPixels and showInWindow bind it again afterwards
    // when its colour id is nonzero.
    Target current_;
    RenderStates states_;
    // Six vertices per quad, all sampling batchTexture_; emptied by flush.
    std::vector<Vertex> batch_;
    // The mesh programs, [0] without the alpha test and [1] with it, with
    // their uniform locations found once.
    struct MeshProgram {
        GLuint name = 0;
        GLint model = -1, viewProjection = -1, camera = -1, material = -1, lit = -1, prelit = -1;
        GLint ambient = -1, lightCount = -1, lightDirection = -1, lightColour = -1;
        GLint texture = -1, alphaReference = -1;
        GLint fog = -1, fogColour = -1, fogStart = -1, fogEnd = -1;
        // Set by setView, cleared when useMeshProgram uploads the view uniforms to this program.
        bool viewDirty = true;
    } meshPrograms_[2];
    // What the mesh program in use was last given, so a long run of draws
    // of the same kind sets only the model matrix. Invalid whenever another
    // program has been used.
    struct MeshDrawState {
        bool valid = false;
        int program = 0;
        Colour material;
        bool lit = false, prelit = false;
        uint8_t alphaReference = 0;
        GLuint vao = 0;
    } meshState_;
    std::unordered_map<MeshId, MeshInfo> meshes_;
    View3d view_;
    GLuint boundTexture_ = 0;  // on unit 0; 0 = unknown
    void bindTexture(GLuint name);
    // Another program, vertex array or texture was bound outside the mesh
    // draws: the next draw sets everything again.
    void forgetBindings() {
        meshState_.valid = false;
        boundTexture_ = 0;
    }
    // The texture of every quad in batch_; drawing a quad with another texture flushes first.
    TextureId batchTexture_ = 0;
    // Whether every quad of the batch is opaque (colours and texture) and
    // drawn texel for pixel: then it needs neither blending nor filtering.
    bool batchOpaque_ = true;
    bool batchOneToOne_ = true;
    // Nearest filtering with clamping. While bound to unit 0, it overrides each texture's own
    // filter and wrap settings.
    GLuint nearestSampler_ = 0;
    bool samplerBound_ = false;
    void useSampler(bool nearest);
};

// The two programs differ only in the ALPHA_TEST define. A uniform the compiled code never uses
// may have location -1, such as uAlphaReference without the test, and GL silently ignores
// glUniform calls with -1.
void GlRenderer::setUpMeshProgram() {
    for (int index = 0; index < 2; ++index) {
        MeshProgram& p = meshPrograms_[index];
        p.name = linkProgram(kMeshVertexShader, kMeshFragmentShader,
                             index == 0 ? "#version 330 core\n" : "#version 330 core\n#define ALPHA_TEST\n");
        auto find = [&p](const char* name) { return glGetUniformLocation(p.name, name); };
        p.model = find("uModel");
        p.viewProjection = find("uViewProjection");
        p.camera = find("uCamera");
        p.material = find("uMaterial");
        p.lit = find("uLit");
        p.prelit = find("uPrelit");
        p.ambient = find("uAmbient");
        p.lightCount = find("uLightCount");
        p.lightDirection = find("uLightDirection");
        p.lightColour = find("uLightColour");
        p.texture = find("uTexture");
        p.alphaReference = find("uAlphaReference");
        p.fog = find("uFog");
        p.fogColour = find("uFogColour");
        p.fogStart = find("uFogStart");
        p.fogEnd = find("uFogEnd");
    }
}

void GlRenderer::bindTexture(GLuint name) {
    // Skips a redundant bind; 0 means the binding is unknown, so the next call always binds.
    if (name == boundTexture_) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
    // counts_.textureBinds counts only binds that reach GL.
    ++counts_.textureBinds;
}

MeshId GlRenderer::createMesh(const MeshData& data) {
    MeshInfo info;
    glGenVertexArrays(1, &info.vao);
    glGenBuffers(1, &info.vertices);
    glGenBuffers(1, &info.indices);
    // Binding this new vertex array replaces whatever a mesh draw left bound, so the cached mesh
    // state is dropped.
    forgetBindings();
    glBindVertexArray(info.vao);
    glBindBuffer(GL_ARRAY_BUFFER, info.vertices);
    const std::vector<MeshVertex> vertices = interleave(data);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    // GL_TRUE normalises the colour bytes to 0..1 for the shader's vec4.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(32));
    // The element buffer binding is stored in the vertex array, so drawMesh needs only the array
    // bind.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, info.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indexCount * sizeof(uint32_t)), data.indices,
                 GL_STATIC_DRAW);
    // Unbinding keeps later buffer binds from changing this mesh's layout.
    glBindVertexArray(0);
    const MeshId id = ++nextId_;
    meshes_[id] = info;
    return id;
}

// Only the vertex buffer is refilled. The vertex array's attribute pointers name this buffer, so
// they still apply without rebinding the array.
void GlRenderer::updateMesh(MeshId mesh, const MeshData& data) {
    const auto found = meshes_.find(mesh);
    if (found == meshes_.end()) return;
    const std::vector<MeshVertex> vertices = interleave(data);
    glBindBuffer(GL_ARRAY_BUFFER, found->second.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
}

void GlRenderer::destroyMesh(MeshId mesh) {
    const auto found = meshes_.find(mesh);
    if (found == meshes_.end()) return;
    glDeleteBuffers(1, &found->second.vertices);
    glDeleteBuffers(1, &found->second.indices);
    glDeleteVertexArrays(1, &found->second.vao);
    meshes_.erase(found);
}

// Switching programs makes meshState_ invalid, so drawMesh sends every per-draw uniform again. The
// view uniforms go only to a program whose flag is still set.
void GlRenderer::useMeshProgram(int index) {
    MeshProgram& p = meshPrograms_[index];
    if (!meshState_.valid || meshState_.program != index) {
        glUseProgram(p.name);
        meshState_.valid = false;
        meshState_.program = index;
    }
    if (!p.viewDirty) return;
    p.viewDirty = false;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view_.viewProjection);
    glUniform3fv(p.camera, 1, view_.cameraPosition);
    glUniform1i(p.fog, view_.fog ? 1 : 0);
    glUniform3fv(p.fogColour, 1, view_.fogColour);
    glUniform1f(p.fogStart, view_.fogStart);
    glUniform1f(p.fogEnd, view_.fogEnd);
    glUniform3fv(p.ambient, 1, view_.ambient);
    glUniform1i(p.lightCount, view_.lightCount);
    glUniform3fv(p.lightDirection, kMaxDirectionalLights, &view_.lightDirections[0][0]);
    glUniform3fv(p.lightColour, kMaxDirectionalLights, &view_.lightColours[0][0]);
    // The sampler reads texture unit 0, where bindTexture always binds.
    glUniform1i(p.texture, 0);
}

void GlRenderer::drawMesh(const MeshDraw& draw) {
    const auto found = meshes_.find(draw.mesh);
    if (found == meshes_.end() || draw.indexCount == 0) return;
    // Quads queued earlier must reach GL before this mesh to keep draw order.
    flush();  // 2D quads queued before stay in order
    // Meshes use each texture's own filtering, so makeRepeating's mipmaps apply.
    useSampler(false);
    // The alpha-test program is used only when the states ask for the test and the draw is marked
    // cutout; everything else keeps early depth testing.
    const int index = states_.alphaTest && draw.cutout ? 1 : 0;
    useMeshProgram(index);
    const MeshProgram& p = meshPrograms_[index];
    MeshDrawState& last = meshState_;
    const bool fresh = !last.valid;
    // The model matrix changes from draw to draw, so it is sent every time. The uniforms below go
    // only when they differ from the cached values.
    glUniformMatrix4fv(p.model, 1, GL_FALSE, draw.model);
    if (fresh || !(last.material == draw.materialColour)) {
        const Colour& m = draw.materialColour;
        glUniform4f(p.material, m.r / 255.0f, m.g / 255.0f, m.b / 255.0f, m.a / 255.0f);
        last.material = m;
    }
    if (fresh || last.lit != draw.lit) glUniform1i(p.lit, draw.lit ? 1 : 0);
    if (fresh || last.prelit != draw.prelit) glUniform1i(p.prelit, draw.prelit ? 1 : 0);
    // Only program 1 has the alpha test, so program 0 never needs the reference.
    if (index == 1 && (fresh || last.alphaReference != states_.alphaReference)) {
        glUniform1f(p.alphaReference, states_.alphaReference / 255.0f);
    }
    // The cache is updated only after the comparisons above, which read the old values.
    last.lit = draw.lit;
    last.prelit = draw.prelit;
    last.alphaReference = states_.alphaReference;
    const auto texture = textures_.find(draw.texture);
    bindTexture(texture != textures_.end() ? texture->second.name : whiteTexture_);
    if (fresh || last.vao != found->second.vao) {
        glBindVertexArray(found->second.vao);
        last.vao = found->second.vao;
    }
    last.valid = true;
    // The offset is in bytes: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(draw.firstIndex) * sizeof(uint32_t)));
    ++counts_.drawCalls;
    // The triangle count assumes a triangle list, three indices per triangle.
    counts_.triangles += draw.indexCount / 3;
}

void GlRenderer::setUp() {
    setUpMeshProgram();
    for (int index = 0; index < 2; ++index) {
        QuadProgram& p = quadPrograms_[index];
        p.name = linkProgram(kVertexShader, kFragmentShader,
                             index == 0 ? "#version 330 core\n" : "#version 330 core\n#define ALPHA_TEST\n");
        p.targetSize = glGetUniformLocation(p.name, "uTargetSize");
        p.alphaReference = glGetUniformLocation(p.name, "uAlphaReference");
    }

    glGenVertexArrays(1, &vao_);
    // The buffers get their storage on first use in flush; here they only receive names.
    quadBuffers_.resize(kQuadBuffers);
    glGenBuffers(static_cast<GLsizei>(kQuadBuffers), quadBuffers_.data());
    glBindVertexArray(vao_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Attributes 0 to 2 are enabled once on the quad vertex array; flush sets their pointers.
    glEnableVertexAttribArray(2);

    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Tight rows let uploads of any width and 2-byte pixels be read without padding. Pack
    // alignment 1 does the same for glReadPixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// Every texture, raster, framebuffer, buffer, vertex array, sampler and program this renderer made
// is deleted. The context must still be current.
GlRenderer::~GlRenderer() {
    for (auto& [id, info] : textures_) glDeleteTextures(1, &info.name);
    for (auto& [id, info] : rasters_) {
        if (info.kind == RasterKind::Colour) glDeleteTextures(1, &info.name);
        else glDeleteRenderbuffers(1, &info.name);
    }
    for (auto& [key, fbo] : framebuffers_) glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(static_cast<GLsizei>(quadBuffers_.size()), quadBuffers_.data());
    glDeleteVertexArrays(1, &vao_);
    for (const QuadProgram& p : quadPrograms_) glDeleteProgram(p.name);
    glDeleteSamplers(1, &nearestSampler_);
    for (auto& [id, info] : meshes_) {
        glDeleteBuffers(1, &info.vertices);
        glDeleteBuffers(1, &info.indices);
        glDeleteVertexArrays(1, &info.vao);
    }
    for (const MeshProgram& p : meshPrograms_) glDeleteProgram(p.name);
}

void GlRenderer::upload(const TextureInfo& info, const uint8_t* rgba) {
    // The texture is bound directly, not through bindTexture, so the cached binding becomes
    // unknown.
    forgetBindings();
    glBindTexture(GL_TEXTURE_2D, info.name);
    const size_t pixels = static_cast<size_t>(info.width) * info.height;
    switch (info.format) {
    case TextureFormat::Rgba8888:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, info.width, info.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        break;
    case TextureFormat::Rgba4444:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA4, info.width, info.height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4,
                     pack16(rgba, pixels, info.format).data());
        break;
    case TextureFormat::Rgba5551:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, info.width, info.height, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1,
                     pack16(rgba, pixels, info.format).data());
        break;
    case TextureFormat::Rgb565:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, info.width, info.height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                     pack16(rgba, pixels, info.format).data());
        break;
    }
}

TextureId GlRenderer::createTexture(int32_t width, int32_t height, const uint8_t* rgba, TextureFormat format) {
    TextureInfo info{0, width, height, format,
                     opaquePixels(rgba, static_cast<size_t>(width) * static_cast<size_t>(height), format)};
    glGenTextures(1, &info.name);
    upload(info, rgba);
    // upload leaves the new texture bound, so these parameters apply to it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const TextureId id = ++nextId_;
    textures_[id] = info;
    return id;
}

void GlRenderer::updateTexture(TextureId texture, const uint8_t* rgba) {
    const auto it = textures_.find(texture);
    if (it != textures_.end()) {
        // Queued quads using this texture are issued first, so they draw with the old pixels and
        // the opacity they were batched with.
        if (batchTexture_ == texture) flush();
        it->second.opaque =
            opaquePixels(rgba, static_cast<size_t>(it->second.width) * it->second.height, it->second.format);
        upload(it->second, rgba);
    }
}

void GlRenderer::makeRepeating(TextureId texture) {
    const auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    forgetBindings();
    glBindTexture(GL_TEXTURE_2D, it->second.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The nearer mipmap level only: half the texture reads of blending two
    // levels, which a software renderer feels in every pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // The mipmaps are built from the current pixels.
    glGenerateMipmap(GL_TEXTURE_2D);
}

void GlRenderer::destroyTexture(TextureId texture) {
    const auto it = textures_.find(texture);
    if (it != textures_.end()) {
        if (batchTexture_ == texture) flush();
        // GL may reuse a deleted name for a new texture, and a stale cache could then skip binding
        // it.
        if (boundTexture_ == it->second.name) boundTexture_ = 0;
        glDeleteTextures(1, &it->second.name);
        textures_.erase(it);
    }
}

RasterId GlRenderer::createRaster(RasterKind kind, int32_t width, int32_t height) {
    RasterInfo info{0, kind, width, height};
    if (kind == RasterKind::Colour) {
        forgetBindings();
        glGenTextures(1, &info.name);
        glBindTexture(GL_TEXTURE_2D, info.name);
        // No initial data: the colour texture's contents stay undefined until something is drawn
        // or cleared into it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glGenRenderbuffers(1, &info.name);
        glBindRenderbuffer(GL_RENDERBUFFER, info.name);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    }
    const RasterId id = ++nextId_;
    rasters_[id] = info;
    return id;
}

void GlRenderer::destroyRaster(RasterId raster) {
    const auto it = rasters_.find(raster);
    if (it == rasters_.end()) return;
    // Queued quads may target a framebuffer that is about to be deleted.
    flush();
    for (auto fb = framebuffers_.begin(); fb != framebuffers_.end();) {
        // A framebuffer that uses the raster in either slot is deleted with it.
        if (fb->first.first == raster || fb->first.second == raster) {
            glDeleteFramebuffers(1, &fb->second);
            fb = framebuffers_.erase(fb);
        } else {
            ++fb;
        }
    }
    if (it->second.kind == RasterKind::Colour) glDeleteTextures(1, &it->second.name);
    else glDeleteRenderbuffers(1, &it->second.name);
    rasters_.erase(it);
}

GLuint GlRenderer::framebufferFor(const Target& target) {
    const auto key = std::make_pair(target.colour, target.depth);
    const auto found = framebuffers_.find(key);
    if (found != framebuffers_.end()) return found->second;
    GLuint fbo = 0;
    // This leaves the new framebuffer bound; bindTarget rebinds it anyway. An id that is 0 or
    // unknown leaves that attachment empty.
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const auto colour = rasters_.find(target.colour);
    if (colour != rasters_.end()) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->second.name, 0);
    }
    const auto depth = rasters_.find(target.depth);
    if (depth != rasters_.end()) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->second.name);
    }
    framebuffers_[key] = fbo;
    return fbo;
}

void GlRenderer::bindTarget(const Target& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferFor(target));
    // GL places the viewport origin at the lower left.
    glViewport(target.x, target.y, target.width, target.height);
}

void GlRenderer::beginUpdate(const Target& target) {
    // Quads queued for the previous target are drawn into it before the switch.
    flush();
    current_ = target;
    bindTarget(target);
    applyStates();
}

void GlRenderer::clear(const Target& target, Colour colour, bool clearColour, bool clearDepth) {
    flush();
    bindTarget(target);
    // glClear ignores the viewport, so the scissor keeps the clear inside the target's rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(target.x, target.y, target.width, target.height);
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
    // The depth clear honours the depth mask, so writing is forced on here. applyStates restores
    // the mask from states_.
    glDepthMask(GL_TRUE);
    glClear((clearColour ? GL_COLOR_BUFFER_BIT : 0) | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
    glDisable(GL_SCISSOR_TEST);
    if (current_.colour != 0) bindTarget(current_);
    applyStates();
}

void GlRenderer::setStates(const RenderStates& states) {
    // Queued quads draw under the states they were batched with.
    flush();
    states_ = states;
    applyStates();
}

void GlRenderer::applyStates() {
    states_.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthMask(states_.depthWrite ? GL_TRUE : GL_FALSE);
    states_.cullFaces ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    // One and zero is no blending: the colour buffer need not be read.
    if (states_.source == BlendFactor::One && states_.destination == BlendFactor::Zero) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(blendFactor(states_.source), blendFactor(states_.destination));
    }
}

// A quad whose texels land one on each pixel, unscaled: at whole pixels,
// its texture coordinates spanning exactly its size in texels.
bool oneToOne(const Quad& quad, const TextureInfo& texture) {
    // For a 64-wide texture, a quad at x = 10 that is 16 wide with u from 0.25 to 0.5 spans texels
    // 16 to 32, which is 16, so it passes. The equality tests require an axis-aligned uv rectangle
    // matching the corner order drawQuad uses, and the abs calls admit mirrored quads.
    auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
    const float u0 = quad.uvs[0][0] * static_cast<float>(texture.width);
    const float u1 = quad.uvs[1][0] * static_cast<float>(texture.width);
    const float v0 = quad.uvs[0][1] * static_cast<float>(texture.height);
    const float v3 = quad.uvs[3][1] * static_cast<float>(texture.height);
    return whole(quad.x) && whole(quad.y) && whole(u0) && whole(v0) &&
           std::abs(std::abs(u1 - u0) - quad.width) < 1e-3f && std::abs(std::abs(v0 - v3) - quad.height) < 1e-3f &&
           quad.uvs[1][1] == quad.uvs[0][1] && quad.uvs[2][0] == quad.uvs[1][0] && quad.uvs[3][0] == quad.uvs[0][0] &&
           quad.uvs[2][1] == quad.uvs[3][1];
}

void GlRenderer::useSampler(bool nearest) {
    if (nearest == samplerBound_) return;
    // Binding sampler 0 returns unit 0 to the texture's own parameters.
    glBindSampler(0, nearest ? nearestSampler_ : 0);
    samplerBound_ = nearest;
}

void GlRenderer::drawQuad(const Quad& quad) {
    if (quad.texture != batchTexture_) {
        flush();
        batchTexture_ = quad.texture;
    }
    const auto texture = textures_.find(quad.texture);
    // An unknown texture draws with the white texture, which is opaque. Any corner alpha below 255
    // makes the quad non-opaque.
    bool opaque = texture == textures_.end() || texture->second.opaque;
    for (const Colour& c : quad.colours) opaque = opaque && c.a == 255;
    batchOpaque_ = batchOpaque_ && opaque;
    // Only a known texture can count as one-to-one.
    batchOneToOne_ = batchOneToOne_ && texture != textures_.end() && oneToOne(quad, texture->second);
    const float xs[4] = {quad.x, quad.x + quad.width, quad.x + quad.width, quad.x};
    const float ys[4] = {quad.y, quad.y, quad.y + quad.height, quad.y + quad.height};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const Colour& c = quad.colours[i];
        corners[i] = Vertex{xs[i], ys[i], quad.uvs[i][0], quad.uvs[i][1], c.r, c.g, c.b, c.a};
    }
    // The corners run clockwise from (x, y), and the quad is split into triangles 0-1-2 and 0-2-3.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int index : order) batch_.push_back(corners[index]);
}

void GlRenderer::flush() {
    if (batch_.empty()) return;
    // The program and vertex array change below, so a later mesh draw must set its state again.
    forgetBindings();
    useSampler(batchOneToOne_);
    const bool blending = !(states_.source == BlendFactor::One && states_.destination == BlendFactor::Zero);
    // With alpha 1 everywhere, source-alpha blending gives src * 1 + dst * 0, the same as no
    // blending. Skipping it saves reading the colour buffer.
    const bool skipBlend = blending && batchOpaque_ && states_.source == BlendFactor::SourceAlpha &&
                           states_.destination == BlendFactor::InverseSourceAlpha;
    if (skipBlend) glDisable(GL_BLEND);
    const QuadProgram& p = quadPrograms_[states_.alphaTest ? 1 : 0];
    glUseProgram(p.name);
    glUniform2f(p.targetSize, static_cast<float>(current_.width), static_cast<float>(current_.height));
    if (states_.alphaTest) glUniform1f(p.alphaReference, states_.alphaReference / 255.0f);
    const auto texture = textures_.find(batchTexture_);
    glActiveTexture(GL_TEXTURE0);
    bindTexture(texture != textures_.end() ? texture->second.name : whiteTexture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffers_[nextQuadBuffer_]);
    // The index wraps, so 512 flushes in a row use distinct buffers.
    nextQuadBuffer_ = (nextQuadBuffer_ + 1) % quadBuffers_.size();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
                 GL_STREAM_DRAW);
    // Attribute pointers capture the buffer bound at the time of the call, so they are set after
    // this batch's buffer is bound.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    if (skipBlend) glEnable(GL_BLEND);
    // The flags reset for the next batch, which starts out assumed opaque and one-to-one until its
    // quads say otherwise.
    batchOpaque_ = true;
    batchOneToOne_ = true;
    ++counts_.drawCalls;
    counts_.triangles += batch_.size() / 3;
    batch_.clear();
}

// Returns false when GL reports any pending error after the read.
bool GlRenderer::readPixels(const Target& target, Image* image) {
    flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebufferFor(target));
    Image bottomUp;
    bottomUp.resize(target.width, target.height);
    glReadPixels(target.x, target.y, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.rgba.data());
    image->resize(target.width, target.height);
    const size_t stride = static_cast<size_t>(target.width) * 4;
    for (int32_t y = 0; y < target.height; ++y) {
        // GL returns rows bottom-up, so with height 4 image row 0 takes GL row 3.
        std::copy_n(&bottomUp.rgba[(target.height - 1 - y) * stride], stride, &image->rgba[y * stride]);
    }
    if (current_.colour != 0) bindTarget(current_);
    // glGetError returns the oldest pending error, which may come from a call made before this
    // one.
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::showInWindow(const Target& target, int32_t windowWidth, int32_t windowHeight) {
    flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebufferFor(target));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(target.x, target.y, target.x + target.width, target.y + target.height, 0, 0, windowWidth,
                      windowHeight, GL_COLOR_BUFFER_BIT,
                      windowWidth == target.width && windowHeight == target.height ? GL_NEAREST : GL_LINEAR);
    // Binding 0 to both read and draw leaves the window framebuffer in place when no target was
    // begun.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (current_.colour != 0) bindTarget(current_);
}

}  // namespace

std::unique_ptr<Renderer> createGlRenderer() { return std::make_unique<GlRenderer>(); }

}  // namespace zr::engine
