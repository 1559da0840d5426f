// The game's icons, described as shapes for the renderer (engine/ui/icon_art.h): currencies,
// stats, ads, controls, the 40 merge items by family, the tier frames and the outfit pieces.
#include "game/ui/icon_drawings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/ui/icon_art.h"

namespace rf {
namespace {

Vector3 Hex(unsigned v) { return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f}; }

// ---- palette ----------------------------------------------------------------------------------
const Vector3 kGold = Hex(0xFFC83D), kGoldDark = Hex(0xE0962A), kRed = Hex(0xF04A4A), kWhite = Hex(0xFFFFFF),
              kCyan = Hex(0x4FD8F5), kBlue = Hex(0x3D8BF0), kGreen = Hex(0x4CCB5A), kPurple = Hex(0xA05CF0),
              kGrey = Hex(0x9AA3B5), kDark = Hex(0x4A4458), kBrown = Hex(0xA8683A), kTan = Hex(0xE2B27A),
              kPink = Hex(0xFF8FC0), kOrange = Hex(0xFF8A2A);

const std::array<Vector3, 6> kTierColors = {Hex(0xB8BFCC), Hex(0x5BD068), Hex(0x4A9BF5),
                                            Hex(0xB36BF5), Hex(0xFF9A2E), Hex(0xFFD23F)};

// ---- item families ----------------------------------------------------------------------------
enum class Family { Bottle, IcePack, Shake, Wraps, Rope, Towel, Glove, Flail, Hammer, Belt, Post, Ball, Kit, Bag };

struct ItemLook {
    Family family;
    Vector3 color;
};

const std::array<ItemLook, 40> kItems = {{
    {Family::Bottle, kBlue},        {Family::IcePack, kCyan},       {Family::Shake, kPink},
    {Family::Wraps, kWhite},        {Family::Rope, kTan},           {Family::Wraps, Hex(0xF2D8B0)},
    {Family::Rope, Hex(0xE89B5A)},  {Family::Towel, Hex(0xF5E27A)}, {Family::Rope, kBrown},
    {Family::Glove, kRed},          {Family::Rope, kGrey},          {Family::Towel, kWhite},
    {Family::Towel, kBlue},         {Family::Rope, Hex(0x7A4A2A)},  {Family::Glove, kBrown},
    {Family::Flail, kGrey},         {Family::Towel, Hex(0xC8D0DC)}, {Family::Flail, kRed},
    {Family::Glove, kBlue},         {Family::Rope, Hex(0x8A93A5)},  {Family::Rope, kRed},
    {Family::Ball, kBrown},         {Family::Kit, kWhite},          {Family::Glove, kGold},
    {Family::Belt, kGold},          {Family::Post, kRed},           {Family::Hammer, kRed},
    {Family::Glove, Hex(0xFFE84A)}, {Family::Hammer, kGold},        {Family::Flail, kCyan},
    {Family::Hammer, kGrey},        {Family::Hammer, kBrown},       {Family::Hammer, kBlue},
    {Family::Glove, kOrange},       {Family::Wraps, kGreen},        {Family::Bag, kGrey},
    {Family::Rope, kPurple},        {Family::Belt, kPurple},        {Family::Hammer, kGoldDark},
    {Family::Bag, kGold},
}};

void PaintGlove(IconArt& c, Vector3 col) {
    c.Box({0.5f, 0.80f}, {0.17f, 0.09f}, 0.04f, kWhite);  // cuff
    c.Circle({0.52f, 0.45f}, 0.27f, col);                 // fist
    c.Circle({0.28f, 0.52f}, 0.12f, col);                 // thumb
    c.Box({0.5f, 0.66f}, {0.2f, 0.1f}, 0.06f, col);
    c.Capsule({0.42f, 0.3f}, {0.62f, 0.3f}, 0.03f, {col.r * 0.75f, col.g * 0.75f, col.b * 0.75f}, false);
}

void PaintItem(IconArt& c, int id) {
    const ItemLook look = kItems[static_cast<size_t>(id)];
    const Vector3 col = look.color;
    const Vector3 dark{col.r * 0.7f, col.g * 0.7f, col.b * 0.7f};
    switch (look.family) {
        case Family::Bottle:
            c.Box({0.5f, 0.58f}, {0.17f, 0.28f}, 0.08f, col);
            c.Box({0.5f, 0.24f}, {0.07f, 0.08f}, 0.02f, kWhite);
            c.Box({0.5f, 0.6f}, {0.17f, 0.07f}, 0.0f, kWhite, 0, false);
            break;
        case Family::IcePack:
            c.Box({0.5f, 0.55f}, {0.3f, 0.22f}, 0.1f, col);
            c.Box({0.5f, 0.26f}, {0.1f, 0.06f}, 0.03f, kWhite);
            c.Star({0.5f, 0.56f}, 0.12f, kWhite, false);
            break;
        case Family::Shake:
            c.Tri({0.26f, 0.3f}, {0.74f, 0.3f}, {0.62f, 0.86f}, col, 0.02f);
            c.Tri({0.26f, 0.3f}, {0.62f, 0.86f}, {0.38f, 0.86f}, col, 0.02f);
            c.Box({0.5f, 0.27f}, {0.27f, 0.05f}, 0.03f, kWhite);
            c.Capsule({0.56f, 0.24f}, {0.66f, 0.08f}, 0.025f, kRed);
            break;
        case Family::Wraps:
            c.Box({0.5f, 0.52f}, {0.22f, 0.3f}, 0.12f, col);
            for (int i = 0; i < 4; ++i)
                c.Capsule({0.3f, 0.32f + i * 0.12f}, {0.7f, 0.38f + i * 0.12f}, 0.02f, dark, false);
            break;
        case Family::Rope:
            c.Ring({0.5f, 0.5f}, 0.26f, 0.09f, col);
            c.Ring({0.5f, 0.5f}, 0.13f, 0.07f, dark);
            c.Box({0.78f, 0.78f}, {0.05f, 0.11f}, 0.03f, kRed, -40);
            break;
        case Family::Towel:
            c.Box({0.5f, 0.52f}, {0.3f, 0.22f}, 0.06f, col, -12);
            c.Capsule({0.26f, 0.5f}, {0.72f, 0.4f}, 0.02f, dark, false);
            c.Capsule({0.28f, 0.64f}, {0.74f, 0.54f}, 0.02f, dark, false);
            break;
        case Family::Glove: PaintGlove(c, col); break;
        case Family::Flail:
            c.Box({0.26f, 0.74f}, {0.06f, 0.16f}, 0.03f, kBrown, 35);
            c.Capsule({0.32f, 0.64f}, {0.56f, 0.4f}, 0.018f, kGrey);
            c.Circle({0.64f, 0.34f}, 0.18f, col);
            c.Circle({0.58f, 0.28f}, 0.05f, kWhite, false);
            break;
        case Family::Hammer:
            c.Box({0.5f, 0.62f}, {0.05f, 0.28f}, 0.03f, kBrown, 30);
            c.Box({0.62f, 0.32f}, {0.24f, 0.13f}, 0.05f, col, 30);
            break;
        case Family::Belt:
            c.Box({0.5f, 0.5f}, {0.42f, 0.11f}, 0.04f, kDark);
            c.Box({0.5f, 0.5f}, {0.18f, 0.2f}, 0.08f, col);
            c.Star({0.5f, 0.5f}, 0.1f, kWhite, false);
            break;
        case Family::Post:
            c.Box({0.5f, 0.55f}, {0.09f, 0.36f}, 0.04f, col);
            c.Capsule({0.1f, 0.4f}, {0.9f, 0.4f}, 0.03f, kWhite);
            c.Capsule({0.1f, 0.58f}, {0.9f, 0.58f}, 0.03f, kWhite);
            break;
        case Family::Ball:
            c.Circle({0.5f, 0.52f}, 0.32f, col);
            c.Capsule({0.22f, 0.42f}, {0.78f, 0.42f}, 0.02f, dark, false);
            c.Capsule({0.22f, 0.62f}, {0.78f, 0.62f}, 0.02f, dark, false);
            break;
        case Family::Kit:
            c.Box({0.5f, 0.56f}, {0.34f, 0.26f}, 0.07f, col);
            c.Box({0.5f, 0.27f}, {0.12f, 0.06f}, 0.03f, kDark);
            c.Box({0.5f, 0.56f}, {0.05f, 0.15f}, 0.0f, kRed, 0, false);
            c.Box({0.5f, 0.56f}, {0.15f, 0.05f}, 0.0f, kRed, 0, false);
            break;
        case Family::Bag:
            c.Capsule({0.5f, 0.14f}, {0.5f, 0.26f}, 0.02f, kGrey);
            c.Box({0.5f, 0.58f}, {0.2f, 0.32f}, 0.14f, col);
            c.Box({0.5f, 0.58f}, {0.2f, 0.04f}, 0.0f, dark, 0, false);
            break;
    }
    if (id >= 27) c.Star({0.82f, 0.18f}, 0.11f, kGold);  // ultimates sparkle
}

// An outfit piece's silhouette ("outfit_<kind>_<style>"), painted white so that the image's colour
// (the piece's own) tints it; "..._accent" paints only the part in the piece's second colour (a
// band, a collar, a waistband, a sole) to lay over it. Answers false for another name.
bool PaintOutfit(IconArt& c, const std::string& id) {
    constexpr std::string_view kPrefix = "outfit_";
    if (id.rfind(kPrefix, 0) != 0) return false;
    std::string rest = id.substr(kPrefix.size());
    const bool accent = rest.size() > 7 && rest.compare(rest.size() - 7, 7, "_accent") == 0;
    if (accent) rest.resize(rest.size() - 7);
    const std::size_t us = rest.find('_');
    const std::string kind = rest.substr(0, us);
    const std::string style = us == std::string::npos ? std::string("none") : rest.substr(us + 1);
    const Vector3 w = kWhite;
    if (kind == "hair") {
        if (accent) {
            if (style == "cap")
                c.Box({0.66f, 0.58f}, {0.26f, 0.06f}, 0.04f, w);
            else
                c.Box({0.5f, 0.66f}, {0.3f, 0.04f}, 0.03f, w, 0, false);
            return true;
        }
        if (style == "mohawk") {
            c.Box({0.5f, 0.58f}, {0.28f, 0.1f}, 0.08f, w);
            c.Box({0.5f, 0.36f}, {0.08f, 0.24f}, 0.06f, w);
        } else if (style == "afro") {
            c.Circle({0.5f, 0.46f}, 0.38f, w);
        } else if (style == "spikes") {
            c.Box({0.5f, 0.6f}, {0.3f, 0.1f}, 0.06f, w);
            for (int i = 0; i < 5; ++i) {
                const float x = 0.24f + 0.13f * static_cast<float>(i);
                c.Tri({x - 0.08f, 0.56f}, {x + 0.08f, 0.56f}, {x, 0.16f}, w, 0.01f);
            }
        } else if (style == "cap") {
            c.Box({0.46f, 0.44f}, {0.3f, 0.18f}, 0.17f, w);
            c.Box({0.66f, 0.58f}, {0.26f, 0.06f}, 0.04f, w);
        } else {
            c.Box({0.5f, 0.5f}, {0.32f, 0.2f}, 0.18f, w);
        }
        return true;
    }
    if (kind == "shirt") {
        if (accent) {
            if (style == "tank")
                c.Box({0.5f, 0.58f}, {0.22f, 0.04f}, 0.02f, w, 0, false);
            else
                c.Box({0.5f, 0.3f}, {0.11f, 0.05f}, 0.04f, w, 0, false);
            return true;
        }
        const bool longSleeves = style == "hoodie" || style == "robe";
        const float bottom = style == "robe" ? 0.92f : 0.84f;
        c.Box({0.5f, (0.28f + bottom) * 0.5f}, {style == "robe" ? 0.27f : 0.22f, (bottom - 0.28f) * 0.5f}, 0.05f, w);
        if (style == "tank") {
            c.Box({0.38f, 0.22f}, {0.04f, 0.08f}, 0.02f, w);
            c.Box({0.62f, 0.22f}, {0.04f, 0.08f}, 0.02f, w);
        } else if (style != "none") {
            const float reach = longSleeves ? 0.2f : 0.1f;
            c.Capsule({0.32f, 0.34f}, {0.32f - reach, 0.34f + reach * 1.6f}, 0.08f, w);
            c.Capsule({0.68f, 0.34f}, {0.68f + reach, 0.34f + reach * 1.6f}, 0.08f, w);
        }
        if (style == "hoodie") c.Circle({0.5f, 0.2f}, 0.13f, w);
        return true;
    }
    if (kind == "pant") {
        if (accent) {
            c.Box({0.5f, 0.24f}, {0.27f, 0.04f}, 0.02f, w, 0, false);
            return true;
        }
        const float legEnd = style == "track" ? 0.92f : style == "cargo" ? 0.72f : style == "trunks" ? 0.62f : 0.56f;
        c.Box({0.5f, 0.3f}, {0.27f, 0.1f}, 0.03f, w);
        c.Box({0.37f, (0.36f + legEnd) * 0.5f}, {0.13f, (legEnd - 0.36f) * 0.5f}, 0.03f, w);
        c.Box({0.63f, (0.36f + legEnd) * 0.5f}, {0.13f, (legEnd - 0.36f) * 0.5f}, 0.03f, w);
        if (style == "cargo") {
            c.Box({0.3f, 0.56f}, {0.06f, 0.06f}, 0.01f, Hex(0x000000), 0, false);
            c.Box({0.7f, 0.56f}, {0.06f, 0.06f}, 0.01f, Hex(0x000000), 0, false);
        }
        return true;
    }
    if (kind == "shoe") {
        if (accent) {
            c.Box({0.54f, 0.8f}, {0.36f, 0.04f}, 0.03f, w, 0, false);
            return true;
        }
        const float top = style == "boots" ? 0.14f : style == "hightop" ? 0.26f : style == "sneaker" ? 0.48f : 0.4f;
        c.Box({0.38f, (top + 0.7f) * 0.5f}, {0.14f, (0.7f - top) * 0.5f}, 0.05f, w);
        c.Box({0.54f, 0.68f}, {0.36f, 0.12f}, style == "sneaker" ? 0.12f : 0.06f, w);
        return true;
    }
    return false;
}

bool PaintNamed(IconArt& c, const std::string& id) {
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (id == n) return true;
        return false;
    };
    if (is({"coin", "coins"})) {
        c.Circle({0.5f, 0.5f}, 0.4f, kGold).Ring({0.5f, 0.5f}, 0.29f, 0.04f, kGoldDark, false);
        c.Box({0.5f, 0.5f}, {0.05f, 0.16f}, 0.03f, kGoldDark, 0, false);
    } else if (is({"gem", "gems", "diamond"})) {
        c.Tri({0.2f, 0.38f}, {0.8f, 0.38f}, {0.5f, 0.88f}, kCyan, 0.01f);
        c.Box({0.5f, 0.3f}, {0.26f, 0.09f}, 0.02f, Hex(0x9BEBFF));
        c.Tri({0.36f, 0.4f}, {0.64f, 0.4f}, {0.5f, 0.78f}, kWhite, 0, false);
    } else if (is({"heart", "health", "hp", "heal"})) {
        c.Circle({0.35f, 0.4f}, 0.19f, kRed).Circle({0.65f, 0.4f}, 0.19f, kRed);
        c.Tri({0.17f, 0.47f}, {0.83f, 0.47f}, {0.5f, 0.86f}, kRed, 0.02f);
        c.Circle({0.32f, 0.35f}, 0.06f, kWhite, false);
    } else if (is({"attack", "fist", "glove", "punch", "power"})) {
        PaintGlove(c, kRed);
    } else if (is({"income", "money", "cash"})) {
        c.Box({0.5f, 0.56f}, {0.38f, 0.22f}, 0.05f, kGreen, -8);
        c.Circle({0.5f, 0.56f}, 0.11f, Hex(0x2E9E45), false);
        c.Circle({0.74f, 0.3f}, 0.16f, kGold);
    } else if (is({"ad", "video", "play", "watch", "rewarded"})) {
        c.Box({0.5f, 0.5f}, {0.4f, 0.3f}, 0.1f, Hex(0xFF5E7E));
        c.Tri({0.4f, 0.34f}, {0.4f, 0.66f}, {0.66f, 0.5f}, kWhite, 0.02f, false);
    } else if (is({"lock", "locked"})) {
        c.Ring({0.5f, 0.36f}, 0.17f, 0.08f, kGrey);
        c.Box({0.5f, 0.62f}, {0.28f, 0.22f}, 0.06f, kGold);
        c.Circle({0.5f, 0.6f}, 0.05f, kDark, false);
    } else if (is({"star"})) {
        c.Star({0.5f, 0.54f}, 0.42f, kGold);
    } else if (is({"shield", "defend", "defense"})) {
        c.Box({0.5f, 0.38f}, {0.32f, 0.2f}, 0.06f, kBlue);
        c.Tri({0.18f, 0.45f}, {0.82f, 0.45f}, {0.5f, 0.9f}, kBlue, 0.03f);
        c.Star({0.5f, 0.48f}, 0.14f, kWhite, false);
    } else if (is({"close", "x", "cross"})) {
        c.Circle({0.5f, 0.5f}, 0.42f, kRed);
        c.Box({0.5f, 0.5f}, {0.26f, 0.06f}, 0.05f, kWhite, 45, false);
        c.Box({0.5f, 0.5f}, {0.26f, 0.06f}, 0.05f, kWhite, -45, false);
    } else if (is({"check", "ok", "done"})) {
        c.Circle({0.5f, 0.5f}, 0.42f, kGreen);
        c.Capsule({0.3f, 0.52f}, {0.44f, 0.66f}, 0.06f, kWhite, false);
        c.Capsule({0.44f, 0.66f}, {0.72f, 0.36f}, 0.06f, kWhite, false);
    } else if (is({"wheel", "spin", "fortune"})) {
        c.Circle({0.5f, 0.5f}, 0.42f, kGold);
        const std::array<Vector3, 4> seg = {kRed, kBlue, kGreen, kPurple};
        for (int i = 0; i < 8; ++i) {
            float a0 = i * 0.7854f, a1 = a0 + 0.7854f;
            c.Tri({0.5f, 0.5f}, {0.5f + 0.35f * std::cos(a0), 0.5f + 0.35f * std::sin(a0)},
                  {0.5f + 0.35f * std::cos(a1), 0.5f + 0.35f * std::sin(a1)}, seg[static_cast<size_t>(i % 4)], 0,
                  false);
        }
        c.Circle({0.5f, 0.5f}, 0.08f, kWhite, false);
    } else if (is({"chest", "reward", "gift"})) {
        c.Box({0.5f, 0.64f}, {0.36f, 0.2f}, 0.04f, kBrown);
        c.Box({0.5f, 0.38f}, {0.36f, 0.12f}, 0.08f, Hex(0xC88048));
        c.Box({0.5f, 0.5f}, {0.07f, 0.09f}, 0.02f, kGold);
    } else if (is({"sound", "sfx", "volume"})) {
        c.Box({0.3f, 0.5f}, {0.1f, 0.12f}, 0.02f, kWhite);
        c.Tri({0.3f, 0.5f}, {0.58f, 0.2f}, {0.58f, 0.8f}, kWhite, 0.02f);
        c.Ring({0.56f, 0.5f}, 0.24f, 0.05f, kWhite);
    } else if (is({"music"})) {
        c.Circle({0.34f, 0.72f}, 0.12f, kWhite).Circle({0.7f, 0.64f}, 0.12f, kWhite);
        c.Box({0.44f, 0.46f}, {0.03f, 0.26f}, 0.01f, kWhite).Box({0.8f, 0.38f}, {0.03f, 0.26f}, 0.01f, kWhite);
        c.Box({0.62f, 0.2f}, {0.2f, 0.05f}, 0.01f, kWhite, -12);
    } else if (is({"settings", "gear", "options"})) {
        for (int i = 0; i < 4; ++i) c.Box({0.5f, 0.5f}, {0.4f, 0.08f}, 0.03f, kGrey, i * 45.0f);
        c.Circle({0.5f, 0.5f}, 0.28f, kGrey).Circle({0.5f, 0.5f}, 0.11f, kDark, false);
    } else if (is({"boost", "autotap", "auto", "energy", "lightning"})) {
        c.Tri({0.58f, 0.08f}, {0.24f, 0.56f}, {0.52f, 0.56f}, kGold, 0.01f);
        c.Tri({0.48f, 0.44f}, {0.76f, 0.44f}, {0.42f, 0.92f}, kGold, 0.01f);
    } else if (is({"double", "x2", "doubleincome"})) {
        c.Circle({0.38f, 0.56f}, 0.27f, kGoldDark).Circle({0.62f, 0.46f}, 0.27f, kGold);
        c.Box({0.62f, 0.46f}, {0.05f, 0.13f}, 0.03f, kGoldDark, 0, false);
    } else if (is({"hand", "tap", "pointer"})) {
        c.Capsule({0.46f, 0.18f}, {0.46f, 0.55f}, 0.08f, kWhite);
        c.Box({0.56f, 0.68f}, {0.2f, 0.2f}, 0.1f, kWhite);
        c.Capsule({0.62f, 0.45f}, {0.62f, 0.6f}, 0.07f, kWhite);
    } else if (is({"arrow", "next", "right"})) {
        c.Box({0.4f, 0.5f}, {0.22f, 0.1f}, 0.04f, kGreen);
        c.Tri({0.56f, 0.24f}, {0.56f, 0.76f}, {0.86f, 0.5f}, kGreen, 0.02f);
    } else if (is({"skull", "enemy", "boss"})) {
        c.Circle({0.5f, 0.44f}, 0.3f, kWhite).Box({0.5f, 0.72f}, {0.16f, 0.1f}, 0.04f, kWhite);
        c.Circle({0.39f, 0.44f}, 0.08f, kDark, false).Circle({0.61f, 0.44f}, 0.08f, kDark, false);
    } else if (is({"trophy", "win", "cup"})) {
        c.Box({0.5f, 0.34f}, {0.24f, 0.2f}, 0.1f, kGold);
        c.Box({0.5f, 0.62f}, {0.05f, 0.12f}, 0.02f, kGoldDark).Box({0.5f, 0.8f}, {0.2f, 0.06f}, 0.02f, kGoldDark);
        c.Ring({0.26f, 0.36f}, 0.1f, 0.04f, kGold).Ring({0.74f, 0.36f}, 0.1f, 0.04f, kGold);
    } else {
        return false;
    }
    return true;
}

