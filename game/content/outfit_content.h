// The outfits of the skin shop (data/outfits.json): per kind (hair, shirt, pants, shoes) the
// items in shop order, each with its name, the style of clothing piece the model generator
// makes and its colours. Item 0 of a kind is what every new player wears.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/types.h"
#include "game/content/content_error.h"
#include "game/meta/skin_type.h"

namespace rf {

inline constexpr const char* kOutfitsFile = "outfits.json";

struct OutfitItem {
    std::string name;
    /// One of the styles OutfitStyles() lists for the item's kind; "none" adds nothing.
    std::string style;
    Color color = Color::White();
    Color accent = Color::White();
};

struct OutfitDefs {
    /// Indexed by SkinType, then by item id.
    std::array<std::vector<OutfitItem>, kSkinTypeCount> items;
    const std::vector<OutfitItem>& Of(SkinType type) const { return items[static_cast<std::size_t>(type)]; }
};

/// The styles the model generator knows for a kind ("none" first).
const std::vector<std::string>& OutfitStyles(SkinType type);
/// The file's key of a kind: "hair", "shirt", "pant", "shoe".
const char* OutfitKey(SkinType type);

/// Parses outfits.json; every problem is recorded with its JSON pointer.
OutfitDefs ParseOutfits(const std::string& text, ContentErrors& errors);
/// Reads dir/outfits.json (a missing file is an error).
OutfitDefs LoadOutfits(const std::filesystem::path& dir, ContentErrors& errors);

}  // namespace rf
