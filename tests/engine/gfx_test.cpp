// Procedural meshes (consistent indices, unit outward normals, sizes), the mesh cache,
// skinned renderers across template copies, cameras and headless screen capture.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_library.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/screen_capture.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace rf {
namespace {

// Builds procedural meshes from a table and checks their triangles one by one, then covers the
// cache that shares them and the renderers and cameras that use them. A table row pairs a builder
// with the bounds it must produce. The scene tests run against a live engine, because destroying
// objects and handling capture requests depend on a frame being stepped.
struct MeshCase {
    const char* name;
    std::function<Mesh()> build;
    Vector3 size;  // expected extent of the bounds
    bool closed;   // a convex solid around the origin: every face points away from it
};

class GfxMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(GfxMeshTest, IndicesAreConsistentAndNormalsUnitAndOutward) {
    const Mesh m = GetParam().build();
    ASSERT_GT(m.TriangleCount(), 0);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    // Asserts rather than expects: the loop below subscripts positions and normals with these
    // indices, so a bad one has to end the test here.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                      c = m.positions[m.indices[t + 2]];
        const Vector3 n = m.normals[m.indices[t]];
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
        // Flat shading: the three corners share the face normal, which the winding agrees with.
        EXPECT_EQ(n, m.normals[m.indices[t + 1]]);
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise. Requiring more than zero also rejects triangles without area, whose
        // cross product is zero.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
        if (GetParam().closed) {
            // The centroid serves as the outward direction, which holds for a convex solid around
            // the origin. A flat sheet through the origin would give a dot product of zero, so
            // flat shapes are not marked closed.
            EXPECT_GT(glm::dot((a + b + c) / 3.0f, n), 0.0f) << "triangle " << t / 3;
        }
    }
    const Vector3 extent = m.BoundsMax() - m.BoundsMin();
    EXPECT_NEAR(extent.x, GetParam().size.x, 1e-3f);
    EXPECT_NEAR(extent.y, GetParam().size.y, 1e-3f);
    EXPECT_NEAR(extent.z, GetParam().size.z, 1e-3f);
}

