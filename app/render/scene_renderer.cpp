// The 3D pass: gather what is drawable in the active and persistent scenes, then draw the
// opaque meshes, the blob shadows, the see-through meshes back to front and the particles.
#include "app/render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "app/render/text_cache.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/ui_particle.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/shadow_caster.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/ui/canvas.h"

namespace rf {
namespace {

// The attribute slots of the 3D pass's programs, as the vertex setup feeds them and the
// shaders' text names them (the mesh and poster-title programs share one layout).
enum : GLuint {
    kMeshPos,
    kMeshNormal,
    kMeshBone,
    kMeshColor,
    kMeshEmissiveGloss,
    kMeshHighlights,
    kMeshUv,
    kMeshSlotCount
};
constexpr std::array<ShaderConstant, kMeshSlotCount> kMeshSlots{{
    {"MESH_POS", kMeshPos},
    {"MESH_NORMAL", kMeshNormal},
    {"MESH_BONE", kMeshBone},
    {"MESH_COLOR", kMeshColor},
    {"MESH_EMISSIVE_GLOSS", kMeshEmissiveGloss},
    {"MESH_HIGHLIGHTS", kMeshHighlights},
    {"MESH_UV", kMeshUv},
}};
static_assert(RunsFromZero(kMeshSlots));
enum : GLuint { kBlobCorner };
constexpr std::array<ShaderConstant, 1> kBlobSlots{{{"BLOB_CORNER", kBlobCorner}}};
enum : GLuint { kParticlePos, kParticleCorner, kParticleColor, kParticleSlotCount };
constexpr std::array<ShaderConstant, kParticleSlotCount> kParticleSlots{{
    {"PARTICLE_POS", kParticlePos},
    {"PARTICLE_CORNER", kParticleCorner},
    {"PARTICLE_COLOR", kParticleColor},
}};
static_assert(RunsFromZero(kParticleSlots));

// Every mesh is lit per vertex and fogged per vertex, and its pixels only take the colour
// handed to them: on a software renderer or a phone's GPU the pixels are what a frame costs,
// and a flat face's light is the same at every pixel of it anyway (a directional light; the
// fog follows the depth along the view, which is linear over a face). Pictures on surfaces
// (the planked floor, the posters) are geometry with a colour per vertex. The fighters'
// faces are small, so their highlight and rim look as they would per pixel. One program draws
// plain meshes, skinned bodies and the merged meshes (the material comes from vertex
// attributes: per vertex when merged, the attribute's constant value for a single mesh); the
// same text compiled with LABEL defined draws poster titles from their texture.
const char* kShoulder = R"(
// A soft shoulder instead of a hard clip, so bright lights on pale colours keep some shape.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - vec3(0.82), vec3(0.0));
    return min(c, vec3(0.82)) + over / (vec3(1.0) + over / 0.18);
}
)";

const char* kMeshVertex = R"(
layout(location = MESH_POS) in vec3 aPos;
layout(location = MESH_NORMAL) in vec3 aNormal;
layout(location = MESH_BONE) in float aBone;
layout(location = MESH_COLOR) in vec4 aColor;
layout(location = MESH_EMISSIVE_GLOSS) in vec4 aEmissiveGloss;
layout(location = MESH_HIGHLIGHTS) in float aHighlights;  // 0 for the room's big faces: a highlight between far corners would smear
#if LABEL
layout(location = MESH_UV) in vec2 aUv;
out vec2 vUv;
#endif
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform int uSkinned;
uniform mat4 uBones[64];
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uHalfLight;
uniform vec3 uEye;
uniform vec3 uViewDir;
uniform vec3 uFog;
uniform vec2 uFogRange;  // start, 1 / length
out vec4 vColor;
void main() {
    vec4 w;
    vec3 n;
    if (uSkinned != 0) {
        mat4 m = uBones[clamp(int(aBone + 0.5), 0, 63)];
        w = m * vec4(aPos, 1.0);
        n = mat3(m) * aNormal;
    } else {
        w = uModel * vec4(aPos, 1.0);
        n = uNormalMatrix * aNormal;
    }
    n = normalize(n);
    float gloss = aEmissiveGloss.w;
    float diffuse = max(dot(n, normalize(-uLightDir)), 0.0);
    // Sky above, floor bounce below: faces pointing up get a little more ambient light.
    vec3 light = uAmbient * mix(0.7, 1.08, n.y * 0.5 + 0.5) + uLightColor * diffuse;
    vec3 toEye = uEye - w.xyz;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    vec3 h = normalize(uHalfLight + v);
    float nh = max(dot(n, h), 1e-6);
    float spec = gloss * exp2((8.0 + 56.0 * gloss) * log2(nh)) * 0.6;
    // A faint rim keeps silhouettes readable against the walls.
    float facing = 1.0 - max(dot(n, v), 0.0);
    vec3 add = (uLightColor * spec + vec3(facing * facing * facing * 0.12)) * aHighlights + aEmissiveGloss.xyz;
    float depth = dot(w.xyz - uEye, uViewDir);
    float fog = clamp((depth - uFogRange.x) * uFogRange.y, 0.0, 1.0) * 0.6;
    vColor = vec4(mix(Shoulder(aColor.rgb * light + add), uFog, fog), aColor.a);
#if LABEL
    vUv = aUv;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(
in vec4 vColor;
#if LABEL
in vec2 vUv;
uniform sampler2D uLabel;
#endif
out vec4 fragColor;
void main() {
#if LABEL
    fragColor = vec4(vColor.rgb, vColor.a * texture(uLabel, vUv).a);
#else
    fragColor = vColor;
#endif
}
)";

const char* kBlobVertex = R"(
layout(location = BLOB_CORNER) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCentre;
uniform float uRadius;
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    gl_Position = uViewProj * vec4(uCentre + vec3(aCorner.x, 0.0, aCorner.y) * uRadius, 1.0);
}
)";

