// Loading the content and turning level definitions into level rows of templates.
#include "game/content/game_content.h"

#include "engine/anim/animator_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/content/content_location.h"
#include "game/core/data_manager.h"

namespace rf {

namespace {

std::unique_ptr<GameContent>& Installed() {
    static std::unique_ptr<GameContent> content;
    return content;
}

}  // namespace

std::unique_ptr<GameContent> GameContent::Load(const std::filesystem::path& dir, ContentErrors& errors,
                                               const TemplateLibrary::Hooks& hooks,
                                               const std::vector<ContentChange>& changes) {
    if (!std::filesystem::is_directory(dir)) {
        errors.Add(dir.string(), "", "no such content folder");
        return nullptr;
    }
    ContentDocs docs = ParseContentTexts(ReadContentDir(dir, errors), errors);
    ApplyContentChanges(changes, docs, errors);
    std::unique_ptr<GameContent> content = FromDocs(docs, errors, hooks);
    // The animation controllers are content too: a broken clip stops the start like a table.
    for (const AnimDataError& e : AnimatorControllerLibrary::LoadFolder(dir / "animations")) {
        const std::filesystem::path file(e.file);
        const std::string shown = file.is_absolute() ? "animations/" + file.filename().string() : e.file;
        errors.Add(shown, e.pointer, e.message);
    }
    for (const std::string& name : AnimationFilesUsed()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(dir / "animations" / name, ec))
            errors.Add("animations/" + name, "", "missing: the game's scenes play this controller");
    }
    OutfitDefs outfits = LoadOutfits(dir, errors);
    if (content) {
        content->outfits_ = std::move(outfits);
        content->UseSceneFiles(dir);
        CheckSceneFiles(content->Scenes(), errors);
    }
    if (!content || !errors.Empty()) return nullptr;
    content->dir_ = dir;
    return content;
}

std::filesystem::path DefaultContentDir() { return ResolveContentDir(); }

void GameContent::UseSceneFiles(const std::filesystem::path& dir) {
    scenes_ = std::make_unique<SceneFiles>(dir);
    scenes_->SetTemplateStore({[this](const std::string& file) { return library_.Find(file).Get(); },
                               [this](const std::string& file, std::unique_ptr<SceneObject> t) {
                                   prefabTemplates_.push_back(file);
                                   return &library_.Add(file, std::move(t));
                               }});
    if (std::filesystem::exists(dir / kThemeFile)) {
        SceneFileErrors ignored;  // reported by CheckSceneFiles
        scenes_->LoadTheme(kThemeFile, ignored);
    }
}

