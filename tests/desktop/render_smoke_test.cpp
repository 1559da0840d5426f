// Offscreen rendering checks (SDL's offscreen driver with Mesa's software GL, no display):
// scenes built in code are drawn and sampled pixels show the 3D box, the UI panel, the text,
// fills, group alpha, skinned pieces on their bones, and screenshot requests written to disk.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/desktop/offscreen_renderer.h"
#include "app/render/ad_overlay.h"
#include "app/render/frame_renderer.h"
#include "app/render/icon_painter.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_library.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/screen_capture.h"
#include "engine/gfx/shadow_caster.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/sdk/ad_screen.h"
#include "engine/sdk/sdk_services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/icon_drawings.h"
#include "tests/desktop/offscreen_context.h"
#include "tests/scratch_dir.h"

namespace rf {
namespace {

constexpr int kW = 540;
constexpr int kH = 960;

struct SmokePixel {
    int r, g, b;
};

class DesktopRenderTest : public OffscreenContextTest {
protected:
    void SetUp() override {
        OffscreenContextTest::SetUp();
        if (HasFatalFailure()) return;
        Screen::SetSize(kW, kH);
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -5});
        camera_ = cam->AddComponent<Camera>();
        camera_->backgroundColor = Color(0.1f, 0.1f, 0.9f);
        SceneObject* sun = SceneObject::Create("Sun");
        sun->transform()->SetEulerAngles({30, 0, 0});
        sun->AddComponent<Light>();
    }

    SceneObject* Box(const char* name, Vector3 at, Color color, Vector3 size = {1, 1, 1}) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        auto* mr = o->AddComponent<MeshRenderer>();
        mr->mesh = MeshLibrary::Box(size);
        Material m;
        m.color = color;
        mr->SetMaterial(m);
        return o;
    }

    RectTransform* Canvas() {
        SceneObject* o = SceneObject::CreateWith<RectTransform>("Canvas");
        o->AddComponent<CanvasScaler>();
        o->AddComponent<rf::Canvas>();
        return AsRect(o->transform());
    }

    // An element anchored at the canvas's top left corner, `pos` from there (canvas units, y down).
    RectTransform* Element(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        SceneObject* o = SceneObject::CreateWith<RectTransform>(name, parent);
        RectTransform* rt = AsRect(o->transform());
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition({pos.x, -pos.y});
        return rt;
    }

    void Draw() {
        engine_.Step(1.0f / 60);
        pixels_ = renderer_->Render(kW, kH);
    }
    // Draws a frame and answers the samples it shaded (3D and UI).
    double DrawCountingSamples() {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        Draw();
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint n = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &n);
        glDeleteQueries(1, &query);
        return static_cast<double>(n);
    }
    SmokePixel At(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels in a screen box that are darker than `limit` on every channel.
    int DarkPixels(int x0, int y0, int x1, int y1, int limit = 90) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                SmokePixel p = At(x, y);
                if (p.r < limit && p.g < limit && p.b < limit) ++n;
            }
        return n;
    }

    Engine engine_;
    Camera* camera_ = nullptr;
    std::vector<uint8_t> pixels_;
};

TEST_F(DesktopRenderTest, LitBoxInFrontOfTheCameraAndBackgroundAroundIt) {
    Box("Box", {0, 0, 0}, Color(1.0f, 0.2f, 0.2f));
    Draw();
    const SmokePixel centre = At(kW / 2, kH / 2);
    EXPECT_GT(centre.r, 150) << "the box's lit front face";
    EXPECT_GT(centre.r, centre.g + 60);
    EXPECT_GT(centre.r, centre.b + 60);
    const SmokePixel corner = At(10, 10);
    EXPECT_LT(corner.r, 60);
    EXPECT_GT(corner.b, 180) << "the camera's background colour";
}