const char* kBlobFragment = R"(
in vec2 vCorner;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float d = dot(vCorner, vCorner);
    float a = 1.0 - smoothstep(0.1, 1.0, d);
    fragColor = vec4(0.06, 0.04, 0.12, 0.5 * uStrength * a);
}
)";

const char* kParticleVertex = R"(
layout(location = PARTICLE_POS) in vec3 aPos;
layout(location = PARTICLE_CORNER) in vec2 aCorner;
layout(location = PARTICLE_COLOR) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = clamp(1.0 - d, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Metres: a mesh longer than this is lit without highlights (see Highlights).
constexpr float kBigFace = 2.5f;

Vector3 Rgb(const Color& c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }

float Gloss(const Material& m) { return 1.0f - std::clamp(m.roughness, 0.0f, 1.0f); }

// World-space bounds of a mesh drawn with `m`.
void GrowBounds(const Mesh& mesh, const Matrix4& m, Vector3& lo, Vector3& hi) {
    const Vector3 a = mesh.BoundsMin(), b = mesh.BoundsMax();
    for (int i = 0; i < 8; ++i) {
        const Vector3 p(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z);
        const Vector3 w = Vector3(m * Vector4(p, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
}

// A new vertex array and its vertex buffer, both bound.
void MakeVertexArray(GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

// Walls, floors and the road span metres with a vertex at each corner: lit per vertex they
// keep their diffuse light and fog but no highlight or rim.
float Highlights(const Mesh& mesh, const Matrix4& model) {
    Vector3 lo(1e9f), hi(-1e9f);
    GrowBounds(mesh, model, lo, hi);
    const Vector3 size = hi - lo;
    return std::max({size.x, size.y, size.z}) > kBigFace ? 0.0f : 1.0f;
}

// The footprint of an opaque box standing on a level surface, less a margin: a mesh of twelve
// triangles at its bounds' corners, square to the world's axes, its bottom at most a few
// millimetres above the surface. Nothing above the surface sees it: from there a line to a point
// of it passes through the box first. Small ones are not worth the triangles they add around them.
bool StandingBoxFootprint(const MeshRenderer& r, HiddenArea& out) {
    constexpr float kMargin = 0.02f, kLeastArea = 1.0f;
    if (!r.mesh || r.mesh->indices.size() != 36 || r.GetMaterial().color.a < 0.999f) return false;
    const Mesh& mesh = *r.mesh;
    const Vector3 a = mesh.BoundsMin(), b = mesh.BoundsMax();
    if (b.x - a.x < 1e-3f || b.y - a.y < 1e-3f || b.z - a.z < 1e-3f) return false;
    const auto corner = [](float v, float lo, float hi) {
        return std::abs(v - lo) < 1e-5f || std::abs(v - hi) < 1e-5f;
    };
    for (const Vector3& p : mesh.positions)
        if (!corner(p.x, a.x, b.x) || !corner(p.y, a.y, b.y) || !corner(p.z, a.z, b.z)) return false;
    const Matrix4 model = r.transform()->LocalToWorldMatrix();
    for (int c = 0; c < 3; ++c) {
        int along = 0;
        for (int k = 0; k < 3; ++k) along += std::abs(model[c][k]) > 1e-5f ? 1 : 0;
        if (along != 1) return false;  // turned off the world's axes
    }
    Vector3 lo(1e9f), hi(-1e9f);
    GrowBounds(mesh, model, lo, hi);
    out = {lo.x + kMargin, lo.z + kMargin, hi.x - kMargin, hi.z - kMargin, lo.y};
    return (out.x1 - out.x0) * (out.z1 - out.z0) >= kLeastArea;
}

}  // namespace

SceneRenderer::SceneRenderer() {
    for (const int label : {0, 1}) {
        const std::string defines = fmt::format("#define LABEL {}\n", label) + ShaderDefines(kMeshSlots);
        const std::string vertex = defines + kShoulder + kMeshVertex;
        const std::string fragment = defines + kMeshFragment;
        (label ? labelProgram_ : meshProgram_).Build(label ? "poster title" : "mesh", vertex.c_str(), fragment.c_str());
    }
    blobProgram_.Build("blob shadow", (ShaderDefines(kBlobSlots) + kBlobVertex).c_str(), kBlobFragment);
    particleProgram_.Build("particles", (ShaderDefines(kParticleSlots) + kParticleVertex).c_str(), kParticleFragment);

    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    MakeVertexArray(quadVao_, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    FloatAttribute(kBlobCorner, 2, 2 * sizeof(float), 0);

    MakeVertexArray(particleVao_, particleVbo_);
    const GLsizei stride = sizeof(ParticleVertex);
    FloatAttribute(kParticlePos, 3, stride, offsetof(ParticleVertex, x));
    FloatAttribute(kParticleCorner, 2, stride, offsetof(ParticleVertex, cx));
    FloatAttribute(kParticleColor, 4, stride, offsetof(ParticleVertex, r));
    // The merged meshes (rewritten every frame) and the pictured ones (kept) share a layout.
    const GLsizei mstride = sizeof(MergedVertex);
    auto attr = [&](GLuint index, GLint size, std::size_t offset) { FloatAttribute(index, size, mstride, offset); };
    for (auto [vao, vbo, ibo] :
         {std::tuple{&mergedVao_, &mergedVbo_, &mergedIbo_}, std::tuple{&pictureVao_, &pictureVbo_, &pictureIbo_}}) {
        MakeVertexArray(*vao, *vbo);
        glGenBuffers(1, ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *ibo);
        attr(kMeshPos, 3, offsetof(MergedVertex, x));
        attr(kMeshNormal, 3, offsetof(MergedVertex, nx));
        attr(kMeshColor, 4, offsetof(MergedVertex, r));
        attr(kMeshEmissiveGloss, 4, offsetof(MergedVertex, er));
        attr(kMeshHighlights, 1, offsetof(MergedVertex, highlights));
    }
    MakeVertexArray(labelVao_, labelVbo_);
    const GLsizei lstride = sizeof(LabelVertex);
    FloatAttribute(kMeshPos, 3, lstride, offsetof(LabelVertex, x));
    FloatAttribute(kMeshNormal, 3, lstride, offsetof(LabelVertex, nx));
    FloatAttribute(kMeshColor, 4, lstride, offsetof(LabelVertex, r));
    FloatAttribute(kMeshUv, 2, lstride, offsetof(LabelVertex, u));
    glBindVertexArray(0);
    // Attributes without an array (the bone outside skinned meshes) read their constant value.
    glVertexAttrib1f(kMeshBone, 0.0f);
    boneMatrices_.resize(kMaxBones);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [k, g] : meshes_) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteVertexArrays(1, &g.vao);
    }
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &mergedVbo_);
    glDeleteBuffers(1, &mergedIbo_);
    glDeleteVertexArrays(1, &mergedVao_);
    glDeleteBuffers(1, &pictureVbo_);
    glDeleteBuffers(1, &pictureIbo_);
    glDeleteVertexArrays(1, &pictureVao_);
    glDeleteBuffers(1, &labelVbo_);
    glDeleteVertexArrays(1, &labelVao_);
}

void SceneRenderer::UpdateMerged() {
    // What the merged vertices are made from, in the scene's order: they are made again only
    // when a plain mesh came, went, moved or changed its material (the run's road and lamps
    // stand still in the world while the camera passes them).
    mergedNow_.clear();
    for (const MeshRenderer* r : meshList_) {
        const Material& m = r->GetMaterial();
        if (!r->mesh || m.color.a < 0.999f || !Plain(m)) continue;
        mergedNow_.push_back({r, r->mesh, r->transform()->LocalToWorldMatrix(), m.color, m.emissiveColor, Gloss(m)});
    }
    const bool sameMeshes =
        mergedNow_.size() == mergedBuilt_.size() &&
        std::equal(mergedNow_.begin(), mergedNow_.end(), mergedBuilt_.begin(),
                   [](const auto& a, const auto& b) { return a.renderer == b.renderer && a.mesh == b.mesh; });
    if (sameMeshes) {
        // The same meshes: only those that moved or changed (a fighter's limbs) are made again.
        for (std::size_t i = 0; i < mergedNow_.size(); ++i) {
            if (mergedNow_[i] == mergedBuilt_[i]) continue;
            mergedBuilt_[i] = mergedNow_[i];
            const Block& b = mergedBlocks_[i];
            WriteMerged(mergedBuilt_[i], &mergedVerts_[b.first]);
            dirtyBlocks_.push_back(b);
        }
        return;
    }
    std::swap(mergedBuilt_, mergedNow_);
    mergedVerts_.clear();
    mergedIndices_.clear();
    mergedRanges_.clear();
    mergedBlocks_.clear();
    for (const MergedSource& src : mergedBuilt_) AppendMerged(src);
    mergedVertsStale_ = true;
}

void SceneRenderer::WriteMerged(const MergedSource& src, MergedVertex* out) const {
    const Mesh& mesh = *src.mesh;
    const Matrix4& model = src.model;
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const float highlights = Highlights(mesh, model);
    const Color &c = src.color, &e = src.emissive;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 p = Vector3(model * Vector4(mesh.positions[i], 1));
        const Vector3 nn = normal * (i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0));
        out[i] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, e.r, e.g, e.b, src.gloss, highlights};
    }
}

