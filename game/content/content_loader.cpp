// Parsing and validation of the content files. Each file is read on its own first (types,
// required fields, ranges that need only that file), then the cross-file references are
// checked: enemy levels against enemies.json, item ids against items.json, formulas against
// the merge tables, upgrade rows against levelRequired (every paid row raising its stats), and
// the level queues against rounds.
#include "game/content/content_loader.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/json_text.h"
#include "game/core/player_pref_save.h"

namespace rf {

using Json = nlohmann::json;

// The names match the strings that ParseLevels accepts in dataSpawn; a new kind needs a case here
// and a branch there.
const char* ToString(EncounterKind k) {
    switch (k) {
        case EncounterKind::Enemy: return "enemy";
        case EncounterKind::Boss: return "boss";
        case EncounterKind::Chest: return "chest";
    }
    // Reached only by a value outside the enumerators, since each listed case returns.
    return "?";
}

// The base-tier list is searched first, so an id found there is BaseTier whatever firstUltimate
// says. With baseTier {0, 1} and firstUltimate 20, id 1 is BaseTier, 5 is Regular and 20 is
// Ultimate. The answer is meaningful only once both fields have been read from collection.json.
ItemClass ContentDefs::ClassOf(int id) const {
    for (int b : baseTier)
        if (b == id) return ItemClass::BaseTier;
    if (id >= firstUltimate) return ItemClass::Ultimate;
    return ItemClass::Regular;
}

namespace {

constexpr const char* kScene = "scene.json";
constexpr const char* kUpgrades = "upgrades.json";
constexpr const char* kEnemies = "enemies.json";
constexpr const char* kWeapons = "weapons.json";
constexpr const char* kItems = "items.json";
constexpr const char* kCollection = "collection.json";
constexpr const char* kLevels = "levels.json";
constexpr int kOffersPerChest = 3;
constexpr int kBoosterFromLevel = 2;  // the weapon booster is offered from the third level on

// Held as long because the range parameters of Int are long. kIntMax doubles as the mark for "no
// upper limit", which Range words differently.
constexpr long kIntMax = std::numeric_limits<int>::max();
constexpr long kIntMin = std::numeric_limits<int>::min();

// The returned words complete the phrase "expected ..., found ...", which is why most of them
// carry their own article.
const char* TypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number with a fraction";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

// Appends one step to a JSON pointer. The root is the empty string, so Ptr("", "levels") gives
// "/levels" and Ptr("/levels", 3) gives "/levels/3".
std::string Ptr(const std::string& base, const std::string& key) { return base + "/" + key; }
std::string Ptr(const std::string& base, std::size_t index) { return base + "/" + std::to_string(index); }

// Words the allowed range for an error: (1, 64) reads "1..64", while (1, kIntMax) reads "at least
// 1" rather than showing the largest int.
std::string Range(long lo, long hi) {
    if (hi == kIntMax) return fmt::format("at least {}", lo);
    return fmt::format("{}..{}", lo, hi);
}

/// Typed reads of one file, recording every problem against that file.
class Reader {
public:
    // Keeps the file name pointer and a reference to the error list without copying either, so
    // both must outlive the reader. The parsers pass a string constant and their own errors
    // parameter, and use the reader only as a local.
    Reader(const char* file, ContentErrors& errors) : file_(file), errors_(errors) {}

    void Error(const std::string& ptr, std::string msg) { errors_.Add(file_, ptr, std::move(msg)); }

    // Tells the caller whether it may look up keys in j. A false result has already been reported,
    // so callers just skip the value.
    bool IsObject(const Json& j, const std::string& ptr) {
        if (j.is_object()) return true;
        Error(ptr, fmt::format("expected an object, found {}", TypeName(j)));
        return false;
    }

    // Finds a required field. A missing one is reported at the object's pointer, as the field
    // itself has no place in the file; a field present with the value null is returned and left to
    // the typed read to reject. The result points into obj and lives only as long as the document.
    const Json* Need(const Json& obj, const std::string& ptr, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            Error(ptr, fmt::format("missing field \"{}\"", key));
            return nullptr;
        }
        return &*it;
    }