TEST_F(DesktopRenderTest, BoxesAreDrawnAtTheirWorldTransformsIncludingParents) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->SetPosition({1.2f, 0, 0});
    SceneObject* child = Box("Child", {0, 0, 0}, Color(0.2f, 1.0f, 0.2f), {0.6f, 0.6f, 0.6f});
    child->transform()->SetParent(parent->transform(), false);
    Draw();
    // Right of the centre (x grows right on screen), not at the centre.
    int greenRight = 0;
    for (int x = kW / 2 + 40; x < kW; ++x)
        if (At(x, kH / 2).g > 150 && At(x, kH / 2).r < 120) ++greenRight;
    EXPECT_GT(greenRight, 10);
    EXPECT_GT(At(kW / 2, kH / 2).b, 180) << "nothing at the centre";

    // Moving the parent moves what is drawn: an animator posing a child is seen.
    parent->transform()->SetPosition({-1.2f, 0, 0});
    Draw();
    int greenLeft = 0;
    for (int x = 0; x < kW / 2 - 40; ++x)
        if (At(x, kH / 2).g > 150 && At(x, kH / 2).r < 120) ++greenLeft;
    EXPECT_GT(greenLeft, 10);

    // Beside a box standing still, a new colour on the child shows, and the still box keeps its own.
    Box("Still", {1.2f, 0, 0}, Color(0.2f, 0.2f, 1.0f), {0.6f, 0.6f, 0.6f});
    Draw();
    Material red = child->GetComponent<MeshRenderer>()->GetMaterial();
    red.color = Color(1.0f, 0.1f, 0.1f);
    child->GetComponent<MeshRenderer>()->SetMaterial(red);
    Draw();
    int redLeft = 0, blueRight = 0;
    for (int x = 0; x < kW / 2 - 40; ++x)
        if (At(x, kH / 2).r > 150 && At(x, kH / 2).g < 100) ++redLeft;
    for (int x = kW / 2 + 40; x < kW; ++x)
        if (At(x, kH / 2).b > 150 && At(x, kH / 2).r < 100) ++blueRight;
    EXPECT_GT(redLeft, 10);
    EXPECT_GT(blueRight, 10);
}

TEST_F(DesktopRenderTest, AShadowCasterDarkensTheGroundUnderItAndAPlainObjectDoesNot) {
    Box("Ground", {0, -1.5f, 0}, Color(0.9f, 0.9f, 0.9f), {8, 0.1f, 8});
    SceneObject* figure = Box("Figure", {0, 0, 0}, Color(1.0f, 0.2f, 0.2f), {0.6f, 0.6f, 0.6f});
    // The ground just under the figure, seen from the camera below the figure's own image.
    auto groundUnder = [&] {
        Draw();
        int sum = 0;
        for (int x = kW / 2 - 4; x <= kW / 2 + 4; ++x) sum += At(x, 720).r + At(x, 720).g + At(x, 720).b;
        return sum;
    };
    const int plain = groundUnder();
    figure->AddComponent<ShadowCaster>();
    const int shaded = groundUnder();
    EXPECT_LT(shaded, plain * 3 / 4) << "the caster's blob lies on the ground below it";
    figure->GetComponent<ShadowCaster>()->SetEnabled(false);
    EXPECT_EQ(groundUnder(), plain) << "a disabled caster casts nothing";
}

TEST_F(DesktopRenderTest, SkinnedPiecesFollowTheirBones) {
    SceneObject* body = SceneObject::Create("Body");
    SceneObject* bone = SceneObject::Create("Hand", body->transform());
    bone->transform()->SetLocalPosition({1.2f, 0, 0});
    auto mesh = std::make_shared<Mesh>(BuildBox({0.6f, 0.6f, 0.6f}));
    mesh->boneIndices.assign(mesh->positions.size(), 0);
    mesh->bindPoses = {Matrix4(1.0f)};
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->bones = {Ref<Transform>(bone->transform())};
    Material m;
    m.color = Color(1, 1, 0.1f);
    skin->SetMaterial(m);
    Draw();
    const int y = kH / 2;
    auto yellowBetween = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            if (At(x, y).r > 150 && At(x, y).g > 150 && At(x, y).b < 100) ++n;
        return n;
    };
    EXPECT_GT(yellowBetween(kW / 2 + 40, kW), 10) << "drawn on the bone, right of the body";
    EXPECT_EQ(yellowBetween(0, kW / 2 - 40), 0);
    bone->transform()->SetLocalPosition({-1.2f, 0, 0});
    Draw();
    EXPECT_GT(yellowBetween(0, kW / 2 - 40), 10) << "the piece moved with its bone";
}