// The expected sizes are full extents: a sphere of radius 0.5 measures 1, and a capsule of radius
// 0.5 and height 3 measures 3 with its caps included. PillPanel asks for a corner radius of 5, far
// more than half of its shorter side (1), and must still fill exactly 3 by 2.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GfxMeshTest,
    ::testing::Values(MeshCase{"Box",
                               [] {
                                   // Three different side lengths, so swapped axes would show up
                                   // in the extent check.
                                   return BuildBox({2, 1, 3});
                               },
                               {2, 1, 3},
                               true},
                      MeshCase{"Sphere", [] { return BuildSphere(0.5f, 8, 6); }, {1, 1, 1}, true},
                      MeshCase{"Cylinder", [] { return BuildCylinder(1, 2, 12); }, {2, 2, 2}, true},
                      MeshCase{"Capsule", [] { return BuildCapsule(0.5f, 3, 12, 3); }, {1, 3, 1}, true},
                      MeshCase{"Plane", [] { return BuildPlane(4, 2); }, {4, 0, 2}, false},
                      MeshCase{"Panel", [] { return BuildRoundedPanel(3, 2, 0.2f, 0.5f, 4); }, {3, 2, 0.2f}, true},
                      MeshCase{"FlatPanel", [] { return BuildRoundedPanel(3, 2, 0, 0.5f, 4); }, {3, 2, 0}, false},
                      MeshCase{"SharpPanel", [] { return BuildRoundedPanel(3, 2, 0.2f, 0, 4); }, {3, 2, 0.2f}, true},
                      MeshCase{"PillPanel", [] { return BuildRoundedPanel(3, 2, 0.2f, 5, 4); }, {3, 2, 0.2f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GfxMeshLibraryTest, SharesOneMeshPerParameterSet) {
    // The cache is static and may hold meshes from earlier tests, which would spoil the exact
    // count at the end.
    MeshLibrary::ClearCache();
    EXPECT_EQ(MeshLibrary::Sphere(1, 8, 6), MeshLibrary::Sphere(1, 8, 6));
    EXPECT_NE(MeshLibrary::Sphere(1, 8, 6), MeshLibrary::Sphere(1, 10, 6));
    EXPECT_EQ(MeshLibrary::Box({1, 2, 3}), MeshLibrary::Box({1, 2, 3}));
    // Six requests with three distinct parameter sets: two spheres and one box.
    EXPECT_EQ(MeshLibrary::CachedCount(), 3u);
}

TEST(GfxMeshBuildTest, AppendBindsBonesAndAMirrorKeepsFacesOutward) {
    Mesh body;
    body.Append(BuildBox({1, 1, 1}), Matrix4(1.0f), 0);
    // Scaling x by -1 reverses the winding of the triangles. Append has to swap corners to make up
    // for it, or the cross product below would point against the normals.
    body.Append(BuildBox({1, 1, 1}), glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1)), 1);  // mirrored copy
    ASSERT_EQ(body.boneIndices.size(), body.positions.size());
    EXPECT_EQ(body.boneIndices.front(), 0);
    EXPECT_EQ(body.boneIndices.back(), 1);
    // Both boxes are centred on the origin and cover the same space, so one loop with the same
    // centroid test serves the original and the mirrored half.
    for (std::size_t t = 0; t < body.indices.size(); t += 3) {
        const Vector3 a = body.positions[body.indices[t]], b = body.positions[body.indices[t + 1]],
                      c = body.positions[body.indices[t + 2]];
        EXPECT_GT(glm::dot((a + b + c) / 3.0f, body.normals[body.indices[t]]), 0.0f);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), body.normals[body.indices[t]]), 0.0f);
    }
}

class GfxSceneTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(GfxSceneTest, ACopiedSkinnedRendererPointsAtTheCopysBones) {
    auto tpl = SceneObject::CreateDetached("Body");
    auto hip = SceneObject::CreateDetached("Hip");
    // Taken before hip is moved into Place, after which the local variable no longer gives access
    // to the object.
    SceneObject* hipRaw = hip.get();
    auto* smr = tpl->AddComponent<SkinnedMeshRenderer>();
    SceneObject* placed = SceneObject::Place(std::move(tpl), nullptr);
    SceneObject::Place(std::move(hip), placed->transform());
    // The null entry is deliberate: it covers a vertex bound to a bone slot that is empty.
    smr->bones = {hipRaw->transform(), nullptr};
    smr->rootBone = hipRaw->transform();
    smr->sharedMesh = MeshLibrary::Box();

    SceneObject* copy = Instantiate(*placed);
    auto* c = copy->GetComponent<SkinnedMeshRenderer>();
    Transform* copyHip = copy->transform()->Find("Hip");
    ASSERT_NE(copyHip, nullptr);
    // References into the copied tree must be redirected to the copy. Otherwise the new body would
    // bend with the hip of the original.
    EXPECT_EQ(c->bones[0].Get(), copyHip);
    EXPECT_EQ(c->bones[1].Get(), nullptr);
    EXPECT_EQ(c->rootBone.Get(), copyHip);
    EXPECT_EQ(c->sharedMesh, smr->sharedMesh);

    // A bound vertex moves with its bone; an empty bone leaves it on the renderer.
    copyHip->SetLocalPosition({0, 2, 0});
    // The expected point for bone 0 is the body's (5, 0, 0) plus the hip's local (0, 2, 0).
    copy->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(Vector3(c->SkinMatrix(0) * Vector4(0, 0, 0, 1)), Vector3(5, 2, 0));
    EXPECT_EQ(Vector3(c->SkinMatrix(1) * Vector4(0, 0, 0, 1)), Vector3(5, 0, 0));
    Destroy(copyHip->gameObject());
    // After this frame the hip is gone, and bone 0 falls back to the renderer's own matrix just as
    // the empty slot does.
    engine.Step(1.0f / 60);
    EXPECT_EQ(Vector3(c->SkinMatrix(0) * Vector4(0, 0, 0, 1)), Vector3(5, 0, 0));
}