    /// Flags fields nobody reads: almost always a misspelt name.
    void Known(const Json& obj, const std::string& ptr, std::initializer_list<const char*> names) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool found = false;
            for (const char* n : names) found = found || it.key() == n;
            if (!found) Error(Ptr(ptr, it.key()), fmt::format("unknown field \"{}\"", it.key()));
        }
    }

    // Reads an int within lo..hi, both ends included. On failure it records one error, returns
    // false and leaves out untouched, so the caller's default stays in place.
    bool Int(const Json& v, const std::string& ptr, int& out, long lo = kIntMin, long hi = kIntMax,
             const char* what = "value") {
        // The value is checked as a double before it is narrowed. A double holds every int
        // exactly, and a huge number such as 4294967297 stays huge and fails the range check
        // instead of wrapping round to 1.
        double d = 0;
        if (v.is_number_integer() || v.is_number_unsigned()) {
            // A number written with a fraction part counts as an integer when that part is zero:
            // 3.0 is read as 3, while 3.5 falls through to the type error.
            d = v.get<double>();
        } else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
                   std::floor(v.get<double>()) == v.get<double>()) {
            d = v.get<double>();
        } else {
            Error(ptr, fmt::format("expected an integer, found {}", TypeName(v)));
            return false;
        }
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
            Error(ptr, fmt::format("{} {} is out of range ({})", what, Number(v), Range(lo, hi)));
            return false;
        }
        // The cast cannot overflow as long as lo and hi lie within int, which the defaults ensure;
        // a caller passing wider limits would break that.
        out = static_cast<int>(d);
        return true;
    }

    // Accepts integers as well as fractions, and like Int leaves out untouched on failure. Only
    // the lower limit is the caller's; the upper one is the largest float.
    bool Float(const Json& v, const std::string& ptr, float& out, double lo, const char* what = "value") {
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            Error(ptr, fmt::format("expected a number, found {}", TypeName(v)));
            return false;
        }
        const double d = v.get<double>();
        // The upper bound is tested on the double because converting a value beyond the float
        // range to float is undefined behaviour.
        if (d < lo || d > static_cast<double>(std::numeric_limits<float>::max())) {
            Error(ptr, fmt::format("{} {} is out of range (at least {})", what, Number(v), lo));
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    bool Bool(const Json& v, const std::string& ptr, bool& out) {
        if (!v.is_boolean()) {
            Error(ptr, fmt::format("expected true or false, found {}", TypeName(v)));
            return false;
        }
        out = v.get<bool>();
        return true;
    }

    // Unlike the number reads, this one has already assigned out when the nonEmpty check fails, so
    // a rejected empty string replaces whatever out held.
    bool String(const Json& v, const std::string& ptr, std::string& out, bool nonEmpty) {
        if (!v.is_string()) {
            Error(ptr, fmt::format("expected a string, found {}", TypeName(v)));
            return false;
        }
        out = v.get<std::string>();
        if (nonEmpty && out.empty()) {
            Error(ptr, "must not be empty");
            return false;
        }
        return true;
    }

    // Returns the same value it was given, or null after reporting it, so that a type check and a
    // pointer test fit in one condition. The pointer is borrowed from the document.
    const Json* List(const Json& v, const std::string& ptr) {
        if (v.is_array()) return &v;
        Error(ptr, fmt::format("expected a list, found {}", TypeName(v)));
        return nullptr;
    }

    // Field forms: read obj[key] at ptr/key.
    bool IntField(const Json& obj, const std::string& ptr, const char* key, int& out, long lo = kIntMin,
                  long hi = kIntMax) {
        // Need reports an absent field and Int a bad one, so a false result always comes with an
        // error already recorded. The key is passed on as the name of the value in range messages,
        // as in "hp 0 is out of range (at least 1)".
        const Json* v = Need(obj, ptr, key);
        return v && Int(*v, Ptr(ptr, key), out, lo, hi, key);
    }
    bool FloatField(const Json& obj, const std::string& ptr, const char* key, float& out, double lo) {
        const Json* v = Need(obj, ptr, key);
        return v && Float(*v, Ptr(ptr, key), out, lo, key);
    }
    bool BoolField(const Json& obj, const std::string& ptr, const char* key, bool& out) {
        const Json* v = Need(obj, ptr, key);
        return v && Bool(*v, Ptr(ptr, key), out);
    }
    bool StringField(const Json& obj, const std::string& ptr, const char* key, std::string& out, bool nonEmpty) {
        const Json* v = Need(obj, ptr, key);
        return v && String(*v, Ptr(ptr, key), out, nonEmpty);
    }
    const Json* ListField(const Json& obj, const std::string& ptr, const char* key) {
        const Json* v = Need(obj, ptr, key);
        return v ? List(*v, Ptr(ptr, key)) : nullptr;
    }
    /// A list of integers; bad entries are reported and skipped (their index is kept in `at`).
    std::vector<int> IntList(const Json& list, const std::string& ptr, long lo, long hi, const char* what,
                             std::vector<std::size_t>* at = nullptr) {
        // The result may be shorter than the list, as rejected entries leave no gap. Callers that
        // rely on positions either compare the two sizes or use `at`: for [4, "x", 7] the result
        // is {4, 7} and `at` is {0, 2}.
        std::vector<int> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            int v = 0;
            if (Int(list[i], Ptr(ptr, i), v, lo, hi, what)) {
                out.push_back(v);
                if (at) at->push_back(i);
            }
        }
        return out;
    }

    /// The root object of the file and its one named list, or null (already reported).
    const Json* RootList(const Json& root, const char* key) {
        // The root must be known to be an object before a key is looked up in it. Callers that get
        // a list back can therefore pass the same root to Known without testing it again.
        if (!IsObject(root, "")) return nullptr;
        return ListField(root, "", key);
    }

private:
    // Prints the number as JSON text, so a range error quotes 70.0 as a fraction and a value too
    // large for int in full.
    static std::string Number(const Json& v) { return v.dump(); }
    const char* file_;
    ContentErrors& errors_;
};

// Fills the layout that later parsers use as limits, so it has to run before the upgrades,
// enemies, items and levels are read. A field that fails keeps the default from SceneLayout, which
// leaves those limits usable.
void ParseScene(const Json& root, ContentDefs& c, ContentErrors& errors) {
    Reader r(kScene, errors);
    if (!r.IsObject(root, "")) return;
    r.Known(root, "", {"formModels", "bagModels", "tierFrames", "boardSlots", "roundMarkers", "runSpeed"});
    SceneLayout& l = c.layout;
    r.IntField(root, "", "formModels", l.formModels, 1, 64);
    r.IntField(root, "", "bagModels", l.bagModels, 1, 64);
    r.IntField(root, "", "tierFrames", l.tierFrames, 1, 64);
    r.IntField(root, "", "boardSlots", l.boardSlots, 1, 256);
    r.IntField(root, "", "roundMarkers", l.roundMarkers, 1, 256);
    r.FloatField(root, "", "runSpeed", l.runSpeed, 0.0);
}

