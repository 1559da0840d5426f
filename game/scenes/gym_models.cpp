// The gym's models, built from primitives. The proportions below are the art of the gym:
// each form adds height, shoulder width and arm thickness so an upgrade is visible at once.
#include "game/scenes/gym_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/messages.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_library.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/surface_art.h"
#include "game/scenes/model_parts.h"

namespace rf {

namespace {

using model_parts::Mat;
using model_parts::Node;
using model_parts::Part;

struct FormLook {
    float height;      // overall scale of the form
    float torsoWidth;  // across the shoulders (z)
    float chest;       // front to back (x)
    float upperArm;    // upper arm radius
    float forearm;     // forearm radius
    float glove;       // glove radius
    float thigh;       // leg radius
    Color skin;
    Color shorts;
    Color trim;
    Color gloves;
    bool headband;
    bool belt;
};

// Form 1 is a lanky beginner; form 5 a heavyweight champion in gold.
constexpr std::array<FormLook, kGymModelVariants> kForms{{
    {1.00f, 0.50f, 0.28f, 0.085f, 0.075f, 0.15f, 0.095f, Color::Hex(0xF2C9A0), Color::Hex(0x2F6FE0),
     Color::Hex(0xFFFFFF), Color::Hex(0xE53935), false, false},
    {1.05f, 0.58f, 0.32f, 0.105f, 0.090f, 0.16f, 0.110f, Color::Hex(0xE8B48A), Color::Hex(0x2E9E5B),
     Color::Hex(0xF5F5F5), Color::Hex(0x1E88E5), false, false},
    {1.10f, 0.66f, 0.36f, 0.125f, 0.105f, 0.17f, 0.125f, Color::Hex(0xC98E62), Color::Hex(0xD32F2F),
     Color::Hex(0x212121), Color::Hex(0x212121), true, false},
    {1.15f, 0.74f, 0.40f, 0.145f, 0.120f, 0.18f, 0.140f, Color::Hex(0x9C6644), Color::Hex(0x202124),
     Color::Hex(0xF4B400), Color::Hex(0xF4B400), true, false},
    {1.20f, 0.82f, 0.45f, 0.170f, 0.140f, 0.20f, 0.160f, Color::Hex(0x7A4B2E), Color::Hex(0xF2B705),
     Color::Hex(0x8E24AA), Color::Hex(0xF2B705), false, true},
}};

constexpr float kUpperArmLength = 0.34f;
constexpr float kForearmLength = 0.32f;
constexpr float kHipHeight = 1.0f;
constexpr float kTorsoHeight = 0.62f;

void BuildArm(SceneObject& torso, const FormLook& look, bool left) {
    const char* side = left ? "L" : "R";
    const float z = (left ? -1.0f : 1.0f) * (look.torsoWidth * 0.5f + look.upperArm * 0.6f);
    const Material skin = Mat("Skin", look.skin);
    // Guard pose at rest; the clips take the arm from here.
    SceneObject* arm = Node(torso, (std::string("Arm") + side).c_str(), {0.02f, kTorsoHeight - 0.04f, z}, {0, 0, -70});
    Part(*arm, "Shoulder", MeshLibrary::Sphere(look.upperArm * 1.35f, 10, 6), skin, {0, 0, 0});
    Part(*arm, "UpperArm", MeshLibrary::Capsule(look.upperArm, kUpperArmLength + look.upperArm, 10, 3), skin,
         {kUpperArmLength * 0.5f, 0, 0}, {0, 0, 90});
    SceneObject* fore = Node(*arm, (std::string("Forearm") + side).c_str(), {kUpperArmLength, 0, 0}, {0, 0, 130});
    Part(*fore, "Lower", MeshLibrary::Capsule(look.forearm, kForearmLength + look.forearm, 10, 3), skin,
         {kForearmLength * 0.5f, 0, 0}, {0, 0, 90});
    SceneObject* glove = Node(*fore, (std::string("Glove") + side).c_str(), {kForearmLength + look.glove * 0.6f, 0, 0});
    const Material gloveMat = Mat("Glove", look.gloves, 0.35f);
    Part(*glove, "Fist", MeshLibrary::Sphere(look.glove, 12, 8), gloveMat, {0, 0, 0}, {0, 0, 0}, {1.15f, 1, 1});
    Part(*glove, "Cuff", MeshLibrary::Cylinder(look.forearm * 1.25f, 0.1f, 10), Mat("Cuff", look.trim),
         {-look.glove, 0, 0}, {0, 0, 90});
}

void BuildLeg(SceneObject& body, const FormLook& look, bool left) {
    const float z = (left ? -1.0f : 1.0f) * look.torsoWidth * 0.24f;
    // A boxer's stance: the lead (left) foot forward.
    const float x = left ? 0.12f : -0.12f;
    SceneObject* leg = Node(body, left ? "LegL" : "LegR", {x, -0.05f, z});
    const float length = kHipHeight - 0.1f;
    Part(*leg, "Thigh", MeshLibrary::Capsule(look.thigh, length, 10, 3), Mat("Skin", look.skin),
         {0, -length * 0.5f, 0});
    Part(*leg, "Shoe", MeshLibrary::Box({0.26f, 0.1f, 0.13f}), Mat("Shoe", look.trim), {0.05f, -length + 0.03f, 0});
    Part(*leg, "Sock", MeshLibrary::Cylinder(look.thigh * 0.95f, 0.12f, 10), Mat("Sock", Color::Hex(0xFAFAFA)),
         {0, -length + 0.14f, 0});
}

struct BagLook {
    float radius;
    float length;
    Color body;
    Color band;
    int bands;
    bool teardrop;
    bool shine;
};

// From a worn leather bag to a golden one: each income level gets a bigger, brighter bag.
constexpr std::array<BagLook, kGymModelVariants> kBags{{
    {0.55f, 2.3f, Color::Hex(0x8D5A3B), Color::Hex(0x5D3A26), 1, false, false},
    {0.58f, 2.45f, Color::Hex(0xC62828), Color::Hex(0xFAFAFA), 2, false, false},
    {0.64f, 2.4f, Color::Hex(0x1565C0), Color::Hex(0xFFD54F), 2, true, false},
    {0.66f, 2.7f, Color::Hex(0x212121), Color::Hex(0xF4B400), 3, false, false},
    {0.70f, 2.8f, Color::Hex(0xF9C80E), Color::Hex(0x8E24AA), 3, false, true},
}};

}  // namespace

std::unique_ptr<SceneObject> BuildBoxerForm(int form) {
    const int index = std::clamp(form, 1, kGymModelVariants) - 1;
    const FormLook& look = kForms[static_cast<std::size_t>(index)];
    auto root = SceneObject::CreateDetached("Form" + std::to_string(form));
    root->transform()->SetLocalScale(Vector3(look.height));
    // Bigger forms stand back so their longer reach still lands on the bag's surface.
    const float reach = 0.02f + kUpperArmLength + kForearmLength + 0.3f;
    root->transform()->SetLocalPosition({-(look.height - 1.0f) * reach, 0, 0});

    SceneObject* body = Node(*root, "Body", {0, kHipHeight, 0});
    Part(*body, "Shorts", MeshLibrary::Box({look.chest * 1.05f, 0.26f, look.torsoWidth * 0.82f}),
         Mat("Shorts", look.shorts), {0, -0.02f, 0});
    Part(*body, "Waistband", MeshLibrary::Box({look.chest * 1.08f, 0.06f, look.torsoWidth * 0.84f}),
         Mat("Waistband", look.trim), {0, 0.12f, 0});
    if (look.belt)
        Part(*body, "Belt", MeshLibrary::Box({look.chest * 1.12f, 0.12f, look.torsoWidth * 0.88f}),
             Mat("ChampionBelt", Color::Hex(0xFFD700), 0.25f, Color::Hex(0x332200)), {0, 0.16f, 0});
    BuildLeg(*body, look, true);
    BuildLeg(*body, look, false);

    SceneObject* torso = Node(*body, "Torso", {0, 0.12f, 0});
    const Material skin = Mat("Skin", look.skin);
    // A tapered trunk: waist box, chest box, and pectorals that grow with the form.
    Part(*torso, "Waist", MeshLibrary::Box({look.chest * 0.9f, 0.3f, look.torsoWidth * 0.7f}), skin, {0, 0.15f, 0});
    Part(*torso, "Chest", MeshLibrary::Box({look.chest, 0.34f, look.torsoWidth}), skin, {0, kTorsoHeight - 0.2f, 0});
    const float pec = look.chest * 0.35f;
    Part(*torso, "PecL", MeshLibrary::Sphere(pec, 8, 6), skin,
         {look.chest * 0.38f, kTorsoHeight - 0.22f, -look.torsoWidth * 0.22f}, {0, 0, 0}, {0.6f, 0.8f, 1.1f});
    Part(*torso, "PecR", MeshLibrary::Sphere(pec, 8, 6), skin,
         {look.chest * 0.38f, kTorsoHeight - 0.22f, look.torsoWidth * 0.22f}, {0, 0, 0}, {0.6f, 0.8f, 1.1f});
    Part(*torso, "Neck", MeshLibrary::Cylinder(0.07f + look.upperArm * 0.3f, 0.14f, 8), skin, {0, kTorsoHeight, 0});

    SceneObject* head = Node(*torso, "Head", {0.02f, kTorsoHeight + 0.2f, 0});
    Part(*head, "Skull", MeshLibrary::Sphere(0.15f, 12, 8), skin, {0, 0, 0}, {0, 0, 0}, {1, 1.12f, 0.95f});
    Part(*head, "Hair", MeshLibrary::Sphere(0.155f, 10, 6), Mat("Hair", Color::Hex(0x2B1B12)), {-0.02f, 0.05f, 0},
         {0, 0, 0}, {1, 0.8f, 0.98f});
    Part(*head, "EyeL", MeshLibrary::Box({0.02f, 0.03f, 0.03f}), Mat("Eye", Color::Hex(0x111111)),
         {0.14f, 0.02f, -0.05f});
    Part(*head, "EyeR", MeshLibrary::Box({0.02f, 0.03f, 0.03f}), Mat("Eye", Color::Hex(0x111111)),
         {0.14f, 0.02f, 0.05f});
    if (look.headband)
        Part(*head, "Headband", MeshLibrary::Cylinder(0.158f, 0.05f, 12), Mat("Headband", look.shorts), {0, 0.06f, 0});

    BuildArm(*torso, look, true);
    BuildArm(*torso, look, false);
    return root;
}

std::unique_ptr<SceneObject> BuildPunchingBag(int model) {
    const int index = std::clamp(model, 1, kGymModelVariants) - 1;
    const BagLook& look = kBags[static_cast<std::size_t>(index)];
    auto root = SceneObject::CreateDetached("Bag" + std::to_string(model));
    const float chain = 0.9f;
    const Material metal = Mat("Chain", Color::Hex(0x9E9E9E), 0.3f);
    Part(*root, "Chain", MeshLibrary::Cylinder(0.035f, chain, 6), metal, {0, -chain * 0.5f, 0});
    Part(*root, "Swivel", MeshLibrary::Sphere(0.08f, 8, 6), metal, {0, 0, 0});
    const Material body =
        look.shine ? Mat("BagBody", look.body, 0.2f, Color::Hex(0x3A2A00)) : Mat("BagBody", look.body, 0.6f);
    const float top = -chain;
    const float centre = top - look.length * 0.5f;
    Part(*root, "Cap", MeshLibrary::Cylinder(look.radius * 0.8f, 0.12f, 12), Mat("BagCap", look.band),
         {0, top - 0.02f, 0});
    if (look.teardrop) {
        Part(*root, "Body", MeshLibrary::Capsule(look.radius * 0.8f, look.length * 0.7f, 14, 4), body,
             {0, centre + look.length * 0.12f, 0});
        Part(*root, "Belly", MeshLibrary::Sphere(look.radius, 14, 8), body, {0, centre - look.length * 0.18f, 0});
    } else {
        Part(*root, "Body", MeshLibrary::Capsule(look.radius, look.length, 14, 4), body, {0, centre, 0});
    }
    for (int b = 0; b < look.bands; ++b) {
        const float y = centre + look.length * (0.3f - 0.3f * b);
        Part(*root, "Band" + std::to_string(b + 1), MeshLibrary::Cylinder(look.radius * 1.03f, 0.12f, 14),
             Mat("BagBand", look.band), {0, y, 0});
    }
    if (look.shine)
        Part(*root, "Crown", MeshLibrary::Sphere(0.16f, 6, 3),
             Mat("Gem", Color::Hex(0x80DEEA), 0.1f, Color::Hex(0x1A4A50)), {0, top + 0.1f, 0});
    return root;
}

std::unique_ptr<SceneObject> BuildGymRoom() {
    auto room = SceneObject::CreateDetached("GymRoom");
    const Vector3 centre{-6, 0, 6};
    // The floor spans the room between its walls (and behind the camera), not under them: what
    // lay beyond them was never seen and still cost the renderer its planks.
    Part(*room, "Floor", MeshLibrary::Plane(28, 30),
         Mat("Floor", Color::Hex(0xC8A27A), 0.9f, Color::Black(), "wood_planks"), {centre.x, 0, 1});
    Part(*room, "Mat", MeshLibrary::Box({9, 0.08f, 7}), Mat("RingMat", Color::Hex(0x3D5AFE)),
         {kBoxerX + 1.3f, 0.04f, kBoxerZ});
    const Material wall = Mat("Wall", Color::Hex(0xECE4D4));
    Part(*room, "WallBack", MeshLibrary::Box({40, 24, 0.3f}), wall, {centre.x, 12, 16});
    Part(*room, "WallLeft", MeshLibrary::Box({0.3f, 24, 40}), wall, {-20, 12, centre.z});
    Part(*room, "WallRight", MeshLibrary::Box({0.3f, 24, 40}), wall, {8, 12, centre.z});
    Part(*room, "Stripe", MeshLibrary::Box({40, 0.6f, 0.32f}), Mat("Stripe", Color::Hex(0xE53935)),
         {centre.x, 2.2f, 15.9f});

    // The ring behind the bag: four posts and three ropes on its back and sides.
    SceneObject* ring = Node(*room, "Ring", {kBoxerX + 1.3f, 0, kBoxerZ + 1.0f});
    const float halfX = 4.5f, depth = 5.5f;
    const Material post = Mat("RingPost", Color::Hex(0xB0BEC5), 0.3f);
    const std::array<Vector3, 4> posts{{{-halfX, 0, 0}, {halfX, 0, 0}, {-halfX, 0, depth}, {halfX, 0, depth}}};
    for (std::size_t i = 0; i < posts.size(); ++i)
        Part(*ring, "Post" + std::to_string(i + 1), MeshLibrary::Cylinder(0.12f, 3.2f, 8), post,
             posts[i] + Vector3(0, 1.6f, 0));
    const std::array<Color, 3> ropeColors{Color::Hex(0xE53935), Color::Hex(0xFAFAFA), Color::Hex(0x1E88E5)};
    for (int r = 0; r < 3; ++r) {
        const float y = 1.0f + 0.8f * r;
        const Material rope = Mat("Rope", ropeColors[static_cast<std::size_t>(r)], 0.5f);
        const std::string n = std::to_string(r + 1);
        Part(*ring, "RopeBack" + n, MeshLibrary::Cylinder(0.045f, halfX * 2, 6), rope, {0, y, depth}, {0, 0, 90});
        Part(*ring, "RopeLeft" + n, MeshLibrary::Cylinder(0.045f, depth, 6), rope, {-halfX, y, depth * 0.5f},
             {90, 0, 0});
        Part(*ring, "RopeRight" + n, MeshLibrary::Cylinder(0.045f, depth, 6), rope, {halfX, y, depth * 0.5f},
             {90, 0, 0});
    }

    // Posters on the back wall; the front-end lays the named picture (RegisterPosterMotifs)
    // over each frame. Seen from
    // the camera they hang between the beam (in front, near 7 m on the wall) and the ring posts
    // (near 2.9 m), two left of the bag and one right of it. The first hangs at the wall's left
    // end, behind the column of side buttons at every screen shape: where it peeked out between
    // them, its title ran into a button's label ("CH" + "ARMORY").
    const std::array<const char*, 3> posters{"poster_champion", "poster_fight_night", "poster_train_hard"};
    // The titles the renderer reads from those names are shown in the player's language.
    [[maybe_unused]] constexpr const char* kPosterTitles[] = {N_("CHAMPION"), N_("FIGHT NIGHT"), N_("TRAIN HARD")};
    const std::array<Color, 3> posterColors{Color::Hex(0xFFCA28), Color::Hex(0x26C6DA), Color::Hex(0xEF5350)};
    const std::array<float, 3> posterX{-12.5f, -7.5f, -1.6f};
    for (std::size_t i = 0; i < posters.size(); ++i)
        Part(*room, "Poster" + std::to_string(i + 1), MeshLibrary::Box({2.4f, 3.2f, 0.05f}),
             Mat("Poster", posterColors[i], 0.9f, Color::Black(), posters[i]), {posterX[i], 5.0f, 15.8f});

    Part(*room, "Beam", MeshLibrary::Box({30, 0.5f, 0.5f}), Mat("Beam", Color::Hex(0x5D4037)),
         {centre.x, kBagHookY + 0.25f, kBagHookZ});
    SceneObject* bench = Node(*room, "Bench", {2.5f, 0, 10});
    const Material benchMat = Mat("Bench", Color::Hex(0x37474F));
    Part(*bench, "Seat", MeshLibrary::Box({3, 0.2f, 0.8f}), benchMat, {0, 0.9f, 0});
    Part(*bench, "LegA", MeshLibrary::Box({0.15f, 0.9f, 0.7f}), benchMat, {-1.2f, 0.45f, 0});
    Part(*bench, "LegB", MeshLibrary::Box({0.15f, 0.9f, 0.7f}), benchMat, {1.2f, 0.45f, 0});
    Part(*bench, "Towel", MeshLibrary::Box({0.8f, 0.05f, 0.7f}), Mat("Towel", Color::Hex(0xFFFFFF)), {0.6f, 1.03f, 0});
    return room;
}

namespace {

// ---- the posters' motifs, in the motif's square (y up) --------------------------------------

const Vector3 kPosterInk(0.13f, 0.12f, 0.18f);

// A closed curve around `centre` as a fan of triangles; `radius` gives the edge at an angle.
template <class Radius>
void Curve(std::vector<PictureShape>& out, Vector2 centre, int steps, Radius radius, Vector3 rgb, int layer) {
    for (int i = 0; i < steps; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(steps);
        const Vector2 e0 = centre + radius(a0), e1 = centre + radius(a1);
        out.push_back({{centre, e0, e1}, {}, rgb, false, layer});
    }
}

// Five rounded points: the radius swells and narrows five times around.
std::vector<PictureShape> StarMotif() {
    std::vector<PictureShape> m;
    const struct {
        float grow;
        Vector3 rgb;
        int layer;
    } rings[] = {
        {0.1f, Vector3(1.0f, 0.97f, 0.85f), 1}, {0.05f, kPosterInk, 2}, {-0.04f, Vector3(1.0f, 0.75f, 0.1f), 3}};
    for (const auto& ring : rings)
        Curve(
            m, {0, 0}, 90,
            [grow = ring.grow](float a) {
                const float r = 0.42f + 0.3f * std::cos(a * 5.0f + 1.5708f) + grow;
                return Vector2(std::cos(a), std::sin(a)) * r;
            },
            ring.rgb, ring.layer);
    return m;
}

// A red and a blue glove side by side.
std::vector<PictureShape> GlovesMotif() {
    std::vector<PictureShape> m;
    const Vector2 left(-0.42f, 0), right(0.42f, 0.06f);
    auto oval = [](float r) { return [r](float a) { return Vector2(std::cos(a) * r, std::sin(a) * r / 0.85f); }; };
    Curve(m, left, 48, oval(0.42f), kPosterInk, 2);
    Curve(m, right, 48, oval(0.42f), kPosterInk, 2);
    Curve(m, left, 48, oval(0.36f), Vector3(0.9f, 0.16f, 0.16f), 3);
    Curve(m, right, 48, oval(0.36f), Vector3(0.12f, 0.4f, 0.9f), 3);
    return m;
}

// Diagonal stripes of a darker shade across the whole poster, and a lightning bolt.
std::vector<PictureShape> BoltMotif() {
    std::vector<PictureShape> m;
    for (int k = -8; k <= 8; ++k) {
        const float s0 = (static_cast<float>(k) + 0.5f) / 3.0f, s1 = (static_cast<float>(k) + 1.0f) / 3.0f;
        m.push_back({{}, {{{-1, -1}, -s0}, {{1, 1}, s1}}, Vector3(0.82f), true, 1});
    }
    // The bolt: a band whose middle line leans and steps sideways across the centre.
    auto middle = [](float y) {
        const float t = std::clamp(std::abs(y) / 0.15f, 0.0f, 1.0f);
        const float step = t * t * (3 - 2 * t);
        return -0.35f * y + 0.18f * (y > 0 ? 1.0f : (y < 0 ? -1.0f : 0.0f)) * step;
    };
    const struct {
        float reach, width;
        Vector3 rgb;
        int layer;
    } bands[] = {{0.8f, 0.2f, kPosterInk, 2}, {0.74f, 0.13f, Vector3(1.0f, 0.92f, 0.3f), 3}};
    for (const auto& band : bands) {
        std::vector<float> ys;
        for (float y = -band.reach; y < -0.15f; y += 0.05f) ys.push_back(y);
        for (float y = -0.15f; y < 0.15f; y += 0.0125f) ys.push_back(y);
        for (float y = 0.15f; y < band.reach; y += 0.05f) ys.push_back(y);
        ys.push_back(band.reach);
        for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
            const float y0 = ys[i], y1 = ys[i + 1], m0 = middle(y0), m1 = middle(y1);
            m.push_back({{{m0 - band.width, y0}, {m0 + band.width, y0}, {m1 + band.width, y1}, {m1 - band.width, y1}},
                         {},
                         band.rgb,
                         false,
                         band.layer});
        }
    }
    return m;
}

}  // namespace

void RegisterPosterMotifs() {
    SurfaceArt::SetPosterMotif("poster_champion", StarMotif());
    SurfaceArt::SetPosterMotif("poster_fight_night", GlovesMotif());
    SurfaceArt::SetPosterMotif("poster_train_hard", BoltMotif());
}

}  // namespace rf
