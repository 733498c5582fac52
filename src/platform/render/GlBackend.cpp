/*
 * Draws a DrawList and batches of UI with OpenGL into an offscreen target, then copies that target
 * to the window. MakeGlBackend hands out a backend only after Init has linked the fixed programs
 * and made the shared buffers. A frame then runs BeginFrame, DrawScene, DrawUi and EndFrame in
 * that order. DrawScene uploads the frame's data first and then sends each item down one of three
 * paths: merged on the CPU, instanced from a cached GPU mesh, or dynamic triangles made for this
 * frame. Surface programs are cached by shader serial, meshes by mesh serial and textures by id,
 * and meshes left undrawn for long are freed again.
 */
#include "platform/render/GlBackend.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2 in the browser build
#else
// Has to come before the include: without it glcorearb.h declares only function pointer types, not
// the functions called below.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlShaderSource.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Shader.h"

namespace platform {

namespace {

// A linked program and its uniform locations. A location stays -1 when the linked program has no
// such active uniform; glUniform calls ignore -1, so callers can set uniforms without asking, and
// DrawScene tests blobCount against -1 to skip the blob work.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, viewport = -1, camPos = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1,
          boundsMin = -1, boundsMax = -1, tex = -1, screen = -1, blobs = -1, blobCount = -1;
};

// Returns 0 and fills error when compilation fails; the failed shader object is already deleted
// then. On success the caller owns the shader and has to delete it.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so the text is still a valid empty string if the driver writes no log;
        // longer logs are cut to 2047 characters.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles both stages, links them and looks up the uniforms. prog is written only after a
// successful link, so on failure it keeps its old content, error says which step failed, and no GL
// object is left behind.
bool Link(Program& prog, const std::string& vs, const std::string& fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        // The vertex shader compiled, but no program exists yet to hold it, so it has to be freed
        // here.
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion; they go when the program does. Deleting them
    // here, before the link result is checked, covers both outcomes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    prog.id = p;
    prog.viewProj = glGetUniformLocation(p, "uViewProj");
    prog.viewport = glGetUniformLocation(p, "uViewport");
    prog.camPos = glGetUniformLocation(p, "uCamPos");
    prog.lightDir = glGetUniformLocation(p, "uLightDir");
    prog.lightColor = glGetUniformLocation(p, "uLightColor");
    prog.sky = glGetUniformLocation(p, "uSky");
    prog.ground = glGetUniformLocation(p, "uGround");
    prog.boundsMin = glGetUniformLocation(p, "uBoundsMin");
    prog.boundsMax = glGetUniformLocation(p, "uBoundsMax");
    prog.tex = glGetUniformLocation(p, "uTex");
    prog.screen = glGetUniformLocation(p, "uScreen");
    prog.blobs = glGetUniformLocation(p, "uBlobs");
    prog.blobCount = glGetUniformLocation(p, "uBlobCount");
    return true;
}

// Not in the core profile's header; OpenGL ES and WebGL have it.
constexpr GLenum kLuminanceAlpha = 0x190A;

// Vertex layout of meshes on the GPU: position, normal, uv, colour, smoothed normal.
struct GpuVertex {
    float pos[3], normal[3], uv[2], color[4], smooth[3];
};

// Meshes up to this size drawn many times over may be pre-transformed on the CPU (see Mergeable).
constexpr size_t kMergedVertexLimit = 300;

// Small meshes of a batch pre-transformed into world space on the CPU: what instances carry, per vertex.
struct MergedVertex {
    float pos[3], normal[3], uv[2], color[4], smooth[3], params[4], color2[4];
};

// The GPU copy of one mesh. vao 0 means nothing was made yet, version is the Mesh version last
// uploaded, and lastUsed is the frame_ value at the last instanced draw, which CollectMeshes
// compares with the current one.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    int64_t lastUsed = 0;
};

struct GlTexture {
    GLuint id = 0;
    int channels = 4;
};