void GameContent::CheckSceneFiles(SceneFiles& files, ContentErrors& errors) {
    SceneFileErrors found;
    if (std::filesystem::exists(files.Dir() / kThemeFile)) files.LoadTheme(kThemeFile, found);
    std::vector<std::string> names;
    for (const char* folder : {"prefabs", "scenes"}) {
        std::error_code ec;
        if (!std::filesystem::is_directory(files.Dir() / folder, ec)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(files.Dir() / folder, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                names.push_back(entry.path().lexically_relative(files.Dir()).generic_string());
    }
    std::sort(names.begin(), names.end());
    for (const char* scene : kSceneFiles) {
        std::error_code ec;
        if (std::filesystem::is_directory(files.Dir() / scene, ec))
            found.push_back({scene, "", "a folder where the scene file should be"});
        else if (!std::filesystem::is_regular_file(files.Dir() / scene, ec))
            found.push_back({scene, "", "missing: the game plays this scene"});
    }
    for (const std::string& name : names) files.Check(name, found);
    for (const SceneFileError& e : found) errors.Add(e.file, e.pointer, e.message);
}

bool GameContent::ReloadSceneFiles(ContentErrors& errors) {
    if (!scenes_) return true;
    SceneFiles fresh(scenes_->Dir());
    CheckSceneFiles(fresh, errors);
    if (!errors.Empty()) return false;
    scenes_->Forget();
    scenes_->SetTheme(fresh.Theme());
    for (const std::string& file : prefabTemplates_) library_.Unname(file);
    prefabTemplates_.clear();
    return true;
}

std::unique_ptr<GameContent> GameContent::FromTexts(const ContentTexts& texts, ContentErrors& errors,
                                                    const TemplateLibrary::Hooks& hooks) {
    return FromDocs(ParseContentTexts(texts, errors), errors, hooks);
}

std::unique_ptr<GameContent> GameContent::FromDocs(const ContentDocs& docs, ContentErrors& errors,
                                                   const TemplateLibrary::Hooks& hooks) {
    ContentDefs defs = ReadContentDocs(docs, errors);
    if (!errors.Empty()) return nullptr;
    std::unique_ptr<GameContent> content(new GameContent());
    content->defs_ = std::move(defs);
    content->Build(hooks);
    // Content made from texts reads its scene files from the game's own folder.
    content->UseSceneFiles(DefaultContentDir());
    return content;
}

const std::vector<std::string>& GameContent::AnimationFilesUsed() {
    // The bag, and one controller per boxer look (five looks, shared by the higher forms).
    static const std::vector<std::string> names = {"gym_bag.json",         "gym_boxer_form1.json",
                                                   "gym_boxer_form2.json", "gym_boxer_form3.json",
                                                   "gym_boxer_form4.json", "gym_boxer_form5.json"};
    return names;
}

GameContent* GameContent::Current() { return Installed().get(); }

void GameContent::Install(std::unique_ptr<GameContent> content) {
    Installed() = std::move(content);
    SceneFiles::SetCurrent(Installed() ? &Installed()->Scenes() : nullptr);
}

namespace {
// A screen built before any content is installed (a test, a tool) reads the game's own folder.
[[maybe_unused]] const bool kScreenFallback = SceneFiles::SetFallback([] {
    auto files = std::make_unique<SceneFiles>(DefaultContentDir());
    SceneFileErrors errors;
    if (std::filesystem::exists(files->Dir() / kThemeFile)) files->LoadTheme(kThemeFile, errors);
    for (const SceneFileError& e : errors) Debug::LogError(e.Text());
    return files;
});
}  // namespace

void GameContent::Build(const TemplateLibrary::Hooks& hooks) {
    library_.Build(defs_, hooks);
    auto game = std::make_shared<DataGame>();
    game->DataUpgrade = defs_.upgrades;
    game->DataEnemy = defs_.enemies;
    game_ = std::move(game);

    levels_.reserve(defs_.levels.size());
    for (const LevelDef& def : defs_.levels) {
        Level row;
        for (EncounterKind k : def.dataSpawn) row.dataSpawn.push_back(library_.Encounter(k));
        for (int id : def.dataItem) row.dataItem.push_back(library_.Item(id));
        row.materialPerRound = def.materialPerRound;
        for (const auto& offer : def.listReward) {
            RewardPerRound r;
            for (int id : offer) r.reward.push_back(library_.Item(id));
            row.listReward.push_back(std::move(r));
        }
        row.enemyLevel = def.enemyLevel;
        row.moneyReward = def.moneyReward;
        row.hasBoss = def.hasBoss;
        levels_.push_back(std::move(row));
    }
}

void GameContent::LoadInto(DataManager& manager) const { manager.Load(game_, levels_); }

std::vector<Ref<SceneObject>> GameContent::UltimateWeapons(int levelCurrent) const {
    std::vector<Ref<SceneObject>> out;
    if (defs_.levels.empty()) return out;
    const LevelDef& def =
        defs_.levels[static_cast<std::size_t>(ResolveLevelIndex(levelCurrent, static_cast<int>(defs_.levels.size())))];
    for (int id : def.ultiWeaponPerLevel) out.push_back(library_.Item(id));
    return out;
}

const CollectionEntry& GameContent::Collection(int id) const {
    static const CollectionEntry none;
    if (id < 0 || id >= static_cast<int>(defs_.collection.size())) {
        Debug::Error("no collection entry for item {}", id);
        return none;
    }
    return defs_.collection[static_cast<std::size_t>(id)];
}

std::string GameContent::Summary() const {
    int base = 0, ultimate = 0, healing = 0;
    for (const ItemDef& it : defs_.items) {
        if (!it.isWeapon) ++healing;
        switch (defs_.ClassOf(it.id)) {
            case ItemClass::BaseTier: ++base; break;
            case ItemClass::Ultimate: ++ultimate; break;
            case ItemClass::Regular: break;
        }
    }
    int bosses = 0, chests = 0, enemies = 0;
    for (const LevelDef& l : defs_.levels) {
        bosses += l.hasBoss ? 1 : 0;
        for (EncounterKind k : l.dataSpawn) (k == EncounterKind::Chest ? chests : enemies)++;
    }
    return fmt::format(
        "{} items ({} base-tier, {} ultimate, {} healing), {} weapons, {} enemy weapons, {} levels ({} enemies, {} "
        "bosses, {} chests), {} upgrade rows, {} enemy rows, {} collection entries",
        defs_.items.size(), base, ultimate, healing, defs_.weapons.size(), defs_.enemyWeapons.size(),
        defs_.levels.size(), enemies, bosses, chests, defs_.upgrades.size(), defs_.enemies.size(),
        defs_.collection.size());
}

}  // namespace rf
