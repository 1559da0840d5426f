// SceneRenderer: the 3D pass. Draws what the main camera sees: flat-shaded meshes with their
// materials at their objects' world transforms (so animators that move child transforms are
// seen), skinned meshes on their bones, soft blob shadows under the fighters and particles as
// camera-facing quads, lit by the scene's directional and ambient lights. A material's
// texture name can ask for a picture (wooden planks, a poster), laid over the mesh as
// coloured geometry. GPU buffers are made once per mesh and dropped when the mesh is gone.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/gl_api.h"
#include "app/render/gl_program.h"
#include "app/render/pixel_rect.h"
#include "app/render/surface_pictures.h"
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

    bool Ok() const { return meshProgram_.Ok() && labelProgram_.Ok() && blobProgram_.Ok(); }
    /// Clears to the camera's background and draws the scene into the bound framebuffer, its
    /// meshes only inside the `open` rects of the target (opaque UI hides the rest: the software
    /// renderer would rasterise it all the same); with none it only clears.
    void Draw(int width, int height, const std::vector<PixelRect>& open);
    void Draw(int width, int height) { Draw(width, height, {PixelRect{0, 0, width, height}}); }

    /// Where poster titles come from (the UI's text cache); without one posters show no title.
    void SetTextCache(TextCache* texts) { texts_ = texts; }

    std::size_t CachedMeshCount() const { return meshes_.size(); }
    uint64_t MeshUploads() const { return uploads_; }
    /// Buffers made or grown for the meshes drawn together: constant in a steady state.
    uint64_t BufferAllocations() const { return bufferAllocations_; }
    int DrawCallsLastFrame() const { return drawCalls_; }
    /// Times a program was put in use during the last frame.
    int ProgramSwitchesLastFrame() const { return programSwitches_; }
    /// Times the pictured surfaces' geometry was built: constant while they stay in place.
    uint64_t PictureBuilds() const { return pictureBuilds_; }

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
    /// What a material's texture name asks for: a picture laid over the mesh, and a title.
    struct Picture {
        enum class Kind { None, Planks, Poster } kind = Kind::None;
        std::vector<PictureShape> motif;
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
    struct LabelVertex {
        float x, y, z;
        float nx, ny, nz;
        float r, g, b, a;
        float u, v;
    };
    struct Transparent {
        float depth;
        const MeshRenderer* mesh;
        const SkinnedMeshRenderer* skinned;
        PixelRect screen{};  // where a mesh's bounds land on the target
    };
    /// What a pictured surface's geometry was built from: it is built again when any changes.
    struct PictureKey {
        const MeshRenderer* renderer = nullptr;
        std::shared_ptr<const Mesh> mesh;
        Matrix4 model{1.0f};
        Vector4 color{0};
        Vector4 emissiveGloss{0};
        std::string texture;
        GLuint label = 0;
        int labelWidth = 0, labelHeight = 0;
        std::vector<HiddenArea> hidden;  // a floor's: the footprints of boxes standing on it
        bool operator==(const PictureKey&) const = default;
    };
    /// A part of the pictured geometry drawn in one call: its index range.
    struct PictureChunk {
        std::size_t first = 0, count = 0;
        Vector3 lo{1e9f}, hi{-1e9f};  // world bounds
        PixelRect screen;             // where they land this frame
    };
    struct IndexRange {
        std::size_t first = 0, count = 0;
        std::vector<PictureChunk> chunks;
    };
    /// One mesh's triangles in the merged index list, and where it lands on the target.
    struct MergedPart {
        std::size_t first = 0, count = 0;
        PixelRect screen;
    };
    /// An open rect of the target and the merged triangles that reach into it.
    struct Pass {
        PixelRect rect;
        std::size_t mergedFirst = 0, mergedCount = 0;
    };

    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    void Collect(SceneObject& obj, bool underCanvas, bool insideCaster);
    void DrawMesh(const MeshRenderer& r);
    // Plain opaque meshes (no picture) are drawn together: transformed into world space on the
    // CPU, their materials in the vertices, one draw for all of them.
    bool Plain(const Material& m);
    /// What a plain mesh's merged vertices were made from.
    struct MergedSource {
        const MeshRenderer* renderer = nullptr;
        std::shared_ptr<const Mesh> mesh;
        Matrix4 model{1.0f};
        Color color;
        Color emissive;
        float gloss = 0;
        bool operator==(const MergedSource&) const = default;
    };
    /// A plain mesh's vertices in mergedVerts_.
    struct Block {
        std::size_t first = 0, count = 0;
    };
    void UpdateMerged();
    void AppendMerged(const MergedSource& src);
    void WriteMerged(const MergedSource& src, MergedVertex* out) const;
    // The merged vertices and each pass's index list; a mesh enters the passes it reaches into.
    void StreamMerged();
    void DrawMerged(const Pass& pass);
    // Everything gathered for the frame, drawn into the pass's rect under the scissor.
    void DrawPass(const Pass& pass, const Matrix4& viewProj);
    // Where a world box lands on the target (the whole target when part of it is behind the eye).
    PixelRect ScreenRectOf(const Vector3& lo, const Vector3& hi) const;
    // The pictured opaque meshes: their geometry is built once and kept in its own buffers.
    void UpdatePictures();
    void AppendFlat(const FlatMesh& flat, const MeshRenderer& r, std::vector<MergedVertex>& verts,
                    std::vector<uint32_t>& indices);
    void DrawPictureRange(const IndexRange& range, const PixelRect& rect);
    void DrawTitles();
    void UseProgram(GlProgram& program);
    // The frame's camera, light and fog on a mesh program in use.
    void SetFrameUniforms(GlProgram& program);
    void SetIdentityModel(GlProgram& program);
    void DrawSkinned(const SkinnedMeshRenderer& r);
    // Sets the material as the mesh program's constant vertex attributes.
    void SetMaterial(const Material& m, float highlights);
    const Picture& PictureOf(const std::string& texture);
    float GroundBelow(Vector3 at, const std::vector<MeshRenderer*>& casterMeshes) const;
    void GatherBlobs();
    void DrawBlobs(const Matrix4& viewProj);
    void GatherParticles(const Matrix4& view);
    void DrawParticles(const Matrix4& viewProj);
    void ReleaseUnused();

    // Every mesh, merged or not, pictured or plain, skinned or not, is drawn by one program;
    // the label program is the same with a texture's coverage for poster titles.
    GlProgram meshProgram_;
    GlProgram labelProgram_;
    const GlProgram* inUse_ = nullptr;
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
    GLuint pictureVao_ = 0;
    GLuint pictureVbo_ = 0;
    GLuint pictureIbo_ = 0;
    GLuint labelVao_ = 0;
    GLuint labelVbo_ = 0;
    IndexRange posterRange_, floorRange_;
    std::vector<GLuint> titleTextures_;  // one per title quad in the label buffer
    std::vector<PictureKey> pictureKeys_;
    std::vector<PictureKey> pictureKeysNow_;
    std::vector<const MeshRenderer*> pictured_;
    uint64_t pictureBuilds_ = 0;
    int programSwitches_ = 0;
    uint64_t bufferAllocations_ = 0;
    std::vector<MergedVertex> mergedVerts_;
    std::vector<uint32_t> mergedIndices_;
    std::vector<MergedSource> mergedBuilt_, mergedNow_;
    // Each plain mesh's triangles in mergedIndices_: first index and count.
    std::unordered_map<const MeshRenderer*, std::pair<std::size_t, std::size_t>> mergedRanges_;
    std::vector<Block> mergedBlocks_;  // by mergedBuilt_'s order
    std::vector<Block> dirtyBlocks_;   // made again since the last upload
    bool mergedVertsStale_ = true;     // the vertex buffer does not hold mergedVerts_ yet
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, Picture> pictures_;
    TextCache* texts_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t uploads_ = 0;
    int drawCalls_ = 0;
    std::vector<Pass> passes_;  // the frame's open rects, inside the target
    std::vector<MergedPart> mergedParts_;
    std::vector<uint32_t> passIndices_;
    int targetW_ = 1, targetH_ = 1;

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
    Vector2 fogRange_{0, 0};
    Vector3 viewDir_{0, 0, 1};
    Matrix4 viewProj_{1.0f};
};

}  // namespace rf