// Owns the GL objects it creates and frees them in its destructor, so the context has to be
// current for construction, use and destruction alike.
class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(bool gles) : gles_(gles) {}
    ~GlBackend() override;
    bool Init(std::string& error);

    RenderApi api() const override { return gles_ ? RenderApi::OpenGLES30 : RenderApi::OpenGL33; }
    void CreateTexture(TextureId id, int w, int h, int ch, const uint8_t* px, bool linear) override;
    void UpdateTexture(TextureId id, int x, int y, int w, int h, int ch, const uint8_t* px) override;
    void DestroyTexture(TextureId id) override;
    void BeginFrame(int w, int h, Color clear) override;
    void DrawScene(const DrawList& list) override;
    void DrawUi(const std::vector<UiBatchView>& batches, int w, int h, TextureId white) override;
    void EndFrame() override;
    // Only stores the rectangle; EndFrame reads it. A width or height of 0 or less means the frame
    // is copied to the window unscaled.
    void SetPresentRect(int x, int y, int width, int height) override {
        present_[0] = x;
        present_[1] = y;
        present_[2] = width;
        present_[3] = height;
    }
    bool ReadFramebuffer(int x, int y, int w, int h, std::vector<uint8_t>& rgba) override;
    bool PrepareShader(const Shader& shader, std::string& error) override;
    // Small meshes are read again every frame they are batched on the CPU; larger ones live on the GPU only.
    bool ReadsMeshArrays(const Mesh& mesh) const override { return mesh.vertexCount() <= kMergedVertexLimit; }
    // The size of the offscreen target as last set by BeginFrame, 0 by 0 before the first frame.
    // It is not the size of the window or of the present rectangle.
    void FrameSize(int& w, int& h) const override {
        w = fbWidth_;
        h = fbHeight_;
    }

private:
    void EnsureTarget(int w, int h);
    GpuMesh& MeshFor(const Mesh& m);
    void PointInstances(uint32_t firstInstance);
    void BindTexture(TextureId id);
    void SetState(bool blend, bool depthWrite, CullMode cull, bool depthTest);
    void CollectMeshes();
    // The surface program of a shader, compiled on first use; a shader that fails draws as Lit (logged once).
    const Program& SurfaceProgram(const Shader& shader);
    bool Mergeable(const DrawItem& d, const DrawList& list) const;
    void BuildMerged(const DrawList& list);

    // Picks the shader dialect and the format of two-channel textures, and is what api() reports;
    // fixed for the life of the backend.
    bool gles_;
    bool software_ = false;  // llvmpipe and friends: per-instance cost dominates, so small batches are merged
    GLuint mergedVao_ = 0, mergedVbo_ = 0, mergedIbo_ = 0;
    // In bytes, not vertices or indices. They describe the storage GL holds now and only grow.
    size_t mergedVboCapacity_ = 0, mergedIboCapacity_ = 0;
    // Rebuilt by each BuildMerged; kept as members so their memory is reused from frame to frame.
    std::vector<MergedVertex> merged_;
    std::vector<uint32_t> mergedIndices_;
    struct MergedRange {
        uint32_t firstIndex = 0, indexCount = 0;
    };
    std::vector<MergedRange> mergedRanges_;  // per draw item; indexCount 0 = drawn instanced
    Program outline_, shadow_, dynamic_;
    // A shader that failed to compile has a copy of Lit's Program under its serial, so one GL id
    // may appear here several times. Deleting through this map would free that id twice, hence the
    // separate list below.
    std::unordered_map<uint32_t, Program> surfaces_;  // by shader serial
    std::vector<GLuint> surfaceIds_;                  // each linked surface program once, for deletion
    Program ui_;
    std::unordered_map<TextureId, GlTexture> textures_;
    // Keyed by mesh serial. References into the map stay valid when other meshes are added, so
    // MeshFor can return one.
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    // x, y, width and height in the window, as EndFrame blits them.
    int present_[4] = {0, 0, 0, 0};
    int fbWidth_ = 0, fbHeight_ = 0;
    // Counts BeginFrame calls; the clock for the age of meshes.
    int64_t frame_ = 0;
};

