// The game's icon drawings, registered with the engine's IconArtLibrary for the renderer.
//
// Icon ids understood (Image::icon, and the tier frames also as Image::sprite):
// - "coin", "gem", "heart" / "health", "attack" / "fist" / "glove", "income" / "money" / "cash",
//   "ad" / "video" / "play", "lock", "star", "shield", "close" / "x", "check", "wheel", "chest",
//   "sound", "music", "settings", "boost" / "autotap" / "auto", "double" / "x2", "hand",
//   "arrow", "skull", "trophy", "energy"
// - merge items: "item_N", "itemN", "weapon_N", "merge_N", "sword_N", "N" or any "word_N" with N
//   in 0..39
// - tier frames: "tier_N" / "frame_N" (N 0..5)
// - outfit pieces: "outfit_<kind>_<style>", painted white for the image's colour to tint, and
//   "outfit_<kind>_<style>_accent", the part in the piece's second colour
#pragma once

#include <string_view>

namespace rf {

struct IconArt;

/// Makes DrawGameIcon the engine's icon drawer. Idempotent.
void RegisterIconDrawings();
/// The drawing of `id`, or false for an id the game does not draw.
bool DrawGameIcon(std::string_view id, IconArt& out);
/// The merge item an icon id names, or -1.
int IconItemId(std::string_view icon);
/// The tier a "tier_N" / "frame_N" id names, or -1.
int IconTier(std::string_view icon);

}  // namespace rf