TEST_F(GfxSceneTest, MainCameraPrefersTheTaggedOneAndProjectsAheadToTheCentre) {
    auto* plain = SceneObject::Create("Plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), plain);
    SceneObject* mainObj = SceneObject::Create("Main");
    // The plain camera was created first and is still active, so the tag decides here and not the
    // order of creation.
    mainObj->SetTag("MainCamera");
    auto* main = mainObj->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    mainObj->SetActive(false);
    EXPECT_EQ(Camera::Main(), plain);
    mainObj->SetActive(true);

    // Half of 1080 by 1920 gives the expected centre (540, 960). Screen y counts downwards from
    // the top, and z carries the distance in front of the camera.
    Screen::SetSize(1080, 1920);
    const Vector3 ahead = main->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 540, 1e-2f);
    EXPECT_NEAR(ahead.y, 960, 1e-2f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_GT(main->WorldToScreenPoint({1, 0, 10}).x, 540) << "+x is to the right";
    EXPECT_LT(main->WorldToScreenPoint({0, 1, 10}).y, 960) << "+y is up, so higher on screen";
}

TEST_F(GfxSceneTest, HeadlessScreenCaptureFailsWithALoggedError) {
    const uint64_t since = Debug::NextSeq();
    const uint64_t id = ScreenCapture::CaptureScreenshot("/tmp/shot.png");
    EXPECT_EQ(ScreenCapture::Status(id), CaptureStatus::Pending);
    // No renderer is present to take the request, so the frame turns it from pending into failed
    // and logs the path.
    engine.Step(1.0f / 60);
    EXPECT_EQ(ScreenCapture::Status(id), CaptureStatus::Failed);
    EXPECT_TRUE(Debug::Contains("/tmp/shot.png", since));
}

TEST_F(GfxSceneTest, AFrontEndTakesCaptureRequestsAndReportsThem) {
    ScreenCapture::SetRendererPresent(true);
    const uint64_t a = ScreenCapture::CaptureScreenshot("a.png");
    const uint64_t b = ScreenCapture::CaptureScreenshot("b.png");
    engine.Step(1.0f / 60);
    // Taking hands the requests over in the order they were made and empties the list. Their
    // status then depends on what is reported for their ids.
    const auto taken = ScreenCapture::TakePending();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].path, "a.png");
    EXPECT_TRUE(ScreenCapture::TakePending().empty());
    ScreenCapture::ReportDone(a);
    ScreenCapture::ReportFailed(b, "disk full");
    EXPECT_EQ(ScreenCapture::Status(a), CaptureStatus::Done);
    EXPECT_EQ(ScreenCapture::Status(b), CaptureStatus::Failed);
    EXPECT_EQ(ScreenCapture::Error(b), "disk full");
}

TEST_F(GfxSceneTest, RenderersKeepTheirOwnMaterials) {
    auto* r1 = SceneObject::Create("A")->AddComponent<MeshRenderer>();
    Material red;
    red.name = "Red";
    red.color = Color(1, 0, 0);
    r1->SetMaterial(red);
    // The copy starts with the red material. Setting another on it must leave the source renderer
    // untouched, so materials cannot be shared the way meshes are.
    auto* r2 = Instantiate(*r1->gameObject())->GetComponent<MeshRenderer>();
    Material blue = red;
    blue.color = Color(0, 0, 1);
    r2->SetMaterial(blue);
    EXPECT_EQ(r1->GetMaterial().color, Color(1, 0, 0));
    EXPECT_EQ(r2->GetMaterial().color, Color(0, 0, 1));
}

}  // namespace
}  // namespace rf
