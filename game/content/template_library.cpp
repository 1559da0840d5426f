// Building the content's templates.
#include "game/content/template_library.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/gfx/shadow_caster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/run/merge_obj.h"
#include "game/run/weapon_stat.h"

namespace rf {

namespace {

constexpr float kBossScale = 1.25f;  // a boss stands a head taller than the enemies of its level
// A merge item is a UI icon as large as the board's slot frame leaves room for.
constexpr float kItemSize = 170;

}  // namespace

SceneObject& TemplateLibrary::Keep(std::unique_ptr<SceneObject> tmpl) {
    assert(tmpl && tmpl->GetScene() == nullptr && "templates live outside every scene");
    SceneObject& ref = *tmpl;
    owned_.push_back(std::move(tmpl));
    return ref;
}

void TemplateLibrary::Build(const ContentDefs& defs, const Hooks& hooks) {
    assert(items_.empty() && "a library is built once");
    static const CollectionEntry noEntry;

    // Items first, then their tables: a table may name any item, itself included.
    std::vector<MergeObj*> objs;
    for (const ItemDef& def : defs.items) {
        const CollectionEntry& text = def.id < static_cast<int>(defs.collection.size())
                                          ? defs.collection[static_cast<std::size_t>(def.id)]
                                          : noEntry;
        auto obj = SceneObject::CreateDetachedWith<RectTransform>(text.title.empty() ? "Item " + std::to_string(def.id)
                                                                                     : text.title);
        static_cast<RectTransform*>(obj->transform())->SetSizeDelta({kItemSize, kItemSize});
        auto* icon = obj->AddComponent<Image>();
        icon->icon = "item_" + std::to_string(def.id);
        icon->sprite = "";
        auto* m = obj->AddComponent<MergeObj>();
        m->image = icon;
        m->weaponId = def.id;
        m->level = def.level;
        m->tier = def.tier;
        m->powerStat = def.powerStat;
        m->isWeapon = def.isWeapon;
        m->ultimate = def.ultimate;
        objs.push_back(m);
        SceneObject& kept = Keep(std::move(obj));
        items_.emplace_back(&kept);
        if (hooks.item) hooks.item(kept, def, text);
    }
    for (const ItemDef& def : defs.items) {
        MergeObj* m = objs[static_cast<std::size_t>(def.id)];
        m->weaponCombination.assign(items_.size(), Ref<SceneObject>());
        for (const MergeDef& md : def.merges)
            m->weaponCombination[static_cast<std::size_t>(md.with)] = items_[static_cast<std::size_t>(md.makes)];
    }

    weapons_.assign(items_.size(), Ref<SceneObject>());
    for (const auto& [id, def] : defs.weapons) {
        if (id < 0 || id >= static_cast<int>(items_.size())) continue;
        auto obj = SceneObject::CreateDetached("Weapon " + items_[static_cast<std::size_t>(id)]->Name());
        auto* w = obj->AddComponent<WeaponStat>();
        w->powerStat = def.powerStat;
        w->heavy = def.heavy;
        SceneObject& kept = Keep(std::move(obj));
        weapons_[static_cast<std::size_t>(id)] = &kept;
        if (hooks.weapon) hooks.weapon(kept, def);
    }
    for (const EnemyWeaponDef& def : defs.enemyWeapons) {
        auto obj = SceneObject::CreateDetached("Enemy Weapon " + def.name);
        auto* w = obj->AddComponent<WeaponStat>();
        w->powerStat = def.powerStat;
        w->heavy = def.heavy;
        SceneObject& kept = Keep(std::move(obj));
        enemyWeapons_.emplace_back(&kept);
        if (hooks.enemyWeapon) hooks.enemyWeapon(kept, def);
    }
    for (EncounterKind kind : {EncounterKind::Enemy, EncounterKind::Boss, EncounterKind::Chest}) {
        auto obj = SceneObject::CreateDetached(kind == EncounterKind::Enemy  ? "Enemy"
                                               : kind == EncounterKind::Boss ? "Boss"
                                                                             : "Chest");
        obj->SetTag(kind == EncounterKind::Chest ? "Chest" : "Enemy");
        if (kind != EncounterKind::Chest) obj->AddComponent<ShadowCaster>();  // a fighter on his feet
        if (kind == EncounterKind::Boss) obj->transform()->SetLocalScale(Vector3(kBossScale));
        SceneObject& kept = Keep(std::move(obj));
        encounters_[kind] = &kept;
        if (hooks.encounter) hooks.encounter(kept, kind);
    }
}

Ref<SceneObject> TemplateLibrary::Item(int id) const {
    if (id < 0 || id >= static_cast<int>(items_.size())) {
        Debug::Error("no merge item template with id {}", id);
        return {};
    }
    return items_[static_cast<std::size_t>(id)];
}

Ref<SceneObject> TemplateLibrary::Encounter(EncounterKind kind) const {
    auto it = encounters_.find(kind);
    return it == encounters_.end() ? Ref<SceneObject>() : it->second;
}

SceneObject& TemplateLibrary::Add(const std::string& key, std::unique_ptr<SceneObject> tmpl) {
    if (named_.count(key)) Debug::Error("template \"{}\" is added twice; the later one wins", key);
    SceneObject& kept = Keep(std::move(tmpl));
    named_[key] = &kept;
    return kept;
}

Ref<SceneObject> TemplateLibrary::Find(const std::string& key) const {
    auto it = named_.find(key);
    return it == named_.end() ? Ref<SceneObject>() : it->second;
}

}  // namespace rf