TEST_F(DesktopRenderTest, UiPanelTextAndFillsAreDrawnOverTheScene) {
    Box("Box", {0, 0, 0}, Color(1.0f, 0.2f, 0.2f), {3, 3, 3});
    RectTransform* canvas = Canvas();
    // The reference canvas is 1080 × 1920 and the screen 540 × 960: one unit is half a pixel.
    RectTransform* panel = Element("Panel", canvas, {40, 40}, {400, 200});
    auto* img = panel->gameObject()->AddComponent<Image>();
    img->color = Color(1, 1, 1);
    img->cornerRadius = 30;
    RectTransform* label = Element("Label", panel, {0, 0}, {400, 200});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "WWWW";
    text->fontSize = 120;
    text->bold = true;
    text->color = Color(0, 0, 0);

    RectTransform* bar = Element("Bar", canvas, {40, 400}, {800, 100});
    auto* fill = bar->gameObject()->AddComponent<Image>();
    fill->color = Color(0.1f, 0.9f, 0.1f);
    fill->fillMethod = FillMethod::Horizontal;
    fill->SetFillAmount(0.5f);
    Draw();

    // The panel: white inside its rect (20..220 × 20..120 px), away from the text.
    const SmokePixel panelEdge = At(30, 115);
    EXPECT_GT(panelEdge.r, 220);
    EXPECT_GT(panelEdge.g, 220);
    EXPECT_GT(panelEdge.b, 220);
    // Rounded corner: the very corner shows what is behind (background colour).
    EXPECT_LT(At(21, 21).r, 200);
    // The text: dark glyph pixels inside the panel.
    EXPECT_GT(DarkPixels(20, 20, 220, 120), 500);
    // The bar (20..420 × 200..250 px) is filled on its left half only.
    EXPECT_GT(At(100, 225).g, 200);
    EXPECT_LT(At(100, 225).r, 80);
    EXPECT_LT(At(350, 225).g, 150) << "beyond the fill amount";

    // The whole canvas faded out by a group: the scene shows through everywhere.
    canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    Draw();
    EXPECT_EQ(DarkPixels(20, 20, 220, 120), 0);
    EXPECT_GT(At(100, 225).r, 150) << "the red box behind the bar";
}

TEST_F(DesktopRenderTest, SteadyFramesCreateNoNewGpuObjects) {
    Box("Box", {0, 0, 0}, Color(1, 0.2f, 0.2f));
    RectTransform* canvas = Canvas();
    auto* t = Element("Money", canvas, {40, 40}, {600, 120})->gameObject()->AddComponent<Text>();
    t->text = "1,5K";
    auto* icon = Element("Coin", canvas, {40, 300}, {120, 120})->gameObject()->AddComponent<Image>();
    icon->icon = "coin";
    Draw();
    const uint64_t created = renderer_->Frame().CreatedResources();
    for (int i = 0; i < 5; ++i) Draw();
    EXPECT_EQ(renderer_->Frame().CreatedResources(), created);
    EXPECT_EQ(renderer_->Frame().TextureUploadsLastFrame(), 0);
    t->text = "1,6K";  // a changed text is made once, then reused
    Draw();
    EXPECT_EQ(renderer_->Frame().TextureUploadsLastFrame(), 1) << "the new glyph, into the atlas";
    Draw();
    EXPECT_EQ(renderer_->Frame().TextureUploadsLastFrame(), 0);
    EXPECT_EQ(renderer_->Frame().CreatedResources(), created + 1);
    icon->icon = "gem";  // a new icon: its cell of the atlas, then the atlas's mipmaps once
    Draw();
    EXPECT_EQ(renderer_->Frame().TextureUploadsLastFrame(), 2);
    Draw();
    EXPECT_EQ(renderer_->Frame().TextureUploadsLastFrame(), 0);
}

