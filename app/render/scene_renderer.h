// SceneRenderer: the 3D pass. Draws what the main camera sees: flat-shaded meshes with their
// materials at their objects' world transforms (so animators that move child transforms are
// seen), skinned meshes on their bones, soft blob shadows under the fighters and particles as
// camera-facing quads, lit by the scene's directional and ambient lights. GPU buffers are
// made once per mesh and dropped when the mesh is gone.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/gl_api.h"
#include "app/render/gl_program.h"
#include "engine/core/types.h"

namespace rf {

struct Mesh;
class Camera;
class SceneObject;
class MeshRenderer;
class SkinnedMeshRenderer;
class ParticleSystem;
struct Material;
class TextCache;

class SceneRenderer {
public:
    static constexpr int kMaxBones = 64;

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Ok() const {
        return meshPrograms_[0].Ok() && meshPrograms_[1].Ok() && meshPrograms_[2].Ok() && meshPrograms_[3].Ok() &&
               blobProgram_.Ok();
    }
    /// Clears to the camera's background and draws the scene into the bound framebuffer;
    /// `hidden` (the UI covers it all) only clears.
    void Draw(int width, int height, bool hidden = false);
    /// Keeps the next Draw's meshes to the target's rows [top, bottom) counted from the top
    /// (opaque UI bands hide the rest); the whole target is still cleared.
    void LimitNextDrawToRows(int top, int bottom) {
        rowsTop_ = top;
        rowsBottom_ = bottom;
    }

    /// Where poster titles come from (the UI's text cache); without one posters show no title.
    void SetTextCache(TextCache* texts) { texts_ = texts; }

    std::size_t CachedMeshCount() const { return meshes_.size(); }
    uint64_t MeshUploads() const { return uploads_; }
    /// Buffers made or grown for the meshes drawn together: constant in a steady state.
    uint64_t BufferAllocations() const { return bufferAllocations_; }
    int DrawCallsLastFrame() const { return drawCalls_; }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei indexCount = 0;
        uint64_t lastUsed = 0;
    };
    struct Blob {
        Vector3 centre;
        float radius;
        float strength;  // 1 on the ground, fainter for things hanging above it
    };
    /// What a material's texture name asks for: a pattern in the mesh shader and a title.
    struct Picture {
        int pattern = 0;
        std::string title;
    };
    struct ParticleVertex {
        float x, y, z;
        float cx, cy;
        float r, g, b, a;
    };
    struct MergedVertex {
        float x, y, z;
        float nx, ny, nz;
        float r, g, b, a;
        float er, eg, eb, gloss;
        float highlights;
    };
    struct Transparent {
        float depth;
        const MeshRenderer* mesh;
        const SkinnedMeshRenderer* skinned;
    };

    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    void Collect(SceneObject& obj, bool underCanvas, bool insideCaster);
    void DrawMesh(const MeshRenderer& r);
    // Plain opaque meshes (no picture) are drawn together: transformed into world space on the
    // CPU, their materials in the vertices, one draw for all of them.
    bool Plain(const Material& m);
    void AppendMerged(const MeshRenderer& r);
    void DrawMerged();
    void DrawSkinned(const SkinnedMeshRenderer& r);
    // Picks the mesh program for the material's picture, then sets the material on it.
    void SetMaterial(const Material& m, const Mesh& mesh);
    const Picture& PictureOf(const std::string& texture);
    float GroundBelow(Vector3 at, const std::vector<MeshRenderer*>& casterMeshes) const;
    void DrawBlobs(const Matrix4& viewProj);
    void DrawParticles(const Matrix4& view, const Matrix4& viewProj);
    void ReleaseUnused();

    // One mesh program per kind of picture (none, planks, poster): the software renderer runs
    // both sides of a branch, so a plain wall must not pay for the poster's maths. The fourth
    // draws the merged plain meshes.
    GlProgram meshPrograms_[4];
    GlProgram* mesh_ = &meshPrograms_[0];
    GlProgram blobProgram_;
    GlProgram particleProgram_;
    GLuint quadVao_ = 0;
    GLuint quadVbo_ = 0;
    GLuint particleVao_ = 0;
    GLuint particleVbo_ = 0;
    std::size_t particleCapacity_ = 0;
    GLuint mergedVao_ = 0;
    GLuint mergedVbo_ = 0;
    GLuint mergedIbo_ = 0;
    std::size_t mergedVertexCapacity_ = 0;
    std::size_t mergedIndexCapacity_ = 0;
    uint64_t bufferAllocations_ = 0;
    std::vector<MergedVertex> mergedVerts_;
    std::vector<uint32_t> mergedIndices_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, Picture> pictures_;
    TextCache* texts_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t uploads_ = 0;
    int drawCalls_ = 0;
    int rowsTop_ = 0;
    int rowsBottom_ = -1;  // none: every row

    // Gathered each frame (kept as members so their storage is reused).
    std::vector<const MeshRenderer*> meshList_;
    std::vector<const SkinnedMeshRenderer*> skinnedList_;
    std::vector<const ParticleSystem*> particleList_;
    std::vector<const ParticleSystem*> uiParticles_;
    std::vector<SceneObject*> fighters_;
    std::vector<Blob> blobs_;
    std::vector<MeshRenderer*> casterMeshes_;
    std::vector<ParticleVertex> particleVerts_;
    std::vector<Transparent> transparent_;
    std::vector<Transparent> opaque_;  // the same record: a depth and the mesh to draw
    std::vector<Matrix4> boneMatrices_;
    Vector3 lightDir_{0.3f, -1, 0.4f};
    Vector3 lightColor_{1, 1, 1};
    Vector3 ambient_{0.45f, 0.45f, 0.5f};
    Vector3 eye_{0, 0, 0};
    Vector3 fogColor_{0.6f, 0.8f, 1.0f};
};

}  // namespace rf