// Turns each row into one entry of c.upgrades, in file order, because the position of a row is its
// upgrade level. Form and model numbers are checked against the scene layout, which must already
// be read.
void ParseUpgrades(const Json& root, ContentDefs& c, ContentErrors& errors) {
    Reader r(kUpgrades, errors);
    if (!r.IsObject(root, "")) return;
    r.Known(root, "", {"upgrades"});
    const Json* list = r.ListField(root, "", "upgrades");
    if (!list) return;
    if (list->empty()) r.Error("/upgrades", "needs at least one row");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string p = Ptr("/upgrades", i);
        const Json& row = (*list)[i];
        DataUpgrade u;
        if (r.IsObject(row, p)) {
            r.Known(row, p,
                    {"form", "hp", "hpPrice", "weapon", "attack", "attackPrice", "model", "income", "incomePrice"});
            // The limits are tested here rather than passed to Int, so that the message can say
            // where they come from. The && chain reaches the test only after a successful read,
            // which keeps an absent or mistyped form from being reported a second time.
            if (const Json* v = r.Need(row, p, "form");
                v && r.Int(*v, Ptr(p, "form"), u.form) && (u.form < 1 || u.form > c.layout.formModels))
                r.Error(Ptr(p, "form"), fmt::format("form {} is outside the {} form models of the scene (1..{})",
                                                    u.form, c.layout.formModels, c.layout.formModels));
            r.IntField(row, p, "hp", u.hp, 1);
            r.IntField(row, p, "hpPrice", u.hpPrice, 0);
            r.IntField(row, p, "weapon", u.weapon);
            r.IntField(row, p, "attack", u.attack, 0);
            r.IntField(row, p, "attackPrice", u.attackPrice, 0);
            if (const Json* v = r.Need(row, p, "model");
                v && r.Int(*v, Ptr(p, "model"), u.model) && (u.model < 1 || u.model > c.layout.bagModels))
                r.Error(Ptr(p, "model"), fmt::format("model {} is outside the {} bag models of the scene (1..{})",
                                                     u.model, c.layout.bagModels, c.layout.bagModels));
            r.FloatField(row, p, "income", u.income, 0.0);
            r.IntField(row, p, "incomePrice", u.incomePrice, 0);
        }
        // A row that is not an object is still added, with default values. Dropping it would shift
        // each later row down by one level and make the checks that follow name the wrong rows.
        c.upgrades.push_back(u);
    }
    // A new player is at level 0 of each upgrade but his stats are the saved defaults: a row 0
    // that differs would show one value and play another until his first purchase.
    if (!list->empty() && (*list)[0].is_object()) {
        // Every list element was pushed above, so a list that is not empty guarantees a first row
        // here.
        const DataUpgrade& first = c.upgrades.front();
        auto agree = [&](const char* field, double row, double saved) {
            // An absent field is skipped: it has been reported as missing, and comparing its
            // default with the saved value would add a misleading second error.
            if ((*list)[0].contains(field) && row != saved)
                r.Error(Ptr("/upgrades/0", field),
                        fmt::format("row 0 is a new player's stats: {} must be {}, found {}", field, saved, row));
        };
        agree("hp", first.hp, PlayerPrefSave::kNewPlayerHp);
        agree("attack", first.attack, PlayerPrefSave::kNewPlayerAttack);
        agree("income", first.income, PlayerPrefSave::kNewPlayerIncome);
    }
}

// Reads two lists with different keys. Weapons go into a map by item id, so a bad row can simply
// be left out; enemy weapons are found by position, so each row keeps its place.
void ParseWeapons(const Json& root, ContentDefs& c, ContentErrors& errors) {
    Reader r(kWeapons, errors);
    if (!r.IsObject(root, "")) return;
    r.Known(root, "", {"weapons", "enemyWeapons"});
    if (const Json* list = r.ListField(root, "", "weapons")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string p = Ptr("/weapons", i);
            const Json& row = (*list)[i];
            if (!r.IsObject(row, p)) continue;
            r.Known(row, p, {"id", "powerStat", "heavy"});
            WeaponDef w;
            bool ok = r.IntField(row, p, "id", w.id, 0);
            // The read comes before `&& ok` on purpose. Written the other way round, a bad id
            // would short-circuit the remaining reads and hide their errors until the next run.
            ok = r.FloatField(row, p, "powerStat", w.powerStat, 0.0) && ok;
            ok = r.BoolField(row, p, "heavy", w.heavy) && ok;
            if (!ok) continue;
            // The first weapon given for an item is kept; a later one with the same id is reported
            // and dropped instead of overwriting it.
            if (c.weapons.count(w.id)) {
                r.Error(Ptr(p, "id"), fmt::format("item {} already has a weapon", w.id));
                continue;
            }
            c.weapons[w.id] = w;
        }
    }
    if (const Json* list = r.ListField(root, "", "enemyWeapons")) {
        if (list->empty()) r.Error("/enemyWeapons", "needs at least one enemy weapon");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string p = Ptr("/enemyWeapons", i);
            const Json& row = (*list)[i];
            EnemyWeaponDef w;
            if (r.IsObject(row, p)) {
                r.Known(row, p, {"name", "powerStat", "heavy"});
                r.StringField(row, p, "name", w.name, true);
                r.FloatField(row, p, "powerStat", w.powerStat, 0.0);
                r.BoolField(row, p, "heavy", w.heavy);
            }
            // Added even when the row is faulty, because DataEnemy::weapon is an index into this
            // list and its size is the limit ParseEnemies checks against.
            c.enemyWeapons.push_back(w);
        }
    }
}