TEST_F(DesktopRenderTest, PieSlicesFillTheirOwnSectorFromEachOriginAndWay) {
    RectTransform* canvas = Canvas();
    // 800 units = 400 px across, centred on the screen.
    auto* pie = Element("Pie", canvas, {140, 560}, {800, 800})->gameObject()->AddComponent<Image>();
    pie->sprite = "circle";
    pie->color = Color(1, 1, 0);
    pie->fillMethod = FillMethod::Radial360;
    const float cx = 270, cy = 480;
    // Angles in degrees, counter-clockwise from the right, as seen on screen; inside the disc and
    // just inside its rim (a slice is drawn on no more than the area around it).
    auto yellowAt = [&](float degrees, float r = 140) {
        const float a = glm::radians(degrees);
        const SmokePixel p = At(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy - r * std::sin(a)));
        return p.r > 200 && p.g > 200 && p.b < 80;
    };
    struct Case {
        int origin;  // bottom, right, top, left
        bool clockwise;
        float amount;
        std::vector<float> inside, outside;
    };
    const std::vector<Case> cases = {
        {0, true, 0.25f, {-135}, {-45, 45, 135}}, {0, false, 0.25f, {-45}, {-135, 45, 135}},
        {1, true, 0.125f, {-22}, {22, -67, 180}}, {2, false, 0.4f, {100, 200}, {60, 260, 0}},
        {3, true, 0.5f, {100, 170}, {-10, -100}}, {0, true, 0.9f, {-100, 0, 90, 180}, {-80}},
    };
    for (const Case& c : cases) {
        pie->fillOrigin = c.origin;
        pie->fillClockwise = c.clockwise;
        pie->SetFillAmount(c.amount);
        Draw();
        for (float a : c.inside) {
            EXPECT_TRUE(yellowAt(a)) << c.origin << " " << c.clockwise << " " << a;
            EXPECT_TRUE(yellowAt(a, 196)) << c.origin << " " << c.clockwise << " " << a << " at the rim";
        }
        for (float a : c.outside) EXPECT_FALSE(yellowAt(a)) << c.origin << " " << c.clockwise << " " << a;
    }
}

// A large panel, button or frame is drawn as its anti-aliased edge in its own shape and its
// inside in flat bands: the inside keeps the shape's shading (the button's darker lip and light
// top band), a frame's inside shows what is behind it, and rounded corners stay cut.
TEST_F(DesktopRenderTest, PanelsDrawnAsEdgeAndInsideKeepTheirShading) {
    renderer_->Frame().overlay = [](UiRenderer& ui, int, int) {
        UiQuad button;
        button.box = ScreenBox::Axis(20, 20, 200, 100);
        button.shape = UiShape::Button;
        button.color = Color(0.5f, 0.5f, 0.5f);
        button.radius = 20;
        ui.Quad(button);
        UiQuad panel = button;
        panel.box = ScreenBox::Axis(20, 150, 200, 100);
        panel.shape = UiShape::RoundRect;
        panel.color = Color(0.2f, 0.8f, 0.2f);
        ui.Quad(panel);
        UiQuad frame = panel;
        frame.box = ScreenBox::Axis(20, 280, 200, 100);
        frame.shape = UiShape::Frame;
        frame.color = Color(1, 1, 1);
        ui.Quad(frame);
    };
    Draw();
    struct Case {
        int x, y;
        SmokePixel expected;
        const char* what;
    };
    const SmokePixel background{26, 26, 230};
    const std::vector<Case> cases = {
        {120, 116, {94, 94, 94}, "the button's lip (its bottom 8 pixels)"},
        {120, 90, {128, 128, 128}, "the button's middle"},
        {120, 30, {143, 143, 143}, "the button's top band"},
        {21, 21, background, "the button's rounded corner"},
        {120, 200, {51, 204, 51}, "the panel's inside"},
        {219, 249, background, "the panel's rounded corner"},
        {23, 330, {255, 255, 255}, "the frame's border"},
        {120, 330, background, "the frame's inside"},
    };
    for (const Case& c : cases) {
        const SmokePixel p = At(c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 3) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 3) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 3) << c.what;
    }
}