void SceneRenderer::AppendMerged(const MergedSource& src) {
    const Mesh& mesh = *src.mesh;
    const std::size_t n = mesh.positions.size();
    const auto base = static_cast<uint32_t>(mergedVerts_.size());
    mergedBlocks_.push_back({base, n});
    if (n == 0 || mesh.indices.size() < 3) return;
    const std::size_t firstIndex = mergedIndices_.size();
    mergedVerts_.resize(base + n);
    WriteMerged(src, &mergedVerts_[base]);
    // Whole triangles only: one with an index past the vertices is left out.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], d = mesh.indices[t + 2];
        if (a >= n || b >= n || d >= n) continue;
        mergedIndices_.insert(mergedIndices_.end(), {base + a, base + b, base + d});
    }
    mergedRanges_[src.renderer] = {firstIndex, mergedIndices_.size() - firstIndex};
}

PixelRect SceneRenderer::ScreenRectOf(const Vector3& lo, const Vector3& hi) const {
    // The world box's corners on the target; a corner at or behind the eye's plane could land
    // anywhere, so such a box may show anywhere.
    const PixelRect whole{0, 0, targetW_, targetH_};
    if (lo.x > hi.x) return {};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const Vector4 c = viewProj_ * Vector4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
        if (c.w <= 1e-4f) return whole;
        const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(targetW_);
        const float y = (0.5f - c.y / c.w * 0.5f) * static_cast<float>(targetH_);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // A pixel to spare on every side for the rasteriser's rounding.
    return Intersection(
        {static_cast<int>(std::floor(std::max(x0, -1.0f))) - 1, static_cast<int>(std::floor(std::max(y0, -1.0f))) - 1,
         static_cast<int>(std::ceil(std::min(x1, static_cast<float>(targetW_) + 1))) + 1,
         static_cast<int>(std::ceil(std::min(y1, static_cast<float>(targetH_) + 1))) + 1},
        whole);
}