// Reads the enemy rows, whose position is the enemy level that levels.json refers to. Needs the
// scene layout and, when weaponsKnown is set, the enemy weapons to be in c already.
void ParseEnemies(const Json& root, ContentDefs& c, bool weaponsKnown, ContentErrors& errors) {
    Reader r(kEnemies, errors);
    const Json* list = r.RootList(root, "enemies");
    if (!list) return;
    r.Known(root, "", {"enemies"});
    if (list->empty()) r.Error("/enemies", "needs at least one row");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string p = Ptr("/enemies", i);
        const Json& row = (*list)[i];
        DataEnemy e;
        if (r.IsObject(row, p)) {
            r.Known(row, p, {"form", "hp", "weapon", "attack", "levelRequired"});
            if (const Json* v = r.Need(row, p, "form");
                v && r.Int(*v, Ptr(p, "form"), e.form) && (e.form < 1 || e.form > c.layout.formModels))
                r.Error(Ptr(p, "form"), fmt::format("form {} is outside the {} form models of the scene (1..{})",
                                                    e.form, c.layout.formModels, c.layout.formModels));
            r.IntField(row, p, "hp", e.hp, 1);
            // Three conditions must hold before the lookup error is raised: the index was read and
            // is not negative, weapons.json was available, and the index lies past the end. With 4
            // enemy weapons, 3 passes and 4 is reported.
            if (const Json* v = r.Need(row, p, "weapon"); v && r.Int(*v, Ptr(p, "weapon"), e.weapon, 0) &&
                                                          weaponsKnown &&
                                                          e.weapon >= static_cast<int>(c.enemyWeapons.size()))
                r.Error(Ptr(p, "weapon"),
                        fmt::format("weapon {} has no entry in weapons.json /enemyWeapons ({} entries)", e.weapon,
                                    c.enemyWeapons.size()));
            r.IntField(row, p, "attack", e.attack, 0);
            r.IntField(row, p, "levelRequired", e.levelRequired, 1);
        }
        // Faulty rows keep their place here too, so that enemy level 7 still means the eighth row.
        c.enemies.push_back(e);
    }
}

// Builds c.items so that the index of each entry equals its id, a rule the later parsers use to
// look items up directly. Merge targets are checked against the length of the list.
void ParseItems(const Json& root, ContentDefs& c, ContentErrors& errors) {
    Reader r(kItems, errors);
    const Json* list = r.RootList(root, "items");
    if (!list) return;
    r.Known(root, "", {"items"});
    if (list->empty()) r.Error("/items", "needs at least one item");
    // Taken from the whole list rather than from the items read so far, so a merge may name an
    // item that appears further down.
    const long count = static_cast<long>(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string p = Ptr("/items", i);
        const Json& row = (*list)[i];
        ItemDef it;
        it.id = static_cast<int>(i);
        // A placeholder with the right id goes in before anything can fail. A row that is not an
        // object is then skipped without breaking index = id; for the others the last line of the
        // loop replaces the placeholder with the full item.
        c.items.push_back(it);
        if (!r.IsObject(row, p)) continue;
        r.Known(row, p, {"id", "tier", "level", "powerStat", "isWeapon", "ultimate", "merges"});
        int id = 0;
        // The id in the file is only a cross-check. The stored id is always the position, so a
        // wrong number is reported but cannot misdirect later lookups.
        if (r.IntField(row, p, "id", id) && id != static_cast<int>(i))
            r.Error(Ptr(p, "id"),
                    fmt::format("id {} must equal its position {} in the list (ids number the items)", id, i));
        // Tiers count from 0, so with 6 tier frames the highest accepted tier is 5.
        r.IntField(row, p, "tier", it.tier, 0, c.layout.tierFrames - 1);
        r.IntField(row, p, "level", it.level, 1);
        r.FloatField(row, p, "powerStat", it.powerStat, 0.0);
        r.BoolField(row, p, "isWeapon", it.isWeapon);
        r.BoolField(row, p, "ultimate", it.ultimate);
        if (it.ultimate && !it.isWeapon) r.Error(Ptr(p, "ultimate"), "a healing item cannot be an ultimate weapon");
        if (const Json* merges = r.ListField(row, p, "merges")) {
            std::set<int> seen;
            for (std::size_t m = 0; m < merges->size(); ++m) {
                const std::string mp = Ptr(Ptr(p, "merges"), m);
                const Json& e = (*merges)[m];
                if (!r.IsObject(e, mp)) continue;
                r.Known(e, mp, {"with", "makes"});
                MergeDef md;
                bool ok = r.IntField(e, mp, "with", md.with, 0, count - 1);
                ok = r.IntField(e, mp, "makes", md.makes, 0, count - 1) && ok;
                if (!ok) continue;
                // insert().second is false when this partner was met before. Two merges with the
                // same partner would leave the outcome ambiguous, so the first is kept and the
                // second reported, even if both make the same item.
                if (!seen.insert(md.with).second) {
                    r.Error(Ptr(mp, "with"), fmt::format("item {} already has a merge with item {}", i, md.with));
                    continue;
                }
                it.merges.push_back(md);
            }
        }
        c.items.back() = it;
    }
}