// The frame's budget of draw calls: the UI draws once per program and texture, however many
// panels and labels it holds (a panel's edge and its flat inside are two programs); what an opaque panel covers is
// neither drawn nor shaded.
TEST_F(DesktopRenderTest, UiDrawsOncePerKindAndLeavesOutWhatAnOpaquePanelCovers) {
    Box("Box", {0, 0, 0}, Color(1, 0.2f, 0.2f), {3, 3, 3});
    RectTransform* canvas = Canvas();
    for (int i = 0; i < 8; ++i) {
        const Vector2 at{40.0f + static_cast<float>(i % 2) * 520, 80.0f + static_cast<float>(i / 2) * 420};
        RectTransform* card = Element("Card", canvas, at, {480, 380});
        auto* img = card->gameObject()->AddComponent<Image>();
        img->color = Color(1, 1, 1);
        img->cornerRadius = 24;
        auto* label = Element("Label", card, {0, 0}, {480, 380})->gameObject()->AddComponent<Text>();
        label->text = "Card " + std::to_string(i);
        label->fontSize = 60;
        label->color = Color(0, 0, 0);
    }
    Draw();
    FrameRenderer& f = renderer_->Frame();
    EXPECT_EQ(f.Ui().DrawCallsLastFrame(), 3) << "the cards' rounded edges, their flat insides, then every label";
    EXPECT_GT(f.Scene().DrawCallsLastFrame(), 0);

    // A see-through cover hides nothing: the box still shows through it.
    auto* cover = Element("Cover", canvas, {0, 0}, {1080, 1920})->gameObject()->AddComponent<Image>();
    cover->color = Color(0, 0.6f, 0, 0.5f);
    Draw();
    EXPECT_EQ(f.Ui().DrawCallsLastFrame(), 4);
    EXPECT_GT(f.Scene().DrawCallsLastFrame(), 0);
    EXPECT_GT(At(kW / 2, kH / 2).r, At(10, 10).r + 40) << "the red box under the green cover";

    // Opaque, it hides the cards, the labels and the 3D pass: one quad is drawn.
    cover->color = Color(0, 0.6f, 0, 1);
    Draw();
    EXPECT_EQ(f.Ui().DrawCallsLastFrame(), 1);
    EXPECT_EQ(f.Scene().DrawCallsLastFrame(), 0);
    EXPECT_NEAR(f.Ui().ShadedPixelsLastFrame(), kW * kH, 1.0);
    for (const auto& [x, y] : {std::pair{kW / 2, kH / 2}, std::pair{30, 60}, std::pair{kW - 5, kH - 5}}) {
        const SmokePixel p = At(x, y);
        EXPECT_LT(p.r, 10) << x << "," << y;
        EXPECT_NEAR(p.g, 153, 3) << x << "," << y;
    }
}

// What opaque UI covers is not shaded, and see-through layers one on another draw as one blend,
// while the frame looks as it did: a wall filling the view, a see-through dim over all of it, a
// see-through panel with its shadow, an opaque disc on the panel and a band across the bottom.
TEST_F(DesktopRenderTest, HiddenPixelsAreLeftOutAndStackedLayersBlendAsBefore) {
    Box("Wall", {0, 0, 0}, Color(0.9f, 0.3f, 0.2f), {20, 20, 1});
    Draw();
    const std::vector<uint8_t> wall = pixels_;
    RectTransform* canvas = Canvas();
    auto* dim = Element("Dim", canvas, {0, 0}, {1080, 1920})->gameObject()->AddComponent<Image>();
    dim->color = Color(0.3f, 0.1f, 0.5f, 0.5f);
    auto* panel = Element("Panel", canvas, {140, 300}, {800, 900})->gameObject()->AddComponent<Image>();
    panel->sprite = "panel";
    panel->color = Color(0.2f, 0.3f, 0.8f, 0.8f);
    panel->cornerRadius = 40;
    auto* disc = Element("Disc", canvas, {340, 500}, {400, 400})->gameObject()->AddComponent<Image>();
    disc->sprite = "circle";
    disc->color = Color(1, 0.9f, 0.2f);
    auto* band = Element("Band", canvas, {0, 1520}, {1080, 400})->gameObject()->AddComponent<Image>();
    band->color = Color(0.2f, 0.8f, 0.3f, 0.5f);

    const double seeThroughBand = DrawCountingSamples();
    const double seeThroughUi = renderer_->Frame().Ui().ShadedPixelsLastFrame();
    band->color.a = 1;
    const double opaqueBand = DrawCountingSamples();
    // The wall's 540 x 200 pixels under the opaque band are not drawn (the dim's there are left out
    // either way: under the see-through band the two draw as one blend).
    EXPECT_GT(seeThroughBand - opaqueBand, 540 * 200 - 1000);
    // The dim, the shadow and the panel were 1 + 2 x 0.35 screens; blended as one over most of the
    // panel, the disc's middle left out of it, they are well under 1.4.
    EXPECT_LT(seeThroughUi, kW * kH * 1.4);

    // Each layer over the one below, as drawn one by one.
    auto over = [](Vector3 under, Color c) { return Vector3(c.r, c.g, c.b) * c.a + under * (1 - c.a); };
    auto at = [&](const std::vector<uint8_t>& px, int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
        return Vector3(p[0], p[1], p[2]) / 255.0f;
    };
    const Color shadow(0.1f, 0.05f, 0.2f, 0.28f * 0.8f);
    struct Case {
        const char* what;
        int x, y;
        Vector3 expected;
    };
    const Case cases[] = {
        {"the dim alone", 30, 100, over(at(wall, 30, 100), dim->color)},
        {"dim, shadow and panel", 150, 520, over(over(over(at(wall, 150, 520), dim->color), shadow), panel->color)},
        {"dim, shadow and panel, by the disc", 270, 230,
         over(over(over(at(wall, 270, 230), dim->color), shadow), panel->color)},
        {"the disc", 270, 350, Vector3(1, 0.9f, 0.2f)},
        {"the band", 270, 900, Vector3(0.2f, 0.8f, 0.3f)},
        {"just above the band", 30, 758, over(at(wall, 30, 758), dim->color)},
    };
    for (const Case& c : cases) {
        const SmokePixel p = At(c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.x * 255, 2) << c.what;
        EXPECT_NEAR(p.g, c.expected.y * 255, 2) << c.what;
        EXPECT_NEAR(p.b, c.expected.z * 255, 2) << c.what;
    }
}