void SceneRenderer::UseProgram(GlProgram& program) {
    if (inUse_ == &program) return;
    program.Use();
    inUse_ = &program;
    ++programSwitches_;
}

void SceneRenderer::SetIdentityModel(GlProgram& program) {
    // Merged and pictured geometry and the titles are in world space already.
    program.Set("uSkinned", 0);
    program.Set("uModel", Matrix4(1.0f));
    const glm::mat3 identity(1.0f);
    glUniformMatrix3fv(program.Location("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity));
}

void SceneRenderer::StreamMerged() {
    // Each pass draws the meshes that reach into its rect: their index lists one after another.
    passIndices_.clear();
    for (Pass& pass : passes_) {
        pass.mergedFirst = passIndices_.size();
        for (const MergedPart& part : mergedParts_)
            if (!Intersection(part.screen, pass.rect).Empty())
                passIndices_.insert(passIndices_.end(),
                                    mergedIndices_.begin() + static_cast<std::ptrdiff_t>(part.first),
                                    mergedIndices_.begin() + static_cast<std::ptrdiff_t>(part.first + part.count));
        pass.mergedCount = passIndices_.size() - pass.mergedFirst;
    }
    if (passIndices_.empty()) {
        // Nothing merged is drawn: what changed goes up with the next frame that draws some.
        if (!dirtyBlocks_.empty()) mergedVertsStale_ = true;
        dirtyBlocks_.clear();
        return;
    }
    glBindVertexArray(mergedVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVbo_);
    if (mergedVertsStale_) {
        if (StreamToBuffer(GL_ARRAY_BUFFER, mergedVerts_, mergedVertexCapacity_, 4096)) ++bufferAllocations_;
    } else {
        for (const Block& b : dirtyBlocks_)
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b.first * sizeof(MergedVertex)),
                            static_cast<GLsizeiptr>(b.count * sizeof(MergedVertex)), &mergedVerts_[b.first]);
    }
    mergedVertsStale_ = false;
    dirtyBlocks_.clear();
    if (StreamToBuffer(GL_ELEMENT_ARRAY_BUFFER, passIndices_, mergedIndexCapacity_, 8192)) ++bufferAllocations_;
}

void SceneRenderer::DrawMerged(const Pass& pass) {
    if (pass.mergedCount == 0) return;
    glBindVertexArray(mergedVao_);
    UseProgram(meshProgram_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pass.mergedCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(pass.mergedFirst * sizeof(uint32_t)));
    ++drawCalls_;
}

void SceneRenderer::AppendFlat(const FlatMesh& flat, const MeshRenderer& r, std::vector<MergedVertex>& verts,
                               std::vector<uint32_t>& indices) {
    const Material& m = r.GetMaterial();
    const float highlights = Highlights(*r.mesh, r.transform()->LocalToWorldMatrix());
    const float gloss = Gloss(m);
    const auto base = static_cast<uint32_t>(verts.size());
    for (const FlatVertex& v : flat.vertices)
        verts.push_back({v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.color.r,
                         v.color.g, v.color.b, v.color.a, m.emissiveColor.r, m.emissiveColor.g, m.emissiveColor.b,
                         gloss, highlights});
    for (uint32_t i : flat.indices) indices.push_back(base + i);
}