// Reads the class boundaries first and the entries after them, because the formula rules depend on
// an item's class. Items must be parsed beforehand; when itemsKnown is false, only checks that
// stay within this file are made.
void ParseCollection(const Json& root, ContentDefs& c, bool itemsKnown, ContentErrors& errors) {
    Reader r(kCollection, errors);
    if (!r.IsObject(root, "")) return;
    r.Known(root, "", {"baseTier", "firstUltimate", "collection"});
    const long items = static_cast<long>(c.items.size());
    // Without items there is no real upper limit, so any non-negative id passes. With 30 items the
    // limit is 29, and that bound is what lets the code below index c.items with these ids
    // directly.
    const long maxId = itemsKnown ? items - 1 : kIntMax;
    if (const Json* base = r.ListField(root, "", "baseTier"))
        c.baseTier = r.IntList(*base, "/baseTier", 0, maxId, "item id");
    const bool classesKnown = r.IntField(root, "", "firstUltimate", c.firstUltimate, 0);
    // Both flags matter: if firstUltimate could not be read it is still 0, and every item would be
    // told that it must be ultimate.
    if (classesKnown && itemsKnown) {
        for (const ItemDef& it : c.items) {
            const bool shouldBe = it.id >= c.firstUltimate;
            // Recorded against items.json through errors rather than through r, because the flag
            // that has to agree is stored there. With firstUltimate 20, item 19 must say false and
            // item 20 must say true.
            if (it.ultimate != shouldBe)
                errors.Add(kItems, fmt::format("/items/{}/ultimate", it.id),
                           fmt::format("item {} must have ultimate {} (ultimate ids start at {} in collection.json)",
                                       it.id, shouldBe ? "true" : "false", c.firstUltimate));
        }
    }
    if (itemsKnown) {
        for (std::size_t i = 0; i < c.baseTier.size(); ++i) {
            const ItemDef& it = c.items[static_cast<std::size_t>(c.baseTier[i])];
            if (!it.isWeapon || it.id >= c.firstUltimate)
                r.Error(Ptr("/baseTier", i), fmt::format("item {} is not a base-tier weapon", it.id));
        }
    }
    const Json* list = r.ListField(root, "", "collection");
    if (!list) return;
    // A different length is reported once for the whole list; the entry checks further down then
    // guard against i running past the items.
    if (itemsKnown && static_cast<long>(list->size()) != items)
        r.Error("/collection",
                fmt::format("has {} entries; items.json has {} items and each needs one", list->size(), items));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string p = Ptr("/collection", i);
        const Json& row = (*list)[i];
        CollectionEntry e;
        e.id = static_cast<int>(i);
        // The same placeholder step as for items: the entry holds its place, and its id, even if
        // its row cannot be read.
        c.collection.push_back(e);
        if (!r.IsObject(row, p)) continue;
        r.Known(row, p, {"id", "title", "info", "formulas"});
        int id = 0;
        if (r.IntField(row, p, "id", id) && id != static_cast<int>(i))
            r.Error(Ptr(p, "id"), fmt::format("id {} must equal its position {} in the list", id, i));
        r.StringField(row, p, "title", e.title, true);
        r.StringField(row, p, "info", e.info, false);
        const Json* formulas = r.ListField(row, p, "formulas");
        if (formulas) {
            for (std::size_t f = 0; f < formulas->size(); ++f) {
                const std::string fp = Ptr(Ptr(p, "formulas"), f);
                const Json& pair = (*formulas)[f];
                if (!r.List(pair, fp)) continue;
                if (pair.size() != 2) {
                    r.Error(fp, fmt::format("a formula names 2 ingredients, found {}", pair.size()));
                    continue;
                }
                std::vector<std::size_t> at;
                std::vector<int> ids = r.IntList(pair, fp, 0, maxId, "item id", &at);
                // A shorter result means IntList has already reported the bad ingredient, so the
                // pair is dropped without another message.
                if (ids.size() != 2) continue;
                e.formulas.push_back({ids[0], ids[1]});
                // The comparison with the merge tables needs the items, and an entry beyond the
                // last item has none that it could describe. The formula has been stored by this
                // point either way.
                if (!itemsKnown || i >= c.items.size()) continue;
                bool found = false;
                // Order counts: the first ingredient is the one being dropped, and its own merge
                // list must name the second. Formula [2, 5] in entry 9 needs item 2 to have a
                // merge with 5 that makes 9; a merge listed under item 5 does not satisfy it.
                for (const MergeDef& m : c.items[static_cast<std::size_t>(ids[0])].merges)
                    found = found || (m.with == ids[1] && m.makes == static_cast<int>(i));
                if (!found)
                    r.Error(fp, fmt::format("items.json has no merge of item {} dropped on item {} making item {}",
                                            ids[0], ids[1], i));
            }
        }
        if (classesKnown && itemsKnown && i < c.items.size()) {
            const ItemClass cls = c.ClassOf(static_cast<int>(i));
            if (cls != ItemClass::Regular && !e.formulas.empty())
                r.Error(Ptr(p, "formulas"), fmt::format("item {} is a {} weapon and shows no formula", i,
                                                        cls == ItemClass::BaseTier ? "base-tier" : "ultimate"));
            // Tests the list as written, not the formulas that survived parsing, so an item whose
            // formulas were all rejected is not also told that it has none.
            if (cls == ItemClass::Regular && formulas && formulas->empty())
                r.Error(Ptr(p, "formulas"), fmt::format("item {} is a regular item and needs at least one formula", i));
        }
        c.collection.back() = e;
    }
}

// Checks the match in both directions: each 3D weapon must belong to an existing weapon item, and
// each weapon item must have a 3D weapon. Ids here are never negative because ParseWeapons refuses
// them, so only the upper end is tested before indexing.
void CheckWeaponsAgainstItems(const ContentDefs& c, ContentErrors& errors) {
    for (const auto& [id, w] : c.weapons) {
        if (id >= static_cast<int>(c.items.size()))
            errors.Add(kWeapons, "/weapons", fmt::format("weapon for item {}: items.json has no item {}", id, id));
        else if (!c.items[static_cast<std::size_t>(id)].isWeapon)
            errors.Add(kWeapons, "/weapons", fmt::format("item {} is a healing item and has no 3D weapon", id));
    }
    for (const ItemDef& it : c.items)
        if (it.isWeapon && !c.weapons.count(it.id))
            errors.Add(kWeapons, "/weapons", fmt::format("weapon item {} has no 3D weapon", it.id));
}