// Also runs when Init failed halfway. Names that were never made are 0, and the glDelete calls for
// buffers, arrays and renderbuffers ignore 0.
GlBackend::~GlBackend() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (GLuint id : {outline_.id, shadow_.id, dynamic_.id})
        if (id) glDeleteProgram(id);
    for (GLuint id : surfaceIds_) glDeleteProgram(id);
    if (ui_.id) glDeleteProgram(ui_.id);
    GLuint bufs[] = {instanceVbo_, dynVbo_, dynIbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(5, bufs);
    GLuint vaos[] = {dynVao_, uiVao_, mergedVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint merged[] = {mergedVbo_, mergedIbo_};
    glDeleteBuffers(2, merged);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    GLuint rbs[] = {colorRb_, depthRb_};
    glDeleteRenderbuffers(2, rbs);
}

// Runs once, before anything else. The first failure ends it with a message that names the program
// concerned; whatever was made up to then is left to the destructor.
bool GlBackend::Init(std::string& error) {
    // glGetString gives null when no context is current, which makes it a cheap first test before
    // other GL calls.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no current OpenGL context";
        return false;
    }
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        error = std::string("OpenGL 3.3 or GLES 3.0 needed, context is ") + version;
        return false;
    }
    const std::pair<ProgramKind, Program*> fixed[] = {
        {ProgramKind::Outline, &outline_}, {ProgramKind::Shadow, &shadow_}, {ProgramKind::Dynamic, &dynamic_}};
    for (auto [kind, program] : fixed) {
        std::string e;
        if (!Link(*program, GlShaderSource::Vertex(kind, gles_), GlShaderSource::Fragment(kind, gles_), e)) {
            error = "program " + std::to_string(int(kind)) + ": " + e;
            return false;
        }
    }
    // Lit has to compile here: SurfaceProgram falls back to it for a broken shader, and if Lit
    // itself were missing from surfaces_ that fallback would call itself without end.
    for (const Shader* builtIn : {&Shader::Lit(), &Shader::Unlit()})
        if (!PrepareShader(*builtIn, error)) {
            error = builtIn->name() + " shader: " + error;
            return false;
        }
    if (!Link(ui_, GlShaderSource::UiVertex(gles_), GlShaderSource::UiFragment(gles_), error)) {
        error = "UI program: " + error;
        return false;
    }
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynIbo_);
    // A vertex array records the element buffer bound while it is bound, and for each attribute
    // the array buffer bound at the glVertexAttribPointer call. So the order is vertex array,
    // buffers, then pointers; the draws later need only bind the vertex array.
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    glEnableVertexAttribArray(0);
    // Dynamic vertices use their own numbering (0 position, 1 uv, 2 colour), unlike meshes, where
    // 1 is the normal. Only the Dynamic program's vertex shader should be fed from this layout.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), (void*)offsetof(DynamicVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), (void*)offsetof(DynamicVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), (void*)offsetof(DynamicVertex, color));
    // The driver's renderer name tells software rasterisers apart, for example any name containing
    // "llvmpipe". A null name counts as hardware. The result decides whether DrawScene orphans its
    // instance buffer and, while cpuBatching is negative, whether small batches are merged.
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string rn = rendererName ? rendererName : "";
    software_ = rn.find("llvmpipe") != std::string::npos || rn.find("softpipe") != std::string::npos ||
                rn.find("Software") != std::string::npos || rn.find("swrast") != std::string::npos;
    glGenVertexArrays(1, &mergedVao_);
    glGenBuffers(1, &mergedVbo_);
    glGenBuffers(1, &mergedIbo_);
    glBindVertexArray(mergedVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIbo_);
    {
        const GLsizei st = sizeof(MergedVertex);
        auto attr = [&](GLuint loc, int n, size_t off) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, st, (void*)off);
        };
        // Locations 0 to 4 match GpuVertex and 11 and 12 match the instance params and color2, so
        // the same programs can draw merged and instanced meshes. Locations 5 to 10 stay disabled
        // here and take constants that DrawScene sets. Changing a location means changing MeshFor,
        // PointInstances and this list together.
        attr(0, 3, offsetof(MergedVertex, pos));
        attr(1, 3, offsetof(MergedVertex, normal));
        attr(2, 2, offsetof(MergedVertex, uv));
        attr(3, 4, offsetof(MergedVertex, color));
        attr(4, 3, offsetof(MergedVertex, smooth));
        attr(11, 4, offsetof(MergedVertex, params));
        attr(12, 4, offsetof(MergedVertex, color2));
    }
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, outline));
    // Unbound so that a later element buffer binding cannot end up in the UI's vertex array.
    glBindVertexArray(0);
    return true;
}

// Links a surface program for the shader and caches it. A serial already in surfaces_ counts as
// prepared and returns at once. On failure error is filled and nothing is cached, so the caller
// decides what to do.
bool GlBackend::PrepareShader(const Shader& shader, std::string& error) {
    if (surfaces_.count(shader.serial())) return true;
    Program p;
    if (!Link(p, GlShaderSource::Vertex(ProgramKind::Surface, gles_), GlShaderSource::SurfaceFragment(shader, gles_),
              error))
        return false;
    surfaces_[shader.serial()] = p;
    surfaceIds_.push_back(p.id);
    return true;
}

// Falls back to Lit when the shader does not compile. The returned reference stays valid while
// further shaders are added, since unordered_map does not move its elements.
const Program& GlBackend::SurfaceProgram(const Shader& shader) {
    auto it = surfaces_.find(shader.serial());
    if (it != surfaces_.end()) return it->second;
    std::string error;
    if (!PrepareShader(shader, error)) {
        Log::Error("Renderer: the shader \"" + shader.name() + "\" does not compile; drawn as Lit: " + error);
        // Storing Lit's program under the broken shader's serial makes the next lookup succeed, so
        // the compile is not tried, nor the error logged, again for each draw.
        surfaces_[shader.serial()] = SurfaceProgram(Shader::Lit());
    }
    return surfaces_[shader.serial()];
}

