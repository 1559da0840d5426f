// SkinType: the four kinds of outfit piece, and the saved worn id and ownership marker of an
// item of each kind, so the shop and the dressed characters read them through one place.
#pragma once

namespace rf {

enum class SkinType : int { Hair = 0, Shirt = 1, Pant = 2, Shoe = 3 };

inline constexpr int kSkinTypeCount = 4;

/// "Hair", "Shirt", "Pant", "Shoe" (also the rewarded ad's placement); "?" outside the four.
const char* SkinTypeName(SkinType type);
bool IsSkinType(SkinType type);
/// The worn item of a kind (PlayerPrefSave.HairId ...); -1 outside the four kinds.
int WornSkin(SkinType type);
void SetWornSkin(SkinType type, int id);
/// Whether the ownership marker of item `id` exists ("ShirtId3").
bool OwnsSkin(SkinType type, int id);
void SetOwnsSkin(SkinType type, int id);

}  // namespace rf
