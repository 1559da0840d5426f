// The pictures laid over flat surfaces as geometry: a planked surface is covered once
// everywhere (no gap the clear colour shows through, no plank drawn twice), its joints are
// dark, every triangle faces the way its surface does (the 3D pass culls the others), and a
// poster's layers stack with its frame and title band on top.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/render/surface_pictures.h"
#include "engine/gfx/mesh.h"
#include "game/scenes/gym_models.h"

namespace rf {
namespace {

const Vector4 kWood(0.78f, 0.64f, 0.48f, 1.0f);

struct Hit {
    int count = 0;
    float top = -1e30f;  // the highest covering triangle's distance along `up`
    Vector4 color{0};    // that triangle's colour at the point
};

// The triangles of `m` over `p` seen along `up` (p's own component along `up` is ignored).
Hit Cover(const FlatMesh& m, Vector3 p, Vector3 up) {
    // Two axes across `up`.
    const Vector3 a = glm::normalize(glm::cross(up, std::abs(up.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)));
    const Vector3 b = glm::cross(up, a);
    auto flat = [&](Vector3 v) { return Vector2(glm::dot(v, a), glm::dot(v, b)); };
    const Vector2 q = flat(p);
    Hit hit;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const FlatVertex& v0 = m.vertices[m.indices[t]];
        const FlatVertex& v1 = m.vertices[m.indices[t + 1]];
        const FlatVertex& v2 = m.vertices[m.indices[t + 2]];
        if (glm::dot(v0.normal, up) < 0.5f) continue;
        const Vector2 p0 = flat(v0.position), p1 = flat(v1.position), p2 = flat(v2.position);
        const float d = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        if (std::abs(d) < 1e-12f) continue;
        const float w1 = ((q.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (q.y - p0.y)) / d;
        const float w2 = ((p1.x - p0.x) * (q.y - p0.y) - (q.x - p0.x) * (p1.y - p0.y)) / d;
        const float w0 = 1 - w1 - w2;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float height = glm::dot(v0.position * w0 + v1.position * w1 + v2.position * w2, up);
        ++hit.count;
        if (height > hit.top) {
            hit.top = height;
            hit.color = v0.color * w0 + v1.color * w1 + v2.color * w2;
        }
    }
    return hit;
}

// Every triangle winds counter-clockwise around its vertices' normal.
int WronglyWound(const FlatMesh& m) {
    int wrong = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const FlatVertex& v0 = m.vertices[m.indices[t]];
        const Vector3 n = glm::cross(m.vertices[m.indices[t + 1]].position - v0.position,
                                     m.vertices[m.indices[t + 2]].position - v0.position);
        if (glm::dot(n, v0.normal) <= 0) ++wrong;
    }
    return wrong;
}

struct PlankCase {
    const char* name;
    Mesh mesh;
    Matrix4 model;
    Vector2 half;  // the planked top's half size in the mesh's own x and z
    float top;     // its local height
};

std::vector<PlankCase> PlankCases() {
    const Matrix4 moved = glm::translate(Matrix4(1.0f), Vector3(-6.0f, 0, 1.0f));
    return {
        {"floor along the axes", BuildPlane(28, 30), moved, {14, 15}, 0},
        {"floor turned about y",
         BuildPlane(10, 7),
         glm::rotate(glm::translate(Matrix4(1.0f), Vector3(2, 0.5f, -3)), glm::radians(30.0f), Vector3(0, 1, 0)),
         {5, 3.5f},
         0},
        {"box: its top planked, its sides plain", BuildBox({4, 0.2f, 6}), moved, {2, 3}, 0.1f},
    };
}

TEST(SurfacePicturesTest, APlankedTopIsCoveredOnceEverywhereWithDarkJointsBetweenRows) {
    for (const PlankCase& c : PlankCases()) {
        SCOPED_TRACE(c.name);
        FlatMesh m;
        BuildPlankedMesh(c.mesh, c.model, kWood, m);
        EXPECT_EQ(WronglyWound(m), 0);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        int gaps = 0, doubled = 0;
        for (int i = 0; i < 1500; ++i) {
            // Inside the top, off its very edge; then just outside it.
            const Vector3 local(u(rng) * c.half.x * 0.999f, c.top, u(rng) * c.half.y * 0.999f);
            const Vector3 world = Vector3(c.model * Vector4(local, 1));
            // Base planks alone: lifted joints are counted apart below.
            const Hit hit = Cover(m, world, {0, 1, 0});
            const float frac = world.z / kPlankWidth - std::floor(world.z / kPlankWidth);
            const bool onJoint = std::min(frac, 1 - frac) * kPlankWidth < 0.03f;
            if (hit.count == 0) ++gaps;
            if (hit.count > (onJoint ? 2 : 1)) ++doubled;
            EXPECT_LE(hit.color.r, kWood.r * 1.09f);
            const Vector3 outside = Vector3(c.model * Vector4(c.half.x * 1.01f, c.top, local.z, 1));
            EXPECT_EQ(Cover(m, outside, {0, 1, 0}).count, 0);
        }
        EXPECT_EQ(gaps, 0);
        EXPECT_EQ(doubled, 0);
        // Across a joint between two rows the wood is dark; in the middle of a row it is not.
        const Vector3 centre = Vector3(c.model * Vector4(0, c.top, 0, 1));
        const float joint = std::round(centre.z / kPlankWidth) * kPlankWidth;
        const Hit seam = Cover(m, {centre.x, 0, joint + 0.001f}, {0, 1, 0});
        const Hit plank = Cover(m, {centre.x, 0, joint + kPlankWidth * 0.5f}, {0, 1, 0});
        EXPECT_LT(seam.color.r, kWood.r * 0.7f);
        EXPECT_GT(plank.color.r, kWood.r * 0.7f);
    }
}

// Under a box standing on the floor the rows and joints wholly inside its footprint are left out;
// everywhere else the floor is covered exactly as without it, in the same colours.
TEST(SurfacePicturesTest, RowsUnderAHiddenAreaAreLeftOutAndTheRestIsAsBefore) {
    const Mesh floor = BuildPlane(28, 30);
    FlatMesh whole, holed;
    BuildPlankedMesh(floor, Matrix4(1.0f), kWood, whole);
    const HiddenArea mat{-4.1f, -3.3f, 4.9f, 3.7f, 0.0f};
    BuildPlankedMesh(floor, Matrix4(1.0f), kWood, holed, {mat, {-6, -6, 6, 6, 2.0f}});  // the second stands higher
    EXPECT_LT(holed.indices.size(), whole.indices.size());
    EXPECT_EQ(WronglyWound(holed), 0);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-13.9f, 13.9f), z(-14.9f, 14.9f);
    int inside = 0, left = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vector3 p(x(rng), 0, z(rng));
        const Hit before = Cover(whole, p, {0, 1, 0}), after = Cover(holed, p, {0, 1, 0});
        const bool under = p.x > mat.x0 && p.x < mat.x1 && p.z > mat.z0 && p.z < mat.z1;
        if (under) {
            ++inside;
            if (after.count == 0) ++left;
            EXPECT_LE(after.count, before.count);
            continue;
        }
        ASSERT_EQ(after.count, before.count) << p.x << ", " << p.z;
        EXPECT_LT(glm::length(after.color - before.color), 1e-4f) << p.x << ", " << p.z;
    }
    // The footprint's rows wholly inside it (all but its first and last) draw nothing there.
    EXPECT_GT(left, inside / 2);
}