// px holds w * h pixels of ch bytes, rows tightly packed; null gives a texture of zeros. Any ch
// other than 1 or 2 is read as RGBA, so px then needs four bytes per pixel.
void GlBackend::CreateTexture(TextureId id, int w, int h, int ch, const uint8_t* px, bool linear) {
    GlTexture t;
    t.channels = ch;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // GL assumes rows padded to 4 bytes by default. A one-channel picture 5 pixels wide has rows
    // of 5 bytes, and GL would step 8 bytes per row and shear the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> zeros;
    if (!px) {
        // Passing null on to glTexImage2D would leave the pixels undefined; zeros make a texture
        // that is filled in later by UpdateTexture start out the same everywhere.
        zeros.assign(static_cast<size_t>(w) * h * ch, 0);
        px = zeros.data();
    }
    if (ch == 2 && gles_) {
        // WebGL has no swizzles; luminance-alpha samples as grey, grey, grey, alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, kLuminanceAlpha, w, h, 0, kLuminanceAlpha, GL_UNSIGNED_BYTE, px);
    } else if (ch == 2) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, w, h, 0, GL_RG, GL_UNSIGNED_BYTE, px);
        // Red feeds the three colour channels and green feeds alpha, so a texel (200, 128) samples
        // as grey 200 with alpha 128, the same as luminance-alpha gives above.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_GREEN);
    } else if (ch == 1) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px);
        // Alpha masks read as white with the mask as alpha.
        GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    // The default minifying filter wants mipmaps, and none are made here; without this the texture
    // would be incomplete and not sample its picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Repeat, so scrolling texture offsets wrap; UI quads keep their uvs inside the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_[id] = t;
}

// Replaces a rectangle of an existing texture; an unknown id is ignored. The rectangle has to lie
// inside the texture, and ch has to be the count it was created with.
void GlBackend::UpdateTexture(TextureId id, int x, int y, int w, int h, int ch, const uint8_t* px) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    glBindTexture(GL_TEXTURE_2D, it->second.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Mirrors the formats in CreateTexture, including luminance-alpha under GLES; the two have to
    // change together, because GL rejects an upload whose format does not suit the texture's
    // storage.
    const GLenum format = ch == 1 ? GL_RED : ch == 2 ? (gles_ ? kLuminanceAlpha : GL_RG) : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, px);
}

void GlBackend::DestroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

// Makes the offscreen target on first use and gives it new storage when the size changes. With an
// unchanged size it returns without binding anything, so BeginFrame binds the framebuffer itself.
void GlBackend::EnsureTarget(int w, int h) {
    if (fbo_ && w == fbWidth_ && h == fbHeight_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colorRb_);
        glGenRenderbuffers(1, &depthRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Renderer: the frame buffer is incomplete");
    fbWidth_ = w;
    fbHeight_ = h;
}

void GlBackend::BeginFrame(int w, int h, Color clear) {
    // Advanced before any drawing, so meshes drawn in this frame are stamped with its number.
    ++frame_;
    EnsureTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w, h);
    // glClear obeys the scissor test and the write masks, and DrawUi ends with depth writes off.
    // Without these resets the depth buffer would keep the last frame's values and hide parts of
    // the new one.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Meshes face clockwise seen from outside (left-handed world).
    glFrontFace(GL_CW);
    // Equal depth passes, so of two surfaces at exactly the same depth the one drawn later shows.
    glDepthFunc(GL_LEQUAL);
}