// Reads each level field by field, then checks the fields against one another. Those combined
// checks run only on lists that were read completely, so that one bad entry does not set off a
// string of count errors.
void ParseLevels(const Json& root, ContentDefs& c, bool itemsKnown, bool enemiesKnown, ContentErrors& errors) {
    Reader r(kLevels, errors);
    const Json* list = r.RootList(root, "levels");
    if (!list) return;
    r.Known(root, "", {"levels"});
    if (list->empty()) r.Error("/levels", "needs at least one level");
    const long maxItem = itemsKnown ? static_cast<long>(c.items.size()) - 1 : kIntMax;
    for (std::size_t li = 0; li < list->size(); ++li) {
        const std::string p = Ptr("/levels", li);
        const Json& row = (*list)[li];
        LevelDef lv;
        if (!r.IsObject(row, p)) {
            // An unreadable level is added empty, since a level's number is its position and
            // CheckTablesCoverLevels compares the number of levels with the number of enemy rows.
            c.levels.push_back(lv);
            continue;
        }
        r.Known(row, p,
                {"dataSpawn", "dataItem", "materialPerRound", "listReward", "enemyLevel", "moneyReward", "hasBoss",
                 "ultiWeaponPerLevel"});
        const Json* spawn = r.ListField(row, p, "dataSpawn");
        if (spawn) {
            for (std::size_t k = 0; k < spawn->size(); ++k) {
                std::string s;
                if (!r.String((*spawn)[k], Ptr(Ptr(p, "dataSpawn"), k), s, true)) continue;
                if (s == "enemy")
                    lv.dataSpawn.push_back(EncounterKind::Enemy);
                else if (s == "boss")
                    lv.dataSpawn.push_back(EncounterKind::Boss);
                else if (s == "chest")
                    lv.dataSpawn.push_back(EncounterKind::Chest);
                else
                    r.Error(Ptr(Ptr(p, "dataSpawn"), k),
                            fmt::format("unknown encounter \"{}\" (enemy, boss or chest)", s));
            }
        }
        if (const Json* v = r.ListField(row, p, "dataItem"))
            lv.dataItem = r.IntList(*v, Ptr(p, "dataItem"), 0, maxItem, "item id");
        const Json* mpr = r.ListField(row, p, "materialPerRound");
        if (mpr) lv.materialPerRound = r.IntList(*mpr, Ptr(p, "materialPerRound"), 0, kIntMax, "count");
        const Json* rewards = r.ListField(row, p, "listReward");
        if (rewards) {
            for (std::size_t k = 0; k < rewards->size(); ++k) {
                const std::string rp = Ptr(Ptr(p, "listReward"), k);
                const Json* offer = r.List((*rewards)[k], rp);
                if (!offer) continue;
                if (offer->size() != kOffersPerChest) {
                    r.Error(rp, fmt::format("a chest offers {} items, found {}", kOffersPerChest, offer->size()));
                    continue;
                }
                std::vector<int> ids = r.IntList(*offer, rp, 0, maxItem, "item id");
                // An offer is kept only when all three ids are good. Otherwise listReward ends up
                // shorter than the list in the file, which switches off the reward count check
                // below.
                if (ids.size() == kOffersPerChest) lv.listReward.push_back({ids[0], ids[1], ids[2]});
            }
        }
        const Json* enemyLevel = r.ListField(row, p, "enemyLevel");
        // Remembers where each accepted enemy level stood in the file. For [0, "x", 99] the levels
        // are {0, 99} and the positions {0, 2}, so an error about 99 points at entry 2.
        std::vector<std::size_t> enemyAt;
        if (enemyLevel)
            lv.enemyLevel = r.IntList(*enemyLevel, Ptr(p, "enemyLevel"), 0, kIntMax, "enemy level", &enemyAt);
        r.IntField(row, p, "moneyReward", lv.moneyReward, 0);
        const bool bossOk = r.BoolField(row, p, "hasBoss", lv.hasBoss);
        const Json* ult = r.ListField(row, p, "ultiWeaponPerLevel");
        if (ult) lv.ultiWeaponPerLevel = r.IntList(*ult, Ptr(p, "ultiWeaponPerLevel"), 0, maxItem, "item id");

        // ---- the level as a whole -----------------------------------------------------------
        const std::size_t rounds = lv.dataSpawn.size();
        std::size_t enemies = 0, chests = 0;
        for (std::size_t k = 0; k < rounds; ++k) {
            const EncounterKind kind = lv.dataSpawn[k];
            // A boss counts as an enemy here, because it too takes an entry from enemyLevel; only
            // chests do not.
            if (kind == EncounterKind::Chest)
                ++chests;
            else
                ++enemies;
            if (kind == EncounterKind::Boss && k + 1 != rounds)
                r.Error(Ptr(Ptr(p, "dataSpawn"), k), "a boss can only be the last encounter");
        }
        // The sizes are equal only if every encounter was recognised. After an unknown name the
        // number of rounds cannot be relied on, so the checks that depend on it are left out.
        if (spawn && spawn->size() == rounds) {
            if (rounds == 0)
                r.Error(Ptr(p, "dataSpawn"), "a level needs at least one encounter");
            else if (lv.dataSpawn.back() == EncounterKind::Chest)
                r.Error(
                    Ptr(Ptr(p, "dataSpawn"), rounds - 1),
                    "the last encounter must be an enemy (a chest after the last enemy would return after every pick)");
            if (static_cast<int>(rounds) > c.layout.roundMarkers)
                r.Error(Ptr(p, "dataSpawn"), fmt::format("{} encounters, but the level display has {} round markers",
                                                         rounds, c.layout.roundMarkers));
            // Compares the flag with the actual last encounter, in both directions. bossOk keeps
            // the default false from being taken for an authored value, and the test on rounds
            // protects back() on an empty list.
            if (bossOk && rounds > 0 && lv.hasBoss != (lv.dataSpawn.back() == EncounterKind::Boss))
                r.Error(Ptr(p, "hasBoss"), lv.hasBoss ? "hasBoss is true but the last encounter is not a boss"
                                                      : "the last encounter is a boss but hasBoss is false");
            if (mpr && lv.materialPerRound.size() == mpr->size() && lv.materialPerRound.size() < rounds)
                r.Error(Ptr(p, "materialPerRound"),
                        fmt::format("has {} entries but the level has {} rounds", lv.materialPerRound.size(), rounds));
            if (mpr && lv.materialPerRound.size() == mpr->size() && lv.materialPerRound.size() >= rounds) {
                // Adds up what the rounds of this level hand out; entries beyond the last round
                // are ignored. With 3 rounds and materialPerRound [3, 2, 2, 5] the sum is 7, so a
                // dataItem list of 6 is reported and one of 7 is enough.
                long handed = 0;
                for (std::size_t k = 0; k < rounds; ++k) handed += lv.materialPerRound[k];
                if (static_cast<long>(lv.dataItem.size()) < handed)
                    r.Error(Ptr(p, "dataItem"), fmt::format("holds {} items but materialPerRound hands out up to {}",
                                                            lv.dataItem.size(), handed));
            }
            if (rewards && lv.listReward.size() == rewards->size() && lv.listReward.size() < chests) {
                std::size_t chest = 0;
                for (std::size_t k = 0; k < rounds; ++k) {
                    if (lv.dataSpawn[k] != EncounterKind::Chest) continue;
                    // The increment after the comparison makes chest a zero-based index in the
                    // test and a count from 1 in the message. With 2 rewards and 3 chests, the
                    // third compares 2 >= 2 and is reported as "chest 3".
                    if (chest++ >= lv.listReward.size())
                        r.Error(Ptr(Ptr(p, "dataSpawn"), k),
                                fmt::format("chest {} has no reward entry in listReward ({} entries)", chest,
                                            lv.listReward.size()));
                }
            }
            // The counts must match exactly, unlike the lists above, which may be longer than
            // needed. For enemy, chest, boss the list must name 2 levels.
            if (enemyLevel && lv.enemyLevel.size() == enemyLevel->size() && lv.enemyLevel.size() != enemies)
                r.Error(Ptr(p, "enemyLevel"),
                        fmt::format("names {} enemies but dataSpawn has {}", lv.enemyLevel.size(), enemies));
        }
        if (enemiesKnown) {
            for (std::size_t k = 0; k < lv.enemyLevel.size(); ++k)
                if (lv.enemyLevel[k] >= static_cast<int>(c.enemies.size()))
                    r.Error(Ptr(Ptr(p, "enemyLevel"), enemyAt[k]),
                            fmt::format("enemy level {} has no row in enemies.json", lv.enemyLevel[k]));
        }
        if (itemsKnown) {
            for (std::size_t k = 0; k < lv.ultiWeaponPerLevel.size(); ++k) {
                const int id = lv.ultiWeaponPerLevel[k];
                // Indexing is within bounds because IntList refused ids above maxItem, which is
                // the last item whenever itemsKnown is true.
                if (!c.items[static_cast<std::size_t>(id)].ultimate)
                    r.Error(Ptr(Ptr(p, "ultiWeaponPerLevel"), k), fmt::format("item {} is not an ultimate weapon", id));
            }
        }
        // li counts from 0, so the first two levels may leave the list empty. Only a list that is
        // empty in the file is reported here; one emptied by bad entries already has errors of its
        // own.
        if (ult && ult->empty() && static_cast<int>(li) >= kBoosterFromLevel)
            r.Error(Ptr(p, "ultiWeaponPerLevel"),
                    "the weapon booster is offered from the third level on and needs at least one weapon");
        c.levels.push_back(std::move(lv));
    }
}