void SceneRenderer::UpdatePictures() {
    pictureKeysNow_.clear();
    for (const MeshRenderer* r : pictured_) {
        const Material& m = r->GetMaterial();
        PictureKey key;
        key.renderer = r;
        key.mesh = r->mesh;
        key.model = r->transform()->LocalToWorldMatrix();
        key.color = Vector4(m.color.r, m.color.g, m.color.b, m.color.a);
        key.emissiveGloss = Vector4(Rgb(m.emissiveColor), Gloss(m));
        key.texture = m.texture;
        const Picture& pic = PictureOf(m.texture);
        if (pic.kind == Picture::Kind::Planks && r->mesh) {
            Vector3 lo(1e9f), hi(-1e9f);
            GrowBounds(*r->mesh, key.model, lo, hi);
            HiddenArea h;
            for (const MeshRenderer* other : meshList_)
                if (other != r && Plain(other->GetMaterial()) && StandingBoxFootprint(*other, h) &&
                    h.y >= lo.y - 0.005f && h.y <= hi.y + 0.005f && h.x1 > lo.x && h.x0 < hi.x && h.z1 > lo.z &&
                    h.z0 < hi.z)
                    key.hidden.push_back(h);
        }
        // Asked for every frame, so the title's texture stays while the poster shows.
        const TextTexture* label = texts_ && !pic.title.empty() ? texts_->Get(Tr(pic.title), 48, true) : nullptr;
        if (label) {
            key.label = label->texture;
            key.labelWidth = label->width;
            key.labelHeight = label->height;
        }
        pictureKeysNow_.push_back(std::move(key));
    }
    if (pictureKeysNow_ == pictureKeys_) return;
    std::swap(pictureKeys_, pictureKeysNow_);
    ++pictureBuilds_;

    // Posters first, then the planked surfaces: each part is one draw.
    std::vector<MergedVertex> verts;
    std::vector<uint32_t> indices;
    std::vector<LabelVertex> labels;
    titleTextures_.clear();
    FlatMesh flat;
    for (const bool posters : {true, false}) {
        IndexRange& range = posters ? posterRange_ : floorRange_;
        range.first = indices.size();
        for (const PictureKey& key : pictureKeys_) {
            const Picture& pic = PictureOf(key.texture);
            if ((pic.kind == Picture::Kind::Poster) != posters) continue;
            flat.Clear();
            if (!posters) {
                BuildPlankedMesh(*key.mesh, key.model, key.color, flat, key.hidden);
            } else {
                TitleQuad title;
                const float aspect = key.labelHeight > 0
                                         ? static_cast<float>(key.labelWidth) / static_cast<float>(key.labelHeight)
                                         : 0.0f;
                if (BuildPosterMesh(*key.mesh, key.model, key.color, pic.motif, aspect, flat, title)) {
                    const Vector4 ink = Vector4(1.0f, 0.95f, 0.8f, key.color.a);
                    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                    // Wound to face the way the poster does, like every other triangle.
                    const Vector3* q = title.corners;
                    const bool ccw = glm::dot(glm::cross(q[1] - q[0], q[2] - q[0]), title.normal) > 0;
                    const std::array<int, 6> order = ccw ? std::array{0, 1, 2, 0, 2, 3} : std::array{0, 2, 1, 0, 3, 2};
                    for (const int c : order) {
                        const Vector3 p = title.corners[c], n = title.normal;
                        labels.push_back(
                            {p.x, p.y, p.z, n.x, n.y, n.z, ink.r, ink.g, ink.b, ink.a, uv[c][0], uv[c][1]});
                    }
                    titleTextures_.push_back(key.label);
                }
            }
            AppendFlat(flat, *key.renderer, verts, indices);
        }
        range.count = indices.size() - range.first;
        // In pieces of a few rows of planks (or of a poster's shapes), each with its bounds, so a
        // pass leaves out the floor under a panel rather than all or nothing of it.
        constexpr std::size_t kChunk = 96 * 3;
        range.chunks.clear();
        for (std::size_t at = range.first; at < range.first + range.count; at += kChunk) {
            PictureChunk chunk;
            chunk.first = at;
            chunk.count = std::min(kChunk, range.first + range.count - at);
            for (std::size_t i = at; i < at + chunk.count; ++i) {
                const MergedVertex& v = verts[indices[i]];
                chunk.lo = glm::min(chunk.lo, Vector3(v.x, v.y, v.z));
                chunk.hi = glm::max(chunk.hi, Vector3(v.x, v.y, v.z));
            }
            range.chunks.push_back(chunk);
        }
    }
    glBindVertexArray(pictureVao_);
    glBindBuffer(GL_ARRAY_BUFFER, pictureVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MergedVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, labelVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(labels.size() * sizeof(LabelVertex)), labels.data(),
                 GL_STATIC_DRAW);
    bufferAllocations_ += 3;
}

void SceneRenderer::DrawPictureRange(const IndexRange& range, const PixelRect& rect) {
    // The pieces reaching into the rect, neighbours in one draw, in the order they were built.
    std::size_t first = 0, count = 0;
    auto flush = [&] {
        if (count == 0) return;
        UseProgram(meshProgram_);
        glBindVertexArray(pictureVao_);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * sizeof(uint32_t)));
        ++drawCalls_;
        count = 0;
    };
    for (const PictureChunk& c : range.chunks) {
        if (Intersection(c.screen, rect).Empty()) {
            flush();
            continue;
        }
        if (count == 0) first = c.first;
        count += c.count;
    }
    flush();
}

void SceneRenderer::SetFrameUniforms(GlProgram& p) {
    p.Set("uViewProj", viewProj_);
    p.Set("uLightDir", glm::normalize(lightDir_));
    // The half vector is normalize(l + v) with l fixed per frame: l is passed pre-normalised.
    p.Set("uHalfLight", -glm::normalize(lightDir_));
    p.Set("uLightColor", lightColor_);
    p.Set("uAmbient", ambient_);
    p.Set("uEye", eye_);
    p.Set("uFog", fogColor_);
    p.Set("uFogRange", fogRange_);
    p.Set("uViewDir", viewDir_);
}

void SceneRenderer::DrawTitles() {
    if (titleTextures_.empty()) return;
    // Set up here, where it is put in use: the frame switches programs no more than it draws.
    UseProgram(labelProgram_);
    SetFrameUniforms(labelProgram_);
    labelProgram_.Set("uLabel", 0);
    SetIdentityModel(labelProgram_);
    // Titles lie on posters, which are lit without highlights.
    glVertexAttrib4f(kMeshEmissiveGloss, 0, 0, 0, 0);
    glVertexAttrib1f(kMeshHighlights, 0);
    glDepthMask(GL_FALSE);
    glBindVertexArray(labelVao_);
    glActiveTexture(GL_TEXTURE0);
    for (std::size_t i = 0; i < titleTextures_.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, titleTextures_[i]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), 6);
        ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
}

SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->positions.empty() || mesh->indices.empty()) return nullptr;
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        // The same address may belong to a newer mesh once the old one is gone.
        if (!it->second.source.owner_before(mesh) && !mesh.owner_before(it->second.source)) {
            it->second.lastUsed = frame_;
            return &it->second;
        }
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        glDeleteVertexArrays(1, &it->second.vao);
        meshes_.erase(it);
    }
    GpuMesh g;
    g.source = mesh;
    g.lastUsed = frame_;
    const std::size_t n = mesh->positions.size();
    std::vector<float> data;
    data.reserve(n * 7);
    const bool skinned = mesh->boneIndices.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = mesh->positions[i];
        const Vector3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
        int bone = skinned ? mesh->boneIndices[i] + 1 : 0;
        if (bone < 0 || bone >= kMaxBones) bone = 0;
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, static_cast<float>(bone)});
    }
    std::vector<uint32_t> indices;
    indices.reserve(mesh->indices.size());
    for (uint32_t idx : mesh->indices)
        if (idx < n) indices.push_back(idx);
    indices.resize(indices.size() / 3 * 3);
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    FloatAttribute(kMeshPos, 3, 7 * sizeof(float), 0);
    FloatAttribute(kMeshNormal, 3, 7 * sizeof(float), 3 * sizeof(float));
    FloatAttribute(kMeshBone, 1, 7 * sizeof(float), 6 * sizeof(float));
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    ++uploads_;
    return &meshes_.emplace(mesh.get(), std::move(g)).first->second;
}

void SceneRenderer::ReleaseUnused() {
    // Meshes not drawn for a few seconds whose owners are gone free their buffers.
    if (frame_ % 120 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired() && frame_ - it->second.lastUsed > 60) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::Collect(SceneObject& obj, bool underCanvas, bool insideCaster) {
    if (!obj.ActiveInHierarchy()) return;
    if (!underCanvas && obj.GetComponent<Canvas>()) underCanvas = true;
    bool fighter = false;
    for (const auto& c : obj.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        Component* comp = c.get();
        if (dynamic_cast<ShadowCaster*>(comp)) {
            if (!underCanvas && !insideCaster) fighter = true;
            continue;
        }
        if (auto* up = dynamic_cast<UIParticle*>(comp)) {
            for (const auto& ref : up->particles)
                if (const ParticleSystem* ps = ref.Get()) uiParticles_.push_back(ps);
            continue;
        }
        if (underCanvas) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(comp))
            meshList_.push_back(mr);
        else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(comp))
            skinnedList_.push_back(sr);
        else if (auto* ps = dynamic_cast<ParticleSystem*>(comp))
            particleList_.push_back(ps);
        else if (auto* light = dynamic_cast<Light*>(comp)) {
            if (light->type == LightType::Ambient)
                ambient_ += Rgb(light->color, light->intensity);
            else {
                lightDir_ = light->Direction();
                lightColor_ = Rgb(light->color, light->intensity);
            }
        }
    }
    // Shadow casters: the objects marked so (the fighters), and whatever the animators move as
    // one piece (the bag): the outermost animated object, so a fighter's animated body adds no
    // second blob.
    if (!underCanvas && !insideCaster && obj.GetComponent<Animator>() != nullptr) fighter = true;
    if (fighter) fighters_.push_back(&obj);
    for (const auto& child : obj.Children()) Collect(*child, underCanvas, insideCaster || fighter);
}

const SceneRenderer::Picture& SceneRenderer::PictureOf(const std::string& texture) {
    auto it = pictures_.find(texture);
    if (it != pictures_.end()) return it->second;
    Picture pic;
    std::string lower = texture;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("plank") != std::string::npos || lower.find("wood") != std::string::npos) {
        pic.kind = Picture::Kind::Planks;
    } else if (lower.rfind("poster", 0) == 0) {
        // "poster_fight_night" reads "FIGHT NIGHT"; its motif is the one the game registered.
        pic.kind = Picture::Kind::Poster;
        std::string words = lower.size() > 7 ? lower.substr(7) : std::string();
        for (char& c : words) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        pic.title = words;
        if (const std::vector<PictureShape>* motif = SurfaceArt::PosterMotif(texture)) pic.motif = *motif;
    }
    return pictures_.emplace(texture, std::move(pic)).first->second;
}

bool SceneRenderer::Plain(const Material& m) {
    return m.texture.empty() || PictureOf(m.texture).kind == Picture::Kind::None;
}

void SceneRenderer::SetMaterial(const Material& m, float highlights) {
    // A mesh drawn on its own (a skinned body, a see-through mesh) shows its plain colour.
    glVertexAttrib4f(kMeshColor, m.color.r, m.color.g, m.color.b, m.color.a);
    glVertexAttrib4f(kMeshEmissiveGloss, m.emissiveColor.r, m.emissiveColor.g, m.emissiveColor.b, Gloss(m));
    glVertexAttrib1f(kMeshHighlights, highlights);
}