bool ParseNumber(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int IconItemId(std::string_view s) {
    int n = -1;
    if (ParseNumber(s, n)) return n >= 0 && n < 40 ? n : -1;
    if (s.rfind("item", 0) == 0 && ParseNumber(s.substr(4), n)) return n >= 0 && n < 40 ? n : -1;
    const auto us = s.rfind('_');
    if (us == std::string_view::npos || IconTier(s) >= 0) return -1;
    if (!ParseNumber(s.substr(us + 1), n)) return -1;
    return n >= 0 && n < 40 ? n : -1;
}

int IconTier(std::string_view s) {
    int n = -1;
    for (std::string_view prefix : {"tier_", "frame_", "tier"}) {
        if (s.rfind(prefix, 0) == 0 && ParseNumber(s.substr(prefix.size()), n)) return n >= 0 && n <= 5 ? n : -1;
    }
    return -1;
}

bool DrawGameIcon(std::string_view view, IconArt& c) {
    const std::string icon(view);
    if (int tier = IconTier(icon); tier >= 0) {
        // A rounded frame: the outline pass draws its edge, the middle is punched out so the
        // item behind shows through.
        const Vector3 col = kTierColors[static_cast<size_t>(tier)];
        c.Box({0.5f, 0.5f}, {0.46f, 0.46f}, 0.12f, col);
        c.holes.push_back({IconShape::Kind::Box, {0.5f, 0.5f}, {0.38f, 0.38f}, {}, 0.08f, 0, 0, col, false});
        c.sprite = true;
        return true;
    }
    if (int item = IconItemId(icon); item >= 0) {
        PaintItem(c, item);
        return true;
    }
    return PaintOutfit(c, icon) || PaintNamed(c, icon);
}

void RegisterIconDrawings() { IconArtLibrary::SetDrawer(&DrawGameIcon); }

}  // namespace rf