// Checks that span three tables, so it runs last, after the enemies, upgrades and levels have all
// been read. It relies on rows having kept their positions through parsing.
void CheckTablesCoverLevels(const ContentDefs& c, ContentErrors& errors) {
    // attack and levelRequired are read at the level number, so every level needs its own row.
    if (c.enemies.size() < c.levels.size())
        errors.Add(kEnemies, "/enemies",
                   fmt::format("has {} rows, but levels.json has {} levels and each level number "
                               "reads its own row",
                               c.enemies.size(), c.levels.size()));
    // The smaller count keeps the loops below within the enemy table when it is too short, and
    // leaves out surplus rows that no level number reads: with 12 rows and 10 levels, rows 10 and
    // 11 are not examined.
    const std::size_t played = std::min(c.enemies.size(), c.levels.size());
    for (std::size_t i = 0; i < played; ++i) {
        const int need = c.enemies[i].levelRequired;  // upgrade levels reach levelRequired - 1
        // With 10 upgrade rows, 0 to 9, a levelRequired of 10 is fine because upgrades then stop
        // at level 9; 11 would allow level 10, which has no row.
        if (need > static_cast<int>(c.upgrades.size()))
            errors.Add(kEnemies, fmt::format("/enemies/{}/levelRequired", i),
                       fmt::format("levelRequired {} lets upgrades reach level {}, but upgrades.json has rows 0..{}",
                                   need, need - 1, static_cast<int>(c.upgrades.size()) - 1));
    }
    // Every upgrade a player can pay for must show: the row a purchase reaches raises each of
    // the three stats above the row it was bought from, up to the highest cap any level allows.
    int highestCap = 0;
    for (std::size_t i = 0; i < played; ++i) highestCap = std::max(highestCap, c.enemies[i].levelRequired - 1);
    // Limits the comparison to row pairs that exist. A cap of 9 with only 6 rows gives 5, so the
    // last pair is rows 4 and 5; with no rows at all it gives -1 and the loop does not run.
    const int paidRows = std::min(highestCap, static_cast<int>(c.upgrades.size()) - 1);
    // Lets one loop handle the three stats. The accessors capture nothing, so they convert to
    // plain function pointers, and returning double puts the int and float fields on the same
    // footing.
    struct Stat {
        const char* name;
        const char* price;
        double (*value)(const DataUpgrade&);
    };
    const Stat stats[] = {
        {"hp", "hpPrice", [](const DataUpgrade& u) { return static_cast<double>(u.hp); }},
        {"attack", "attackPrice", [](const DataUpgrade& u) { return static_cast<double>(u.attack); }},
        {"income", "incomePrice", [](const DataUpgrade& u) { return static_cast<double>(u.income); }}};
    // Compares each row with the next. Equal values are reported as well as falling ones: 100 hp
    // in rows 3 and 4 gives an error at /upgrades/4/hp, naming the hpPrice of row 3 as the price
    // that buys nothing.
    for (int row = 0; row < paidRows; ++row) {
        const DataUpgrade& from = c.upgrades[static_cast<std::size_t>(row)];
        const DataUpgrade& to = c.upgrades[static_cast<std::size_t>(row) + 1];
        for (const Stat& s : stats)
            if (s.value(to) <= s.value(from))
                errors.Add(kUpgrades, fmt::format("/upgrades/{}/{}", row + 1, s.name),
                           fmt::format("{} {:g} does not rise above row {}'s {:g}: the {} of row {} would buy nothing",
                                       s.name, s.value(to), row, s.value(from), s.price, row));
    }
}

}  // namespace