// The 3D pass is drawn only round a large opaque window that does not span the screen (each
// open part under its scissor), and the frame looks as it did.
TEST_F(DesktopRenderTest, TheSceneIsNotDrawnUnderALargeOpaqueWindow) {
    Box("Wall", {0, 0, 0}, Color(0.9f, 0.3f, 0.2f), {20, 20, 1});
    Box("Block", {0.5f, 0.5f, -1}, Color(0.2f, 0.4f, 0.9f), {1, 1, 1});
    Draw();
    const std::vector<uint8_t> scene = pixels_;
    RectTransform* canvas = Canvas();
    auto* window = Element("Window", canvas, {100, 300}, {880, 1200})->gameObject()->AddComponent<Image>();
    window->sprite = "panel";
    window->color = Color(0.1f, 0.15f, 0.3f, 0.9f);
    window->cornerRadius = 40;
    const double seeThrough = DrawCountingSamples();
    window->color.a = 1;
    const double opaque = DrawCountingSamples();
    // Its 440 x 600 pixels less the rounded corners and the antialiased edge: the wall and the
    // block there are not rasterised.
    EXPECT_GT(seeThrough - opaque, 400.0 * 560);
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{kW - 10, kH / 2}, std::pair{kW / 2, 100},
                               std::pair{kW / 2, kH - 60}, std::pair{25, 700}}) {
        const uint8_t* was = &scene[(static_cast<size_t>(y) * kW + x) * 4];
        const SmokePixel p = At(x, y);
        EXPECT_EQ(p.r, was[0]) << x << "," << y;
        EXPECT_EQ(p.g, was[1]) << x << "," << y;
        EXPECT_EQ(p.b, was[2]) << x << "," << y;
    }
    const SmokePixel inside = At(kW / 2, kH / 2);
    EXPECT_NEAR(inside.r, 0.1 * 255, 2);
    EXPECT_NEAR(inside.b, 0.3 * 255, 2);
}

TEST_F(DesktopRenderTest, CaptureRequestsAreWrittenAfterTheFrame) {
    Box("Box", {0, 0, 0}, Color(1, 0.2f, 0.2f));
    const rftest::ScratchDir scratch("ringforge-render-capture-");
    // Into a folder not made yet.
    const auto file = scratch.Path() / "shots" / "shot.png";
    renderer_->Frame().ClaimCaptures();  // as the desktop does when a session starts
    const uint64_t id = ScreenCapture::CaptureScreenshot(file);
    Draw();
    EXPECT_EQ(ScreenCapture::Status(id), CaptureStatus::Done) << ScreenCapture::Error(id);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);

    const uint64_t bad = ScreenCapture::CaptureScreenshot("/proc/no/such/folder/shot.png");
    Draw();
    EXPECT_EQ(ScreenCapture::Status(bad), CaptureStatus::Failed);
}