void SceneRenderer::DrawMesh(const MeshRenderer& r) {
    GpuMesh* g = Upload(r.mesh);
    if (!g) return;
    const Matrix4 model = r.transform()->LocalToWorldMatrix();
    UseProgram(meshProgram_);
    SetMaterial(r.GetMaterial(), Highlights(*r.mesh, model));
    meshProgram_.Set("uSkinned", 0);
    meshProgram_.Set("uModel", model);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(meshProgram_.Location("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void SceneRenderer::DrawSkinned(const SkinnedMeshRenderer& r) {
    GpuMesh* g = Upload(r.sharedMesh);
    if (!g) return;
    // Slot 0 is the renderer's own transform (unbound vertices); slot i + 1 is bone i.
    boneMatrices_[0] = r.SkinMatrix(-1);
    const int bones = std::min<int>(static_cast<int>(r.bones.size()), kMaxBones - 1);
    for (int i = 0; i < bones; ++i) boneMatrices_[static_cast<size_t>(i) + 1] = r.SkinMatrix(i);
    UseProgram(meshProgram_);
    SetMaterial(r.GetMaterial(), 1.0f);
    meshProgram_.Set("uSkinned", 1);
    glUniformMatrix4fv(meshProgram_.Location("uBones"), bones + 1, GL_FALSE, glm::value_ptr(boneMatrices_[0]));
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

float SceneRenderer::GroundBelow(Vector3 at, const std::vector<MeshRenderer*>& casterMeshes) const {
    // The highest top of an opaque mesh under `at` that is not above it: the floor, or the mat
    // lying on it, so the blob is seen rather than buried under the mat (feet may sink into
    // a mat a little, hence the allowance above `at`).
    float ground = -1e9f;
    for (const MeshRenderer* m : meshList_) {
        if (!m->mesh || std::find(casterMeshes.begin(), casterMeshes.end(), m) != casterMeshes.end()) continue;
        Vector3 lo(1e9f), hi(-1e9f);
        GrowBounds(*m->mesh, m->transform()->LocalToWorldMatrix(), lo, hi);
        if (at.x < lo.x || at.x > hi.x || at.z < lo.z || at.z > hi.z) continue;
        if (hi.y > at.y + 0.3f || hi.y <= ground) continue;
        ground = hi.y;
    }
    return ground;
}

void SceneRenderer::GatherBlobs() {
    blobs_.clear();
    for (SceneObject* f : fighters_) {
        Vector3 lo(1e9f), hi(-1e9f);
        casterMeshes_ = f->GetComponentsInChildren<MeshRenderer>();
        for (const MeshRenderer* m : casterMeshes_)
            if (m->mesh) GrowBounds(*m->mesh, m->transform()->LocalToWorldMatrix(), lo, hi);
        for (const SkinnedMeshRenderer* s : f->GetComponentsInChildren<SkinnedMeshRenderer>())
            if (s->sharedMesh) GrowBounds(*s->sharedMesh, s->SkinMatrix(-1), lo, hi);
        const Vector3 p = f->transform()->Position();
        if (lo.x > hi.x) {
            blobs_.push_back({p + Vector3(0, 0.02f, 0), 0.6f, 1.0f});
            continue;
        }
        // A standing caster's shadow stays under his feet (his origin) while his arms reach out.
        const ShadowCaster* caster = f->GetComponent<ShadowCaster>();
        const bool standing = caster && caster->IsActiveAndEnabled() && caster->standing;
        Vector3 centre{standing ? p.x : (lo.x + hi.x) * 0.5f, std::min(lo.y, p.y),
                       standing ? p.z : (lo.z + hi.z) * 0.5f};
        const float ground = GroundBelow(centre, casterMeshes_);
        // Hanging things cast a fainter, wider blob the higher they are.
        const float lift = ground > -1e8f ? std::max(0.0f, centre.y - ground) : 0.0f;
        if (ground > -1e8f) centre.y = ground;
        const float strength = std::clamp(1.0f - lift / 8.0f, 0.35f, 1.0f);
        const float span = standing ? std::min(hi.x - lo.x, hi.z - lo.z) * 1.3f : std::max(hi.x - lo.x, hi.z - lo.z);
        const float radius = std::clamp(0.5f * span, 0.3f, 3.0f) * (1.0f + lift * 0.08f);
        blobs_.push_back({centre + Vector3(0, 0.015f, 0), radius, strength});
    }
}

void SceneRenderer::DrawBlobs(const Matrix4& viewProj) {
    if (blobs_.empty()) return;
    UseProgram(blobProgram_);
    blobProgram_.Set("uViewProj", viewProj);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    glBindVertexArray(quadVao_);
    for (const Blob& b : blobs_) {
        blobProgram_.Set("uCentre", b.centre);
        blobProgram_.Set("uRadius", b.radius);
        blobProgram_.Set("uStrength", b.strength);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::GatherParticles(const Matrix4& view) {
    particleVerts_.clear();
    // The camera's right and up in world space: rows of the view's rotation.
    const Vector3 right(view[0][0], view[1][0], view[2][0]);
    const Vector3 up(view[0][1], view[1][1], view[2][1]);
    for (const ParticleSystem* ps : particleList_) {
        if (std::find(uiParticles_.begin(), uiParticles_.end(), ps) != uiParticles_.end()) continue;
        if (ps->Particles().empty()) continue;
        const Matrix4 toWorld = ps->SimulationToWorld();
        for (const Particle& p : ps->Particles()) {
            const Vector3 c = Vector3(toWorld * Vector4(p.position, 1));
            const float h = std::max(0.001f, p.size * 0.5f);
            const Vector3 rx = right * h, uy = up * h;
            auto v = [&](Vector3 pos, float cx, float cy) {
                particleVerts_.push_back({pos.x, pos.y, pos.z, cx, cy, p.color.r, p.color.g, p.color.b, p.color.a});
            };
            v(c - rx - uy, -1, -1);
            v(c + rx - uy, 1, -1);
            v(c + rx + uy, 1, 1);
            v(c - rx - uy, -1, -1);
            v(c + rx + uy, 1, 1);
            v(c - rx + uy, -1, 1);
        }
    }
    if (particleVerts_.empty() || !particleProgram_.Ok()) return;
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    if (StreamToBuffer(GL_ARRAY_BUFFER, particleVerts_, particleCapacity_, 6 * 512)) ++bufferAllocations_;
}

void SceneRenderer::DrawParticles(const Matrix4& viewProj) {
    if (particleVerts_.empty() || !particleProgram_.Ok()) return;
    glBindVertexArray(particleVao_);
    UseProgram(particleProgram_);
    particleProgram_.Set("uViewProj", viewProj);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVerts_.size()));
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawPass(const Pass& pass, const Matrix4& viewProj) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // The fighters first (nearest, and each its own draw for its bones); then the posters,
    // which hang in front of the walls; then every plain mesh in one draw, nearest first
    // within it; then the planked surfaces, which lie under everything else. All with the
    // one mesh program.
    for (const Transparent& o : opaque_)
        if (o.skinned) DrawSkinned(*o.skinned);
    UseProgram(meshProgram_);
    SetIdentityModel(meshProgram_);
    DrawPictureRange(posterRange_, pass.rect);
    DrawMerged(pass);
    DrawPictureRange(floorRange_, pass.rect);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawTitles();
    DrawBlobs(viewProj);
    glEnable(GL_CULL_FACE);
    for (const Transparent& t : transparent_) {
        if (t.mesh)
            DrawMesh(*t.mesh);
        else
            DrawSkinned(*t.skinned);
    }
    DrawParticles(viewProj);
}

void SceneRenderer::Draw(int width, int height, const std::vector<PixelRect>& open) {
    ++frame_;
    drawCalls_ = 0;
    programSwitches_ = 0;
    inUse_ = nullptr;
    meshList_.clear();
    skinnedList_.clear();
    particleList_.clear();
    uiParticles_.clear();
    fighters_.clear();
    transparent_.clear();
    lightDir_ = glm::normalize(Vector3(0.35f, -1.0f, 0.55f));
    lightColor_ = {0.9f, 0.88f, 0.82f};
    ambient_ = {0, 0, 0};

    Camera* camera = Engine::HasCurrent() ? Camera::Main() : nullptr;
    const Color bg = camera ? camera->backgroundColor : Color::Hex(0x6FC3FF);
    fogColor_ = Rgb(bg);
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    targetW_ = std::max(width, 1);
    targetH_ = std::max(height, 1);
    passes_.clear();
    for (const PixelRect& r : open)
        if (const PixelRect in = Intersection(r, {0, 0, width, height}); !in.Empty()) passes_.push_back({in});
    if (!camera || !Ok() || passes_.empty()) return;

    Engine& engine = Engine::Current();
    for (const auto& root : engine.ActiveScene().Roots()) Collect(*root, false, false);
    for (const auto& root : engine.PersistentScene().Roots()) Collect(*root, false, false);
    // No ambient light in the scene: a bright sky-like fill so nothing goes black.
    if (ambient_ == Vector3(0)) ambient_ = {0.5f, 0.5f, 0.56f};
    if (glm::length(lightDir_) < 1e-4f) lightDir_ = {0, -1, 0};

    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const Matrix4 view = camera->ViewMatrix();
    const Matrix4 viewProj = camera->ProjectionMatrix(aspect) * view;
    eye_ = camera->transform()->Position();
    // The view is left-handed: what lies in front of the camera has positive view z, and the
    // view's third row is the direction that depth grows along.
    const Vector3 forward(view[0][2], view[1][2], view[2][2]);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The camera's left-handed view shows front faces clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    viewProj_ = viewProj;
    viewDir_ = forward;
    const float fogStart = camera->farClipPlane * 0.25f, fogEnd = camera->farClipPlane * 0.9f;
    fogRange_ = Vector2(fogStart, 1.0f / std::max(fogEnd - fogStart, 1e-3f));
    UseProgram(meshProgram_);
    SetFrameUniforms(meshProgram_);
    // Opaque meshes nearest first, so the depth test rejects hidden fragments of the walls and
    // the floor before their shading is paid for (the software renderer shades every pixel).
    opaque_.clear();
    for (const MeshRenderer* m : meshList_) {
        if (m->GetMaterial().color.a < 0.999f) {
            transparent_.push_back({glm::length(m->transform()->Position() - eye_), m, nullptr});
            continue;
        }
        float depth = 0;
        PixelRect screen;
        if (m->mesh) {
            Vector3 lo(1e9f), hi(-1e9f);
            GrowBounds(*m->mesh, m->transform()->LocalToWorldMatrix(), lo, hi);
            depth = glm::length((lo + hi) * 0.5f - eye_);
            screen = ScreenRectOf(lo, hi);
        }
        opaque_.push_back({depth, m, nullptr, screen});
    }
    // The fighters' skinned bodies stand in front of the room: sorted in with the rest.
    for (const SkinnedMeshRenderer* s : skinnedList_) {
        const float depth = glm::length(s->transform()->Position() - eye_);
        if (s->GetMaterial().color.a < 0.999f)
            transparent_.push_back({depth, nullptr, s});
        else
            opaque_.push_back({depth, nullptr, s});
    }
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Transparent& a, const Transparent& b) { return a.depth < b.depth; });
    UpdateMerged();
    mergedParts_.clear();
    pictured_.clear();
    for (const Transparent& o : opaque_) {
        if (!o.mesh || !o.mesh->mesh) continue;
        if (!Plain(o.mesh->GetMaterial())) {
            pictured_.push_back(o.mesh);
            continue;
        }
        // Nearest first, each where it lands.
        const auto range = mergedRanges_.find(o.mesh);
        if (range != mergedRanges_.end() && !o.screen.Empty())
            mergedParts_.push_back({range->second.first, range->second.second, o.screen});
    }
    UpdatePictures();
    for (IndexRange* range : {&posterRange_, &floorRange_})
        for (PictureChunk& c : range->chunks) c.screen = ScreenRectOf(c.lo, c.hi);
    StreamMerged();
    GatherBlobs();
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    GatherParticles(view);

    // The open parts of the target one by one, each under its scissor: they do not overlap, so
    // nothing blends twice.
    const bool whole = passes_.size() == 1 && passes_[0].rect == PixelRect{0, 0, width, height};
    if (whole)
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    for (const Pass& pass : passes_) {
        const PixelRect& r = pass.rect;
        if (!whole) glScissor(r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
        DrawPass(pass, viewProj);
    }

    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    ReleaseUnused();
}

}  // namespace rf