// The list that both reading and parsing walk, so a new content file must be added here as well as
// to ReadContentDocs. The order decides only the order in which read and parse errors appear.
const std::vector<std::string>& ContentFileNames() {
    static const std::vector<std::string> names = {kScene, kUpgrades, kWeapons, kEnemies, kItems, kCollection, kLevels};
    return names;
}

ContentTexts ReadContentDir(const std::filesystem::path& dir, ContentErrors& errors) {
    ContentTexts texts;
    for (const std::string& name : ContentFileNames()) {
        const std::filesystem::path file = dir / name;
        std::string text, error;
        if (!ReadTextFile(file, text, error)) {
            // An unreadable file is reported and left out of the result, and the loop goes on so
            // that one run shows the problems of all files.
            errors.Add(name, "", error);
            continue;
        }
        texts[name] = std::move(text);
    }
    return texts;
}

// Turns each text into a document. A file that fails is absent from the result, and that absence
// is how ReadContentDocs knows to skip it.
ContentDocs ParseContentTexts(const ContentTexts& texts, ContentErrors& errors) {
    ContentDocs docs;
    for (const std::string& name : ContentFileNames()) {
        auto it = texts.find(name);
        if (it == texts.end()) {
            // After ReadContentDir an absent text already has its read error, so nothing is added.
            // The message is for callers that supply the texts themselves and leave one out.
            if (!errors.AnyIn(name)) errors.Add(name, "", "missing file");
            continue;
        }
        JsonTextError e;
        if (Json doc; ParseJsonText(it->second, doc, e))
            docs[name] = std::move(doc);
        else
            errors.Add(name, "", e.Message());
    }
    return docs;
}

// Builds the definitions from whichever documents are present. The order is a dependency order:
// scene limits first, weapons before the enemies that index them, items before the collection and
// levels that name them. The result may be partial or hold defaults, so it is fit for use only if
// errors is empty.
ContentDefs ReadContentDocs(const ContentDocs& docs, ContentErrors& errors) {
    auto has = [&](const char* f) { return docs.count(f) != 0; };
    // A file that did not parse is reported once; checks that refer into it are skipped
    // rather than reporting every reference as broken.
    ContentDefs c;
    if (has(kScene)) ParseScene(docs.at(kScene), c, errors);
    if (has(kUpgrades)) ParseUpgrades(docs.at(kUpgrades), c, errors);
    if (has(kWeapons)) ParseWeapons(docs.at(kWeapons), c, errors);
    if (has(kEnemies)) ParseEnemies(docs.at(kEnemies), c, has(kWeapons), errors);
    if (has(kItems)) ParseItems(docs.at(kItems), c, errors);
    // An empty item list counts as unknown. The highest valid id would otherwise be -1, and every
    // item reference in the other files would be reported on top of the one real error.
    const bool itemsKnown = has(kItems) && !c.items.empty();
    if (has(kWeapons) && itemsKnown) CheckWeaponsAgainstItems(c, errors);
    if (has(kCollection)) ParseCollection(docs.at(kCollection), c, itemsKnown, errors);
    if (has(kLevels)) ParseLevels(docs.at(kLevels), c, itemsKnown, has(kEnemies), errors);
    if (has(kLevels) && has(kEnemies) && has(kUpgrades)) CheckTablesCoverLevels(c, errors);
    return c;
}

ContentDefs ParseContent(const ContentTexts& texts, ContentErrors& errors) {
    // The same error list passes through both stages, so syntax errors come first and a file that
    // failed to parse does not prevent the others from being checked.
    return ReadContentDocs(ParseContentTexts(texts, errors), errors);
}

}  // namespace rf
