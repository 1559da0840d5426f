// The saved outfit choice and ownership, by kind.
#include "game/meta/skin_type.h"

#include "game/core/player_pref_save.h"

namespace rf {

const char* SkinTypeName(SkinType type) {
    switch (type) {
        case SkinType::Hair: return "Hair";
        case SkinType::Shirt: return "Shirt";
        case SkinType::Pant: return "Pant";
        case SkinType::Shoe: return "Shoe";
    }
    return "?";
}

bool IsSkinType(SkinType type) { return static_cast<int>(type) >= 0 && static_cast<int>(type) < kSkinTypeCount; }

int WornSkin(SkinType type) {
    switch (type) {
        case SkinType::Hair: return PlayerPrefSave::HairId();
        case SkinType::Shirt: return PlayerPrefSave::ShirtId();
        case SkinType::Pant: return PlayerPrefSave::PantId();
        case SkinType::Shoe: return PlayerPrefSave::ShoeId();
    }
    return -1;
}

void SetWornSkin(SkinType type, int id) {
    switch (type) {
        case SkinType::Hair: PlayerPrefSave::SetHairId(id); break;
        case SkinType::Shirt: PlayerPrefSave::SetShirtId(id); break;
        case SkinType::Pant: PlayerPrefSave::SetPantId(id); break;
        case SkinType::Shoe: PlayerPrefSave::SetShoeId(id); break;
    }
}

bool OwnsSkin(SkinType type, int id) {
    switch (type) {
        case SkinType::Hair: return PlayerPrefSave::HasHairKey(id);
        case SkinType::Shirt: return PlayerPrefSave::HasShirtKey(id);
        case SkinType::Pant: return PlayerPrefSave::HasPantKey(id);
        case SkinType::Shoe: return PlayerPrefSave::HasShoeKey(id);
    }
    return false;
}

void SetOwnsSkin(SkinType type, int id) {
    switch (type) {
        case SkinType::Hair: PlayerPrefSave::SetHairKey(id); break;
        case SkinType::Shirt: PlayerPrefSave::SetShirtKey(id); break;
        case SkinType::Pant: PlayerPrefSave::SetPantKey(id); break;
        case SkinType::Shoe: PlayerPrefSave::SetShoeKey(id); break;
    }
}

}  // namespace rf
