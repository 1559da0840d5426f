// The real gym drawn offscreen (Mesa's software GL, no display): a game session in a temporary
// data folder loads scene 1, and sampled pixels show the boxer and the bag where the camera
// puts them and the HUD's texts inside their buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/game_session.h"
#include "game/training/effect_manager.h"
#include "tests/desktop/offscreen_session.h"

namespace rf {
namespace {

struct Pixel {
    int r, g, b;
};

class DesktopGymRenderTest : public OffscreenSession {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Open(1));
        // Past the first frames: the boxer's form is chosen, the animators have posed him.
        Frames(90);
    }

    void Draw() { pixels_ = renderer_->Render(kW, kH); }
    Pixel At(int x, int y) const {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // An object by its path of names from a root of the active or persistent scene.
    static SceneObject* Walk(const std::vector<std::unique_ptr<SceneObject>>& list, const std::string& path) {
        const std::size_t slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (const auto& o : list) {
            if (o->Name() != head) continue;
            if (slash == std::string::npos) return o.get();
            if (SceneObject* found = Walk(o->Children(), path.substr(slash + 1))) return found;
        }
        return nullptr;
    }
    static SceneObject& Find(const std::string& path) {
        Engine& e = Engine::Current();
        SceneObject* o = Walk(e.ActiveScene().Roots(), path);
        if (!o) o = Walk(e.PersistentScene().Roots(), path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) std::abort();
        return *o;
    }
    // The centre of the world bounds of the active meshes under `obj`, on screen.
    static Vector2 ScreenCentreOf(const SceneObject& obj) {
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshRenderer* m : obj.GetComponentsInChildren<MeshRenderer>()) {
            if (!m->mesh) continue;
            const Matrix4 w = m->transform()->LocalToWorldMatrix();
            const Vector3 a = m->mesh->BoundsMin(), b = m->mesh->BoundsMax();
            for (int i = 0; i < 8; ++i) {
                const Vector3 p = Vector3(w * Vector4(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z, 1));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        const Vector3 s = Camera::Main()->WorldToScreenPoint((lo + hi) * 0.5f);
        return {s.x, s.y};
    }
    // Pixels in a square around `c` whose colour differs clearly from the same pixel in `other`.
    int Changed(const std::vector<uint8_t>& other, Vector2 c, int half) const {
        int n = 0;
        for (int y = static_cast<int>(c.y) - half; y <= static_cast<int>(c.y) + half; ++y)
            for (int x = static_cast<int>(c.x) - half; x <= static_cast<int>(c.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                const std::size_t i = (static_cast<size_t>(y) * kW + x) * 4;
                const int d = std::abs(pixels_[i] - other[i]) + std::abs(pixels_[i + 1] - other[i + 1]) +
                              std::abs(pixels_[i + 2] - other[i + 2]);
                if (d > 60) ++n;
            }
        return n;
    }
    // Near-white pixels (the HUD's text colour) inside an element's screen rect.
    int TextPixels(const std::string& path) const {
        auto* rt = dynamic_cast<RectTransform*>(Find(path).transform());
        EXPECT_NE(rt, nullptr) << path;
        if (!rt) return 0;
        const Rect r = rt->ScreenRect();
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const Pixel p = At(x, y);
                if (p.r > 225 && p.g > 225 && p.b > 225) ++n;
            }
        return n;
    }

    std::vector<uint8_t> pixels_;
};

TEST_F(DesktopGymRenderTest, TheBoxerAndTheBagAreDrawnWhereTheCameraSeesThem) {
    ASSERT_EQ(session_->GetEngine().ActiveScene().BuildIndex(), 1);
    SceneObject& boxer = Find("Player");
    SceneObject& bag = Find("PunchingBag");
    // The boxer's chest: his arms reach out, so the bounds of the whole body miss him.
    SceneObject* form = nullptr;
    for (const auto& c : boxer.Children())
        if (c->ActiveSelf() && c->Name().rfind("Form", 0) == 0) form = c.get();
    ASSERT_NE(form, nullptr);
    // The torso node sits at the waist; its chest is a little above it.
    const Matrix4 torso = Find("Player/" + form->Name() + "/Body/Torso").transform()->LocalToWorldMatrix();
    const Vector3 chest = Camera::Main()->WorldToScreenPoint(Vector3(torso * Vector4(0, 0.3f, 0, 1)));
    const Vector2 boxerAt{chest.x, chest.y};
    const Vector2 bagAt = ScreenCentreOf(bag);
    for (Vector2 p : {boxerAt, bagAt}) {
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, kW);
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, kH);
    }
    Draw();
    const std::vector<uint8_t> withThem = pixels_;
    // The same frame without them shows what lies behind: the room, not the background.
    boxer.SetActive(false);
    bag.SetActive(false);
    Draw();
    const std::vector<uint8_t> room = pixels_;
    const Pixel bg{40, 50, 56};  // the gym camera's clear colour is a dark slate
    auto nearBg = [&](Vector2 c) {
        const Pixel p = At(static_cast<int>(c.x), static_cast<int>(c.y));
        return std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) < 40;
    };
    EXPECT_FALSE(nearBg(boxerAt)) << "walls or floor behind the boxer";
    EXPECT_FALSE(nearBg(bagAt)) << "walls behind the bag";
    pixels_ = withThem;
    EXPECT_GT(Changed(room, boxerAt, 6), 80) << "the boxer at " << boxerAt.x << "," << boxerAt.y;
    EXPECT_GT(Changed(room, bagAt, 6), 80) << "the bag at " << bagAt.x << "," << bagAt.y;
}

