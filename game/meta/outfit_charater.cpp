// Dressing a character from the saved choice or at random.
#include "game/meta/outfit_charater.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"

namespace rf {

RF_COMPONENT_IMPL(OutfitCharater)

void OutfitCharater::Describe(Description<OutfitCharater>& d) {
    // The lists name library templates: a copy of the character keeps them as they are.
    d.Field(
        "hairList", [](const OutfitCharater& o) { return ToJson(o.hairList); },
        [](OutfitCharater& o, const Json& j, const FieldContext& c) { return ValueFromJson(j, o.hairList, c); });
    d.Field(
        "shirtList", [](const OutfitCharater& o) { return ToJson(o.shirtList); },
        [](OutfitCharater& o, const Json& j, const FieldContext& c) { return ValueFromJson(j, o.shirtList, c); });
    d.Field(
        "pantList", [](const OutfitCharater& o) { return ToJson(o.pantList); },
        [](OutfitCharater& o, const Json& j, const FieldContext& c) { return ValueFromJson(j, o.pantList, c); });
    d.Field(
        "shoeList", [](const OutfitCharater& o) { return ToJson(o.shoeList); },
        [](OutfitCharater& o, const Json& j, const FieldContext& c) { return ValueFromJson(j, o.shoeList, c); });
    d.Ref("currentHair", &OutfitCharater::currentHair);
    d.Ref("currentShirt", &OutfitCharater::currentShirt);
    d.Ref("currentPant", &OutfitCharater::currentPant);
    d.Ref("currentShoe", &OutfitCharater::currentShoe);
    d.Field("isPlayer", &OutfitCharater::isPlayer);
    d.Op("EnemyCostume", &OutfitCharater::EnemyCostume);
    d.Op("SetCostume", &OutfitCharater::SetCostume);
}

void OutfitCharater::OnEnable() {
    if (!listening_) {
        EventDispatcherExtension::RegisterListener(this, EventID::CostumeChange, &OutfitCharater::CostumeChange);
        listening_ = true;
    }
    stitch = Stitcher{};
    if (isPlayer)
        CostumeChange(EventParam());
    else
        EnemyCostume();
}

void OutfitCharater::CostumeChange(const EventParam& /*payload*/) {
    SetCostume(PlayerPrefSave::HairId(), PlayerPrefSave::ShirtId(), PlayerPrefSave::PantId(), PlayerPrefSave::ShoeId());
}

void OutfitCharater::EnemyCostume() {
    const auto pick = [](const std::vector<Ref<SceneObject>>& list) {
        return Random::Range(0, static_cast<int>(list.size()));
    };
    const int hair = pick(hairList);
    const int shirt = pick(shirtList);
    const int pant = pick(pantList);
    const int shoe = pick(shoeList);
    SetCostume(hair, shirt, pant, shoe);
}

void OutfitCharater::SetCostume(int idHair, int idShirt, int idPant, int idShoe) {
    for (Ref<SceneObject>* current : {&currentHair, &currentShirt, &currentPant, &currentShoe}) {
        if (SceneObject* piece = current->Get()) {
            // Off at once, so this frame never draws the old and the new piece together.
            piece->SetActive(false);
            Destroy(piece);
        }
        *current = nullptr;
    }
    const auto dress = [this](const std::vector<Ref<SceneObject>>& list, int id, const char* kind) -> SceneObject* {
        if (id < 0 || id >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(id)]) {
            Debug::Error(this, "no {} template {} to dress (the list holds {})", kind, id, list.size());
            return nullptr;
        }
        return stitch.Stitch(list[static_cast<std::size_t>(id)].Get(), gameObject());
    };
    currentHair = dress(hairList, idHair, "hair");
    currentShirt = dress(shirtList, idShirt, "shirt");
    currentPant = dress(pantList, idPant, "pants");
    currentShoe = dress(shoeList, idShoe, "shoes");
}

}  // namespace rf