TEST(SurfacePicturesTest, APlankedBoxKeepsItsSidesInItsOwnColour) {
    FlatMesh m;
    BuildPlankedMesh(BuildBox({4, 0.2f, 6}), Matrix4(1.0f), kWood, m);
    int sides = 0;
    for (const FlatVertex& v : m.vertices) {
        if (v.normal.y > 0.5f) continue;
        ++sides;
        EXPECT_EQ(v.color, kWood);
    }
    EXPECT_EQ(sides, 5 * 6);  // five plain faces of two triangles, three vertices each
}

struct PosterProbe {
    Vector2 at;  // -1..1 over the poster's face, x and y
    Vector3 rgb;
    const char* what;
};

struct PosterCase {
    const char* texture;  // a poster of the gym, with the motif the game registered for it
    std::vector<PosterProbe> probes;
};

TEST(SurfacePicturesTest, PostersStackTheirMotifBandAndFrameAndLeaveRoomForTheTitle) {
    const Vector3 ink(0.13f, 0.12f, 0.18f);
    const Vector4 paper(0.15f, 0.78f, 0.85f, 1.0f);
    const Vector3 pale = glm::mix(Vector3(paper), Vector3(1), 0.15f);
    // The frame's edge and the band hold for every motif; the motif shows in its middle.
    const std::vector<PosterProbe> common{{{0.98f, 0.3f}, ink, "frame, right"},
                                          {{-0.2f, 0.98f}, ink, "frame, top"},
                                          {{0.8f, -0.83f}, ink, "band beside the title"}};
    const std::vector<PosterCase> cases{
        {"poster_champion",
         {{{0.0f, 0.12f}, Vector3(1.0f, 0.75f, 0.1f), "the star's gold"}, {{-0.7f, 0.85f}, pale, "paper"}}},
        {"poster_fight_night",
         {{{-0.3f, 0.12f}, Vector3(0.9f, 0.16f, 0.16f), "the red glove"}, {{-0.7f, 0.85f}, pale, "paper"}}},
        {"poster_train_hard",
         {{{0.0f, 0.12f}, Vector3(1.0f, 0.92f, 0.3f), "the bolt"},
          {{-0.6f, 0.85f}, Vector3(paper) * 0.82f, "a stripe"},
          {{-0.75f, 0.85f}, pale, "paper between stripes"}}},
    };
    const Vector3 half(1.2f, 1.6f, 0.025f), at(-7.5f, 5.0f, 15.8f);
    const Matrix4 model = glm::translate(Matrix4(1.0f), at);
    RegisterPosterMotifs();
    for (const PosterCase& c : cases) {
        SCOPED_TRACE(c.texture);
        const std::vector<PictureShape>* motif = SurfaceArt::PosterMotif(c.texture);
        ASSERT_NE(motif, nullptr);
        FlatMesh m;
        TitleQuad title;
        ASSERT_TRUE(BuildPosterMesh(BuildBox(half * 2.0f), model, paper, *motif, 5.0f, m, title));
        EXPECT_EQ(WronglyWound(m), 0);
        std::vector<PosterProbe> probes = common;
        probes.insert(probes.end(), c.probes.begin(), c.probes.end());
        for (const PosterProbe& p : probes) {
            const Hit hit = Cover(m, at + Vector3(p.at.x * half.x, p.at.y * half.y, 0), {0, 0, -1});
            EXPECT_GT(hit.count, 0) << p.what;
            EXPECT_LT(glm::length(Vector3(hit.color) - p.rgb), 0.02f) << p.what;
        }
        // The title lies inside the band, in front of it, facing the room.
        for (const Vector3& corner : title.corners) {
            EXPECT_GT(corner.y, at.y - 0.95f * half.y);
            EXPECT_LT(corner.y, at.y - 0.72f * half.y);
            EXPECT_LT(std::abs(corner.x - at.x), half.x);
            EXPECT_LT(corner.z, at.z - half.z);
        }
        EXPECT_LT(title.normal.z, -0.99f);
        // Without a title texture there is no quad for it; the poster is still drawn.
        FlatMesh bare;
        EXPECT_FALSE(BuildPosterMesh(BuildBox(half * 2.0f), model, paper, *motif, 0.0f, bare, title));
        EXPECT_EQ(bare.indices.size(), m.indices.size());
    }
}

}  // namespace
}  // namespace rf