TEST_F(DesktopGymRenderTest, HudTextsAreDrawnInsideTheirElements) {
    Draw();
    for (const char* path : {"Canvas/Hud/BtnFight", "Canvas/Hud/CurrencyHeader/MoneyCounter/TxtMoney",
                             "Canvas/Hud/TxtLevelNo", "Canvas/Hud/BtnHp/TxtLv", "Canvas/Hud/BtnAtk/TxtPrice"})
        EXPECT_GT(TextPixels(path), 20) << path;
}

// The money an impact earns rises over the pale wall and posters: its gold digits sit on a
// dark plate, so the number reads on whatever lies behind it.
TEST_F(DesktopGymRenderTest, IncomeNumbersReadOverTheWall) {
    EffectManager* effects = Find("EffectManager").GetComponent<EffectManager>();
    ASSERT_NE(effects, nullptr);
    effects->IncomeGainEff(500);
    Frames(1);
    Transform* hud = Find("Canvas/Hud").transform();
    const SceneObject* number = nullptr;
    for (int i = 0; i < hud->ChildCount(); ++i)
        if (hud->GetChild(i)->gameObject()->Name() == "IncomeNumber") number = hud->GetChild(i)->gameObject();
    ASSERT_NE(number, nullptr);
    Draw();
    const Rect r = AsRect(number->transform())->ScreenRect();
    int dark = 0, gold = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const Pixel p = At(x, y);
            if (p.r + p.g + p.b < 240) ++dark;
            if (p.r > 200 && p.g > 150 && p.b < 120) ++gold;
        }
    EXPECT_GT(gold, 40) << "the digits";
    EXPECT_GT(dark, 2 * gold) << "the plate around them";
}

TEST_F(DesktopGymRenderTest, PostersShowTheirTitlesInTheirBands) {
    // The poster alone: the income numbers rising over the wall, each on its dark plate, are
    // left out of this frame.
    Transform* hud = Find("Canvas/Hud").transform();
    for (int i = 0; i < hud->ChildCount(); ++i)
        if (SceneObject* o = hud->GetChild(i)->gameObject(); o->Name() == "IncomeNumber") o->SetActive(false);
    Draw();
    // The middle poster, in full view: its title band runs along the bottom of its face
    // towards the room, the title in pale letters on the dark band.
    SceneObject& poster = Find("GymRoom/Poster2");
    const Matrix4 w = poster.transform()->LocalToWorldMatrix();
    const MeshRenderer* r = poster.GetComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->mesh);
    const Vector3 lo = r->mesh->BoundsMin(), hi = r->mesh->BoundsMax();
    auto screen = [&](float fx, float fy) {
        const Vector3 local(lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy, lo.z);
        return Camera::Main()->WorldToScreenPoint(Vector3(w * Vector4(local, 1)));
    };
    const Vector3 a = screen(0.2f, 0.04f), b = screen(0.8f, 0.12f);
    int pale = 0, dark = 0;
    for (int y = static_cast<int>(std::min(a.y, b.y)); y <= static_cast<int>(std::max(a.y, b.y)); ++y)
        for (int x = static_cast<int>(std::min(a.x, b.x)); x <= static_cast<int>(std::max(a.x, b.x)); ++x) {
            const Pixel p = At(x, y);
            if (p.r + p.g + p.b > 480) ++pale;
            if (p.r + p.g + p.b < 150) ++dark;
        }
    EXPECT_GT(pale, 80) << "no title";  // the band's edges alone give a few dozen
    EXPECT_GT(dark, pale) << "no band";
}

TEST_F(DesktopGymRenderTest, RunningGymFramesMakeNoMeshesOrBuffersAndTextsOnlyForNewValues) {
    for (int i = 0; i < 3; ++i) Draw();
    FrameRenderer& f = renderer_->Frame();
    const uint64_t meshes = f.Scene().MeshUploads(), icons = f.Ui().IconCount(), buffers = f.Ui().BufferAllocations();
    const uint64_t sceneBuffers = f.Scene().BufferAllocations();
    const uint64_t texts = f.Ui().Texts().CreatedCount();
    // The boxer keeps punching, the bag swings, money comes in: only a changed counter or a
    // flying number may need new glyphs, never every frame; and the frame keeps to its budget
    // of draw calls (the plain meshes together, each fighter, the pictured meshes, the blobs
    // and particles; the UI once per program and texture: about 20 in all).
    constexpr int kDrawBudget = 26;
    // The 3D pass's programs: meshes (plain, merged, pictured, skinned), poster titles, blob
    // shadows, particles.
    constexpr int kScenePrograms = 4;
    const uint64_t pictures = f.Scene().PictureBuilds();
    int most = 0, programs = 0;
    for (int i = 0; i < 40; ++i) {
        session_->Step(1.0f / 60);
        Draw();
        most = std::max(most, f.DrawCallsLastFrame());
        programs = std::max(programs, f.Scene().ProgramSwitchesLastFrame());
    }
    EXPECT_EQ(f.Scene().PictureBuilds(), pictures);
    EXPECT_LE(programs, kScenePrograms);
    EXPECT_EQ(f.Scene().MeshUploads(), meshes);
    EXPECT_EQ(f.Scene().BufferAllocations(), sceneBuffers);
    EXPECT_EQ(f.Ui().IconCount(), icons);
    EXPECT_EQ(f.Ui().BufferAllocations(), buffers);
    EXPECT_LE(f.Ui().Texts().CreatedCount() - texts, 4u);
    EXPECT_GT(most, 0);
    EXPECT_LE(most, kDrawBudget);
}

}  // namespace
}  // namespace rf
