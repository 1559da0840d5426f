// The outfit pieces' shapes. Every part is authored in the local space of the bone it hangs
// on (identity bind poses), so a piece stitched onto any form follows that form's bones.
#include "game/scenes/outfit_models.h"

#include <array>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "game/content/game_content.h"
#include "game/meta/outfit_charater.h"

namespace rf {

namespace {

// Joint heights of the boxer forms (see gym_models.cpp), in each bone's own space.
constexpr float kTorsoTop = 0.62f;
constexpr float kOutfitUpperArmLength = 0.34f;

enum Bone { kHead, kTorso, kArmL, kArmR, kBody, kLegL, kLegR, kBoneCount };
constexpr std::array<const char*, kBoneCount> kBoneNames{"Head", "Torso", "ArmL", "ArmR", "Body", "LegL", "LegR"};

/// Two meshes (main colour, accent colour) being filled with parts on bones.
struct PieceBuilder {
    Mesh main, accent;
    void Add(const Mesh& part, Bone bone, Vector3 pos, Vector3 euler = {0, 0, 0}, Vector3 scale = {1, 1, 1},
             bool useAccent = false) {
        Matrix4 m = glm::translate(Matrix4(1), pos);
        m = glm::rotate(m, glm::radians(euler.z), Vector3(0, 0, 1));
        m = glm::rotate(m, glm::radians(euler.y), Vector3(0, 1, 0));
        m = glm::rotate(m, glm::radians(euler.x), Vector3(1, 0, 0));
        m = glm::scale(m, scale);
        (useAccent ? accent : main).Append(part, m, bone);
    }
    void Both(const Mesh& part, Bone left, Bone right, Vector3 pos, Vector3 euler = {0, 0, 0},
              Vector3 scale = {1, 1, 1}, bool useAccent = false) {
        Add(part, left, pos, euler, scale, useAccent);
        Add(part, right, pos, euler, scale, useAccent);
    }
};

float HalfExtent(const SceneObject& form, const char* path, int axis, float fallback) {
    const Transform* t = form.transform()->Find(path);
    const MeshRenderer* r = t ? t->GetComponent<MeshRenderer>() : nullptr;
    if (!r || !r->mesh) return fallback;
    return r->mesh->BoundsMax()[axis] * t->LocalScale()[axis];
}

void Hair(PieceBuilder& b, const std::string& style) {
    if (style == "mohawk") {
        for (int i = 0; i < 6; ++i) {
            const float x = -0.13f + 0.05f * static_cast<float>(i);
            const float h = 0.09f + 0.02f * static_cast<float>(i % 3);
            b.Add(BuildBox({0.045f, h, 0.035f}), kHead, {x, 0.16f + h * 0.4f, 0},
                  {0, 0, 8.0f * static_cast<float>(i - 3)});
        }
        b.Add(BuildSphere(0.153f, 10, 6), kHead, {-0.02f, 0.04f, 0}, {}, {1, 0.75f, 0.98f}, true);
    } else if (style == "afro") {
        b.Add(BuildSphere(0.24f, 14, 9), kHead, {-0.04f, 0.1f, 0}, {}, {1, 0.9f, 1.05f});
    } else if (style == "spikes") {
        for (int i = 0; i < 9; ++i) {
            const float a = glm::radians(40.0f * static_cast<float>(i));
            const float tilt = i == 0 ? 0 : 38;
            b.Add(BuildBox({0.05f, 0.14f, 0.05f}), kHead,
                  {i == 0 ? 0.0f : 0.08f * std::cos(a), 0.17f, i == 0 ? 0.0f : 0.08f * std::sin(a)},
                  {tilt * std::sin(a), 0, -tilt * std::cos(a)});
        }
        b.Add(BuildSphere(0.156f, 10, 6), kHead, {-0.02f, 0.05f, 0}, {}, {1, 0.8f, 0.98f});
    } else if (style == "cap") {
        b.Add(BuildSphere(0.168f, 14, 8), kHead, {-0.01f, 0.06f, 0}, {}, {1, 0.75f, 1});
        b.Add(BuildBox({0.17f, 0.025f, 0.24f}), kHead, {0.16f, 0.07f, 0}, {0, 0, -6});
        b.Add(BuildSphere(0.025f, 6, 4), kHead, {-0.01f, 0.19f, 0}, {}, {1, 1, 1}, true);
        b.Add(BuildCylinder(0.17f, 0.035f, 14), kHead, {-0.01f, 0.05f, 0}, {}, {1, 1, 1}, true);
    }
}

void Shirt(PieceBuilder& b, const std::string& style, const BoxerMeasure& m) {
    if (style == "none") return;
    const float front = m.chest * 1.3f;  // over the pectorals
    const float len = style == "robe" ? 0.95f : 0.64f;
    b.Add(BuildBox({front, 0.38f, m.torsoWidth * 1.06f}), kTorso, {0.01f, kTorsoTop - 0.2f, 0});
    b.Add(BuildBox({m.chest * 1.05f, len - 0.36f, m.torsoWidth * (style == "robe" ? 1.0f : 0.8f)}), kTorso,
          {0, kTorsoTop - 0.38f - (len - 0.36f) * 0.5f + 0.02f, 0});
    if (style == "tank") {
        b.Add(BuildBox({front * 1.02f, 0.05f, m.torsoWidth * 1.08f}), kTorso, {0.01f, kTorsoTop - 0.05f, 0}, {},
              {1, 1, 1}, true);
        b.Add(BuildBox({0.02f, 0.1f, 0.1f}), kTorso, {front * 0.5f + 0.005f, kTorsoTop - 0.3f, 0}, {}, {1, 1, 1}, true);
        return;
    }
    // Sleeves on the upper arms (the arm bone runs along its local x).
    const float sleeve = style == "tee" ? 0.18f : kOutfitUpperArmLength + 0.02f;
    b.Both(BuildCylinder(m.upperArm * 1.35f, sleeve, 10), kArmL, kArmR, {sleeve * 0.5f, 0, 0}, {0, 0, 90});
    b.Both(BuildSphere(m.upperArm * 1.55f, 10, 6), kArmL, kArmR, {0, 0, 0});
    if (style == "tee") {
        b.Both(BuildCylinder(m.upperArm * 1.42f, 0.04f, 10), kArmL, kArmR, {sleeve, 0, 0}, {0, 0, 90}, {1, 1, 1}, true);
        b.Add(BuildBox({front * 1.02f, 0.05f, m.torsoWidth * 0.5f}), kTorso, {0.01f, kTorsoTop - 0.04f, 0}, {},
              {1, 1, 1}, true);
    } else if (style == "hoodie") {
        b.Add(BuildSphere(0.2f, 12, 8), kTorso, {-0.12f, kTorsoTop + 0.12f, 0}, {}, {0.8f, 0.85f, 1.1f}, true);
        b.Add(BuildBox({0.03f, 0.16f, m.torsoWidth * 0.5f}), kTorso, {front * 0.5f, kTorsoTop - 0.46f, 0}, {},
              {1, 1, 1}, true);
    } else if (style == "robe") {
        b.Add(BuildBox({0.03f, len, 0.09f}), kTorso, {m.chest * 0.55f, kTorsoTop - len * 0.5f + 0.02f, -0.07f}, {},
              {1, 1, 1}, true);
        b.Add(BuildBox({0.03f, len, 0.09f}), kTorso, {m.chest * 0.55f, kTorsoTop - len * 0.5f + 0.02f, 0.07f}, {},
              {1, 1, 1}, true);
        b.Add(BuildBox({m.chest * 1.08f, 0.07f, m.torsoWidth * 1.02f}), kTorso, {0, kTorsoTop - 0.62f, 0}, {},
              {1, 1, 1}, true);
    }
}

void Pants(PieceBuilder& b, const std::string& style, const BoxerMeasure& m) {
    if (style == "none") return;
    b.Add(BuildBox({m.chest * 1.14f, 0.3f, m.torsoWidth * 0.9f}), kBody, {0, -0.03f, 0});
    b.Add(BuildBox({m.chest * 1.17f, 0.07f, m.torsoWidth * 0.92f}), kBody, {0, 0.12f, 0}, {}, {1, 1, 1}, true);
    if (style == "trunks") {
        b.Both(BuildCylinder(m.thigh * 1.45f, 0.16f, 10), kLegL, kLegR, {0, -0.12f, 0});
        b.Both(BuildCylinder(m.thigh * 1.5f, 0.035f, 10), kLegL, kLegR, {0, -0.2f, 0}, {}, {1, 1, 1}, true);
    } else if (style == "track") {
        const float len = m.legLength - 0.18f;
        b.Both(BuildCylinder(m.thigh * 1.3f, len, 10), kLegL, kLegR, {0, -len * 0.5f, 0});
        b.Both(BuildBox({0.03f, len, 0.03f}), kLegL, kLegR, {0, -len * 0.5f, 0}, {}, {1, 1, 1}, true);
        b.Add(BuildBox({0.03f, len, 0.03f}), kLegL, {0, -len * 0.5f, -m.thigh * 1.3f});
        b.Add(BuildBox({0.035f, len, 0.035f}), kLegL, {0, -len * 0.5f, -m.thigh * 1.28f}, {}, {1, 1, 1}, true);
        b.Add(BuildBox({0.035f, len, 0.035f}), kLegR, {0, -len * 0.5f, m.thigh * 1.28f}, {}, {1, 1, 1}, true);
    } else if (style == "cargo") {
        const float len = m.legLength * 0.5f;
        b.Both(BuildCylinder(m.thigh * 1.45f, len, 10), kLegL, kLegR, {0, -len * 0.5f, 0});
        b.Add(BuildBox({0.12f, 0.12f, 0.04f}), kLegL, {0.02f, -len * 0.55f, -m.thigh * 1.45f}, {}, {1, 1, 1}, true);
        b.Add(BuildBox({0.12f, 0.12f, 0.04f}), kLegR, {0.02f, -len * 0.55f, m.thigh * 1.45f}, {}, {1, 1, 1}, true);
    }
}

void Shoes(PieceBuilder& b, const std::string& style, const BoxerMeasure& m) {
    if (style == "none") return;
    const float sole = -m.legLength;
    const float h = style == "sneaker" ? 0.12f : 0.15f;
    b.Both(BuildBox({0.31f, h, 0.16f}), kLegL, kLegR, {0.05f, sole + h * 0.5f + 0.02f, 0});
    b.Both(BuildBox({0.32f, 0.035f, 0.17f}), kLegL, kLegR, {0.05f, sole + 0.02f, 0}, {}, {1, 1, 1}, true);
    if (style == "hightop") {
        b.Both(BuildCylinder(m.thigh * 1.2f, 0.2f, 10), kLegL, kLegR, {0, sole + 0.24f, 0});
        b.Both(BuildCylinder(m.thigh * 1.25f, 0.04f, 10), kLegL, kLegR, {0, sole + 0.33f, 0}, {}, {1, 1, 1}, true);
    } else if (style == "sneaker") {
        b.Both(BuildBox({0.16f, 0.03f, 0.165f}), kLegL, kLegR, {0.05f, sole + 0.09f, 0}, {0, 0, -20}, {1, 1, 1}, true);
    } else if (style == "boots") {
        b.Both(BuildCylinder(m.thigh * 1.25f, 0.36f, 10), kLegL, kLegR, {0, sole + 0.3f, 0});
        b.Both(BuildCylinder(m.thigh * 1.32f, 0.05f, 10), kLegL, kLegR, {0, sole + 0.47f, 0}, {}, {1, 1, 1}, true);
    }
}

Material PieceMaterial(const std::string& name, Color c) {
    Material mat;
    mat.name = name;
    mat.color = c;
    mat.roughness = 0.7f;
    return mat;
}

}  // namespace

BoxerMeasure MeasureBoxer(const SceneObject& form) {
    BoxerMeasure m;
    m.chest = 2 * HalfExtent(form, "Body/Torso/Chest", 0, m.chest * 0.5f);
    m.torsoWidth = 2 * HalfExtent(form, "Body/Torso/Chest", 2, m.torsoWidth * 0.5f);
    m.upperArm = HalfExtent(form, "Body/Torso/ArmL/UpperArm", 0, m.upperArm);
    m.thigh = HalfExtent(form, "Body/LegL/Thigh", 0, m.thigh);
    if (const Transform* shoe = form.transform()->Find("Body/LegL/Shoe"))
        m.legLength = -(shoe->LocalPosition().y - 0.03f);
    return m;
}

std::unique_ptr<SceneObject> BuildOutfitPiece(SkinType type, int id, const OutfitItem& item, const BoxerMeasure& m) {
    auto root = SceneObject::CreateDetached(fmt::format("{}{}", SkinTypeName(type), id));
    root->SetActive(false);
    SceneObject* bones = SceneObject::Create("Bones", root->transform());
    std::vector<Ref<Transform>> boneList;
    for (const char* name : kBoneNames)
        boneList.emplace_back(SceneObject::Create(name, bones->transform())->transform());
    PieceBuilder b;
    switch (type) {
        case SkinType::Hair: Hair(b, item.style); break;
        case SkinType::Shirt: Shirt(b, item.style, m); break;
        case SkinType::Pant: Pants(b, item.style, m); break;
        case SkinType::Shoe: Shoes(b, item.style, m); break;
    }
    const auto add = [&](Mesh& mesh, const char* part, Color c) {
        if (mesh.positions.empty()) return;
        mesh.name = fmt::format("{}{}{}", SkinTypeName(type), id, part);
        mesh.bindPoses.assign(kBoneCount, Matrix4(1));
        SceneObject* o = SceneObject::Create(part, root->transform());
        auto* r = o->AddComponent<SkinnedMeshRenderer>();
        r->sharedMesh = std::make_shared<const Mesh>(std::move(mesh));
        r->SetMaterial(PieceMaterial(item.name, c));
        r->bones = boneList;
    };
    add(b.main, "Main", item.color);
    add(b.accent, "Accent", item.accent);
    return root;
}

OutfitCharater* DressCharacter(SceneObject& form, bool isPlayer) {
    GameContent* content = GameContent::Current();
    if (!content) {
        Debug::LogError("no content to dress the character from", &form);
        return nullptr;
    }
    const OutfitDefs& defs = content->Outfits();
    TemplateLibrary& lib = content->Templates();
    std::optional<BoxerMeasure> measure;
    auto outfit = std::make_unique<OutfitCharater>();
    outfit->isPlayer = isPlayer;
    for (int k = 0; k < kSkinTypeCount; ++k) {
        const SkinType type = static_cast<SkinType>(k);
        std::vector<Ref<SceneObject>>& list = type == SkinType::Hair    ? outfit->hairList
                                              : type == SkinType::Shirt ? outfit->shirtList
                                              : type == SkinType::Pant  ? outfit->pantList
                                                                        : outfit->shoeList;
        const auto& items = defs.Of(type);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string key = fmt::format("outfit/{}/{}/{}", form.Name(), OutfitKey(type), i);
            Ref<SceneObject> t = lib.Find(key);
            if (!t) {
                if (!measure) measure = MeasureBoxer(form);
                t = &lib.Add(key, BuildOutfitPiece(type, static_cast<int>(i), items[i], *measure));
            }
            list.push_back(t);
        }
    }
    return static_cast<OutfitCharater*>(form.AddComponentObject(std::move(outfit)));
}

}  // namespace rf