// Returns the GPU copy of a mesh, uploading it on first use or when its version has moved. Each
// call stamps lastUsed, which keeps the mesh from being collected. It leaves the mesh's vertex
// array bound only when it uploads, so the caller binds it in either case.
GpuMesh& GlBackend::MeshFor(const Mesh& m) {
    GpuMesh& g = meshes_[m.serial()];
    g.lastUsed = frame_;
    // The vao test matters for a new entry: its version is 0, which could equal the mesh's own
    // version although nothing has been uploaded.
    if (g.vao && g.version == m.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Must precede any read of vertices, indices or smooth normals, here as in BuildMerged. The
    // smooth normals are read by vertex index, so there has to be one per vertex.
    m.EnsureArrays();
    const std::vector<Vec3>& smooth = m.smoothNormals();
    // Made for this upload only: a copy kept for the next would hold the largest mesh's size for good.
    std::vector<GpuVertex> staging(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const MeshVertex& v = m.vertices[i];
        GpuVertex& o = staging[i];
        std::memcpy(o.pos, &v.position, sizeof o.pos);
        std::memcpy(o.normal, &v.normal, sizeof o.normal);
        std::memcpy(o.uv, &v.uv, sizeof o.uv);
        o.color[0] = v.color.r;
        o.color[1] = v.color.g;
        o.color[2] = v.color.b;
        o.color[3] = v.color.a;
        std::memcpy(o.smooth, &smooth[i], sizeof o.smooth);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, staging.size() * sizeof(GpuVertex), staging.data(), GL_STATIC_DRAW);
    // Bound while g.vao is bound, so the vertex array remembers it and the draw call finds the
    // indices without another binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, color));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, smooth));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The eight per-instance attributes advance once per instance instead of once per vertex. That
    // setting stays in the vertex array; where they read from changes with each draw, which is
    // PointInstances' part.
    for (GLuint a = 5; a <= 12; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    g.version = m.version();
    return g;
}

// Points the instance attributes of the bound VAO at the batch's first instance.
void GlBackend::PointInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = sizeof(InstanceData);
    // The start of the batch goes into the pointers because the draw call used takes no first
    // instance. A batch with firstInstance 10 begins ten InstanceData sizes into the buffer.
    size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    // A mat4 attribute takes four locations, one per column, here 5 to 8. The columns are read
    // from offset 0, so model has to stay the first member of InstanceData.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + sizeof(Vec4) * c));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(InstanceData, uvST)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(InstanceData, params)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(InstanceData, color2)));
}

// Binds to unit 0, the unit uTex is set to. An unknown id binds texture 0, that is none, instead
// of leaving the previous draw's texture in place.
void GlBackend::BindTexture(TextureId id) {
    auto it = textures_.find(id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, it != textures_.end() ? it->second.id : 0);
}

// Sets blending, depth and culling in full each time, so a draw does not depend on the state the
// one before it left.
void GlBackend::SetState(bool blend, bool depthWrite, CullMode cull, bool depthTest) {
    if (blend) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target stays opaque. Drawing alpha 0.5 over alpha
        // 1 gives 0.5 * 1 + 1 * 0.5 = 1; with the colour factors it would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    if (cull == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

// Uploads instances, dynamic geometry and merged batches first, then draws the items in list
// order, which matters for blended items. Without a camera it draws nothing, and the mesh
// collection at the end is skipped too.
void GlBackend::DrawScene(const DrawList& list) {
    if (!list.hasCamera) return;
    // All instances of the frame in one upload.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = list.instances.size() * sizeof(InstanceData);
    if (bytes > instanceCapacity_) {
        // Growing to at least double keeps a slowly rising instance count from reallocating each
        // frame: with 1000 bytes held, a need of 1100 gives 2000, and a need of 5000 gives 5000.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    } else if (!software_) {
        // A GPU may still read last frame's data: orphan it. Software GL has finished, and fresh storage would
        // only cost page faults.
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.instances.data());
    if (!list.dynamic.indices.empty()) {
        // The vertex array brings its element buffer with it, but the array buffer binding is not
        // part of it. So dynVbo_ is bound by hand and the indices go to dynIbo_ without a binding
        // of their own.
        glBindVertexArray(dynVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        glBufferData(GL_ARRAY_BUFFER, list.dynamic.vertices.size() * sizeof(DynamicVertex),
                     list.dynamic.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.dynamic.indices.size() * sizeof(uint32_t),
                     list.dynamic.indices.data(), GL_STREAM_DRAW);
    }

    // Before the loop, because the loop looks up a merged range for each mesh item.
    BuildMerged(list);

    const CameraState& cam = list.camera;
    const LightState& l = list.light;
    // Normalising a zero vector would give NaN and spoil the lighting, so a light without
    // direction shines straight down.
    Vec3 ldir = glm::normalize(glm::dot(l.direction, l.direction) > 0 ? l.direction : Vec3(0, -1, 0));
    Vec3 lcol = l.color * l.intensity;
    // The uniforms set on a program switch are the same for the whole scene, so consecutive items
    // with one program set them once. 0 is no linked program's id, so the first item sets them
    // too.
    GLuint current = 0;
    for (const DrawItem& d : list.items) {
        const Program& p = d.program == ProgramKind::Outline  ? outline_
                           : d.program == ProgramKind::Shadow ? shadow_
                           : d.program == ProgramKind::Dynamic
                               ? dynamic_
                               : SurfaceProgram(d.shader ? *d.shader : Shader::Lit());
        if (p.id != current) {
            glUseProgram(p.id);
            current = p.id;
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &cam.viewProjection[0][0]);
            glUniform2f(p.viewport, float(fbWidth_), float(fbHeight_));
            glUniform3fv(p.camPos, 1, &cam.position[0]);
            glUniform3fv(p.lightDir, 1, &ldir[0]);
            glUniform3fv(p.lightColor, 1, &lcol[0]);
            glUniform3fv(p.sky, 1, &l.sky[0]);
            glUniform3fv(p.ground, 1, &l.ground[0]);
            glUniform1i(p.tex, 0);
        }
        SetState(d.blend, d.depthWrite, d.cull, true);
        BindTexture(d.texture);
        // d refers to an element of the list's contiguous array, so its address gives the index
        // under which BuildMerged stored the range.
        size_t itemIndex = static_cast<size_t>(&d - list.items.data());
        if (d.mesh && mergedRanges_[itemIndex].indexCount > 0) {
            // Pre-transformed: the per-instance inputs the vertices do not carry are constants.
            glBindVertexArray(mergedVao_);
            // Locations 5 to 8 form an identity matrix, 9 is a white colour and 10 a uv scale of 1
            // with offset 0. BuildMerged has already applied the real values, so the shader must
            // not apply any again. They are set for each merged draw.
            glVertexAttrib4f(5, 1, 0, 0, 0);
            glVertexAttrib4f(6, 0, 1, 0, 0);
            glVertexAttrib4f(7, 0, 0, 1, 0);
            glVertexAttrib4f(8, 0, 0, 0, 1);
            glVertexAttrib4f(9, 1, 1, 1, 1);
            glVertexAttrib4f(10, 1, 1, 0, 0);
            const MergedRange& mr = mergedRanges_[itemIndex];
            glDrawElements(GL_TRIANGLES, mr.indexCount, GL_UNSIGNED_INT,
                           (void*)(size_t(mr.firstIndex) * sizeof(uint32_t)));
        } else if (d.mesh) {
            GpuMesh& g = MeshFor(*d.mesh);
            glBindVertexArray(g.vao);
            PointInstances(d.firstInstance);
            // These differ from item to item, so they cannot sit with the uniforms set once per
            // program switch.
            glUniform3fv(p.boundsMin, 1, &d.boundsMin[0]);
            glUniform3fv(p.boundsMax, 1, &d.boundsMax[0]);
            if (p.blobCount >= 0) {
                const MetaballSet* set = d.metaballs >= 0 && size_t(d.metaballs) < list.metaballs.size()
                                             ? &list.metaballs[size_t(d.metaballs)]
                                             : nullptr;
                // The count is sent even when it is 0: uniforms keep their values, and an item
                // without a valid set would otherwise show the blobs of an earlier item. The clamp
                // keeps the upload within kMaxMetaballs.
                int n = set ? std::clamp(set->count, 0, kMaxMetaballs) : 0;
                glUniform1i(p.blobCount, n);
                if (n > 0) glUniform4fv(p.blobs, n, &set->blobs[0][0]);
            }
            glDrawElementsInstanced(GL_TRIANGLES, d.sub.indexCount, GL_UNSIGNED_INT,
                                    (void*)(size_t(d.sub.firstIndex) * sizeof(uint32_t)), d.instanceCount);
        } else {
            // Items without a mesh draw a range of the shared dynamic buffers uploaded above.
            // glDrawElements wants a byte offset, so firstIndex 36 becomes 144.
            glBindVertexArray(dynVao_);
            glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT,
                           (void*)(size_t(d.firstIndex) * sizeof(uint32_t)));
        }
    }
    glBindVertexArray(0);
    // Blended items may have left depth writes off.
    glDepthMask(GL_TRUE);
    CollectMeshes();
}

// Whether an item is worth drawing from pre-transformed vertices. A negative cpuBatching leaves it
// to software_, 0 turns merging off and a positive value turns it on for any driver. The item also
// needs a mesh of at most kMergedVertexLimit vertices and at least 4 instances.
bool GlBackend::Mergeable(const DrawItem& d, const DrawList& list) const {
    bool on = list.cpuBatching < 0 ? software_ : list.cpuBatching > 0;
    if (!on || !d.mesh || d.instanceCount < 4 || d.mesh->vertexCount() > kMergedVertexLimit) return false;
    // Shaders that read object-space positions (fill levels) or blobs stay instanced.
    switch (d.program) {
        case ProgramKind::Shadow:
        case ProgramKind::Outline: return true;
        // Merged vertices are already in world space and the merged path sets neither bounds nor
        // blob uniforms, so shaders that need those are refused. An item with no shader is refused
        // too and is drawn instanced as Lit.
        case ProgramKind::Surface: return d.shader && !d.shader->objectSpace() && !d.shader->sumsBlobs();
        case ProgramKind::Dynamic: return false;
    }
    return false;
}

// Writes a transformed copy of the mesh for each instance of each mergeable item into one vertex
// and one index array, notes each item's index range, and uploads both. One plain draw call then
// covers a whole batch.
void GlBackend::BuildMerged(const DrawList& list) {
    merged_.clear();
    mergedIndices_.clear();
    // An index count of 0 is what sends an item down the instanced path, so items skipped below
    // need no further marking.
    mergedRanges_.assign(list.items.size(), {});
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& d = list.items[i];
        if (!Mergeable(d, list)) continue;
        const Mesh& m = *d.mesh;
        m.EnsureArrays();
        const std::vector<Vec3>& smooth = m.smoothNormals();
        MergedRange& range = mergedRanges_[i];
        range.firstIndex = static_cast<uint32_t>(mergedIndices_.size());
        for (uint32_t k = 0; k < d.instanceCount; ++k) {
            const InstanceData& inst = list.instances[d.firstInstance + k];
            const Mat4& M = inst.model;
            glm::mat3 R(M);
            // Squared lengths of the matrix columns, that is the squared scale per axis. Dividing
            // a normal by them before applying R gives the inverse-transpose direction for
            // rotation with scale. With scale (2, 1, 1), normal (1, 1, 0) becomes (0.25, 1, 0) and
            // then (0.5, 1, 0), still perpendicular to the stretched surface; R alone would give
            // (2, 1, 0).
            Vec3 s2(glm::dot(R[0], R[0]), glm::dot(R[1], R[1]), glm::dot(R[2], R[2]));
            // Keeps the division finite for an axis scaled to zero.
            s2 = glm::max(s2, Vec3(1e-12f));
            // Mesh indices count from 0, so each copy's indices are shifted by the vertices
            // already written. For a mesh of 24 vertices merged first, index 5 of the second
            // instance becomes 29.
            uint32_t base = static_cast<uint32_t>(merged_.size());
            for (size_t v = 0; v < m.vertices.size(); ++v) {
                const MeshVertex& src = m.vertices[v];
                MergedVertex o;
                Vec3 p = Vec3(M * Vec4(src.position, 1));
                Vec3 n = glm::normalize(R * (src.normal / s2));
                Vec3 sn = glm::normalize(R * (smooth[v] / s2));
                std::memcpy(o.pos, &p, sizeof o.pos);
                std::memcpy(o.normal, &n, sizeof o.normal);
                std::memcpy(o.smooth, &sn, sizeof o.smooth);
                // uvST holds scale in x and y and offset in z and w: u 0.5 with scale 2 and offset
                // 0.25 gives 1.25.
                o.uv[0] = src.uv.x * inst.uvST.x + inst.uvST.z;
                o.uv[1] = src.uv.y * inst.uvST.y + inst.uvST.w;
                o.color[0] = src.color.r * inst.color.x;
                o.color[1] = src.color.g * inst.color.y;
                o.color[2] = src.color.b * inst.color.z;
                o.color[3] = src.color.a * inst.color.w;
                std::memcpy(o.params, &inst.params, sizeof o.params);
                std::memcpy(o.color2, &inst.color2, sizeof o.color2);
                merged_.push_back(o);
            }
            // Only the item's part of the mesh is indexed, although all of its vertices were
            // copied, so that its indices stay valid after the shift.
            for (uint32_t idx = d.sub.firstIndex; idx < d.sub.firstIndex + d.sub.indexCount; ++idx)
                mergedIndices_.push_back(base + m.indices[idx]);
        }
        range.indexCount = static_cast<uint32_t>(mergedIndices_.size()) - range.firstIndex;
    }
    if (mergedIndices_.empty()) return;
    glBindVertexArray(mergedVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVbo_);
    size_t vb = merged_.size() * sizeof(MergedVertex), ib = mergedIndices_.size() * sizeof(uint32_t);
    // Grow-only storage, rewritten in place.
    if (vb > mergedVboCapacity_) {
        // Grows by at least half: 1000 bytes held and 1200 needed gives 1500. The buffer keeps its
        // name, so the attribute pointers set in Init still hold.
        mergedVboCapacity_ = std::max(vb, mergedVboCapacity_ * 3 / 2);
        glBufferData(GL_ARRAY_BUFFER, mergedVboCapacity_, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, vb, merged_.data());
    if (ib > mergedIboCapacity_) {
        mergedIboCapacity_ = std::max(ib, mergedIboCapacity_ * 3 / 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, mergedIboCapacity_, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ib, mergedIndices_.data());
    glBindVertexArray(0);
}

void GlBackend::CollectMeshes() {
    // Meshes not drawn for ten seconds or so (destroyed, or deformed copies replaced) free their buffers.
    if (frame_ % 120 != 0) return;
    // Runs on each 120th frame and frees meshes idle for more than 600, so one goes 601 to 720
    // frames after its last instanced draw if each check runs. Merged draws do not stamp lastUsed,
    // so a mesh drawn only that way loses its GPU copy; MeshFor uploads it again when needed.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws the batches in order over the scene, without depth. w and h are the units of the UI's
// coordinates, passed to the shader; white stands in for commands without a texture.
void GlBackend::DrawUi(const std::vector<UiBatchView>& batches, int w, int h, TextureId white) {
    if (batches.empty()) return;
    glUseProgram(ui_.id);
    glUniform2f(ui_.screen, float(w), float(h));
    glUniform1i(ui_.tex, 0);
    SetState(true, false, CullMode::None, false);
    glBindVertexArray(uiVao_);
    for (const UiBatchView& b : batches) {
        if (b.commandCount == 0 || b.vertexCount == 0) continue;
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        // New storage for each batch, so draws already issued from the previous batch keep their
        // data.
        glBufferData(GL_ARRAY_BUFFER, b.vertexCount * sizeof(UiVertex), b.vertices, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, b.indexCount * sizeof(uint32_t), b.indices, GL_STREAM_DRAW);
        for (size_t ci = 0; ci < b.commandCount; ++ci) {
            const UiDrawCommand& c = b.commands[ci];
            // Skips a command that would read past the batch's indices: firstIndex 90 with 12
            // indices ends at 102, too far for 100. The sum is widened to size_t so it does not
            // wrap at 32 bits.
            if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > b.indexCount) continue;
            if (c.clip) {
                glEnable(GL_SCISSOR_TEST);
                // Rounds outwards so that partly covered pixels stay visible: x 10.4 and width
                // 20.2 end at 30.6, giving x 10 and width 31 - 10 = 21. The rectangle goes to
                // glScissor unflipped, so y counts up from the target's bottom row.
                int x = static_cast<int>(std::floor(c.clipRect.x)), y = static_cast<int>(std::floor(c.clipRect.y));
                int cw = static_cast<int>(std::ceil(c.clipRect.x + c.clipRect.width)) - x;
                int ch = static_cast<int>(std::ceil(c.clipRect.y + c.clipRect.height)) - y;
                // A negative size is a GL error and would leave the previous clip in force; 0
                // hides the command instead.
                glScissor(x, y, std::max(0, cw), std::max(0, ch));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            BindTexture(c.texture ? c.texture : white);
            glDrawElements(GL_TRIANGLES, c.indexCount, GL_UNSIGNED_INT,
                           (void*)(size_t(c.firstIndex) * sizeof(uint32_t)));
        }
    }
    // The scissor test would also cut the copy to the window in EndFrame.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Copies at 1:1 when no present rectangle is set or it matches the frame exactly, otherwise scales
// the frame into it with linear filtering. For example a 400 by 800 frame with the rectangle (100,
// 0, 200, 400) is shown at half size.
void GlBackend::EndFrame() {
    // Show the frame in the window's buffer; our own target keeps it for reading back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (present_[2] > 0 && present_[3] > 0 && (present_[0] != 0 || present_[1] != 0 || present_[2] != fbWidth_ ||
                                               present_[3] != fbHeight_)) {
        // An emulated phone scaled into the window: dark bars around it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, fbWidth_, fbHeight_, present_[0], present_[1], present_[0] + present_[2],
                          present_[1] + present_[3], GL_COLOR_BUFFER_BIT, GL_LINEAR);
    } else {
        glBlitFramebuffer(0, 0, fbWidth_, fbHeight_, 0, 0, fbWidth_, fbHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Binds our target for both reading and drawing again, so later GL calls do not reach the
    // window by accident.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Reads from the offscreen target, so it works after EndFrame as well and does not see the
// window's bars or scaling. Returns false, with rgba untouched, before the first BeginFrame. Rows
// come bottom row first, as GL stores them, four bytes per pixel.
bool GlBackend::ReadFramebuffer(int x, int y, int w, int h, std::vector<uint8_t>& rgba) {
    if (!fbo_) return false;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

}  // namespace

// Returns null when Init fails, after logging the reason and copying it to error if the caller
// passed one. The half-made backend is destroyed on the way out, which frees the GL objects it had
// made.
std::unique_ptr<RenderBackend> MakeGlBackend(bool gles, std::string* error) {
    auto b = std::make_unique<GlBackend>(gles);
    std::string e;
    if (!b->Init(e)) {
        Log::Error("Renderer: " + e);
        if (error) *error = e;
        return nullptr;
    }
    return b;
}

}  // namespace platform