TEST_F(DesktopRenderTest, AShownAdCoversTheGameAndItsCloseButtonClosesIt) {
    Box("Box", {0, 0, 0}, Color(1, 0.2f, 0.2f), {3, 3, 3});
    AdOverlay ads;
    renderer_->Frame().overlay = [&ads](UiRenderer& ui, int w, int h) { ads.Draw(ui, w, h); };
    Screen::SetSize(kW, kH);
    SimulatedAdNetwork& network = *SdkServices::Get().SimulatedAds();
    auto showing = [&] { return network.CurrentlyShowing().has_value(); };
    std::shared_ptr<InterstitialAd> loaded;
    network.LoadInterstitialAd(network.TestUnitId(AdFormat::Interstitial), {},
                               [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { loaded = ad; });
    for (int i = 0; i < 120 && !loaded; ++i) engine_.Step(1.0f / 60);
    ASSERT_TRUE(loaded) << "the simulated network fills test loads";
    loaded->Show();
    for (int i = 0; i < 5 && !showing(); ++i) engine_.Step(1.0f / 60);
    ASSERT_TRUE(showing());
    Draw();
    renderer_->Frame().overlay = nullptr;
    EXPECT_GT(At(kW / 2, kH / 2 + 120).r, 230) << "the white card over the red box";
    EXPECT_GT(At(kW / 2, kH / 2 + 120).g, 230);
    EXPECT_LT(At(5, kH / 2).r, 80) << "the game dimmed around the card";
    const AdBox close = LayoutAdScreen(kW, kH).close;
    const Vector2 centre(close.x + close.w * 0.5f, close.y + close.h * 0.5f);
    const SmokePixel button = At(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_GT(button.r, 180) << "the close button is drawn where it is clicked";
    auto click = [&](Vector2 at) {
        Input::SetPointer(at, true);
        Input::SetPointer(at, false);
        engine_.Step(1.0f / 60);
    };
    click({5, 5});
    EXPECT_TRUE(showing()) << "a click beside the button does not close the ad";
    click(centre);
    EXPECT_FALSE(showing());
}

TEST(DesktopIconTest, EveryMergeItemAndTierHasADrawing) {
    RegisterIconDrawings();
    for (int id = 0; id < 40; ++id) {
        for (const std::string& name : {"item_" + std::to_string(id), std::to_string(id)}) {
            IconImage img = IconPainter::Paint(name, 32);
            EXPECT_TRUE(img.known) << name;
            int covered = 0;
            for (size_t i = 3; i < img.rgba.size(); i += 4) covered += img.rgba[i] > 128;
            EXPECT_GT(covered, 32 * 32 / 10) << name << " paints something";
        }
    }
    for (int tier = 0; tier <= 5; ++tier) {
        EXPECT_EQ(IconTier("tier_" + std::to_string(tier)), tier);
        IconImage img = IconPainter::Paint("tier_" + std::to_string(tier), 32);
        EXPECT_EQ(img.rgba[(16 * 32 + 16) * 4 + 3], 0) << "a frame is open in the middle";
    }
    // Every outfit piece of the content has its own silhouette, and its accent part lies on it.
    std::ifstream file(RINGFORGE_DEFAULT_DATA_DIR "/outfits.json");
    const nlohmann::json outfits = nlohmann::json::parse(file);
    for (const char* kind : {"hair", "shirt", "pant", "shoe"}) {
        std::vector<std::vector<uint8_t>> looks;
        ASSERT_TRUE(outfits.contains(kind)) << kind;
        for (const nlohmann::json& item : outfits[kind]) {
            const std::string name = std::string("outfit_") + kind + "_" + item.value("style", "none");
            const IconImage body = IconPainter::Paint(name, 32), accent = IconPainter::Paint(name + "_accent", 32);
            EXPECT_TRUE(body.known && accent.known) << name;
            int covered = 0, accentOff = 0;
            for (size_t i = 3; i < body.rgba.size(); i += 4) {
                covered += body.rgba[i] > 128;
                accentOff += accent.rgba[i] > 128 && body.rgba[i] < 16;
            }
            EXPECT_GT(covered, 32 * 32 / 12) << name << " paints something";
            EXPECT_LT(accentOff, 12) << name << ": the accent lies on the piece";
            for (const auto& other : looks) EXPECT_NE(other, body.rgba) << name << " looks like another piece";
            looks.push_back(body.rgba);
        }
    }
    EXPECT_EQ(IconItemId("item_40"), -1);
    EXPECT_EQ(IconItemId("tier_3"), -1);
    EXPECT_FALSE(IconPainter::Paint("no-such-icon", 16).known);
}

}  // namespace
}  // namespace rf
