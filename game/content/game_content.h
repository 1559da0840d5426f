// The loaded content of the game: the validated definitions, the template library made from
// them, the shared balance asset and the authored (pristine) level rows. Loaded once at start;
// each scene load gives its DataManager a fresh copy of the levels through LoadInto().
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_file.h"
#include "game/content/content_changes.h"
#include "game/content/content_defs.h"
#include "game/content/content_error.h"
#include "game/content/content_loader.h"
#include "game/content/outfit_content.h"
#include "game/content/template_library.h"
#include "game/core/data_game.h"
#include "game/core/data_level.h"

namespace rf {

class DataManager;

/// The content folder used when none is given: RINGFORGE_CONTENT_DIR, else the build's data/.
std::filesystem::path DefaultContentDir();

class GameContent {
public:
    /// Reads, validates and builds the content of `dir`, with `changes` made to its tables in
    /// memory first (a design variant). Null, with every problem in `errors`, when anything is
    /// wrong: the game does not start on invalid content.
    static std::unique_ptr<GameContent> Load(const std::filesystem::path& dir, ContentErrors& errors,
                                             const TemplateLibrary::Hooks& hooks = {},
                                             const std::vector<ContentChange>& changes = {});
    static std::unique_ptr<GameContent> FromTexts(const ContentTexts& texts, ContentErrors& errors,
                                                  const TemplateLibrary::Hooks& hooks = {});
    /// As FromTexts, from documents already parsed (errors of the parse already in `errors`).
    static std::unique_ptr<GameContent> FromDocs(const ContentDocs& docs, ContentErrors& errors,
                                                 const TemplateLibrary::Hooks& hooks = {});

    /// The content the running game uses (set once the start-up load succeeded), or null.
    static GameContent* Current();
    static void Install(std::unique_ptr<GameContent> content);

    /// The folder the content was read from (empty for content made from texts).
    const std::filesystem::path& Dir() const { return dir_; }
    /// The animation controllers the scenes load by name; Load reports any that is missing.
    static const std::vector<std::string>& AnimationFilesUsed();
    /// A file of the content folder, e.g. AnimationFile("gym_bag.json").
    std::filesystem::path AnimationFile(const std::string& name) const { return dir_ / "animations" / name; }

    /// The scene and prefab files of the content folder, with the theme; their templates are
    /// kept in Templates() under their file names.
    SceneFiles& Scenes() { return *scenes_; }
    /// Checks the theme and every scene and prefab file under `dir` (check-data, the start).
    static void CheckSceneFiles(SceneFiles& files, ContentErrors& errors);
    /// Reads the scene files and the theme again (the window's F5): false, with the errors,
    /// when any is invalid, and then nothing changes. Templates made from prefab files are made
    /// again from the new files when a scene next asks for them.
    bool ReloadSceneFiles(ContentErrors& errors);

    const ContentDefs& Defs() const { return defs_; }
    const SceneLayout& Layout() const { return defs_.layout; }
    TemplateLibrary& Templates() { return library_; }
    const TemplateLibrary& Templates() const { return library_; }
    std::shared_ptr<const DataGame> Game() const { return game_; }
    /// The authored level rows; never consumed (scenes consume their copies).
    const std::vector<Level>& AuthoredLevels() const { return levels_; }

    /// Gives a scene's data manager the shared asset and its own full copy of the levels.
    void LoadInto(DataManager& manager) const;

    /// Ultimate weapon templates the booster may grant at level number `levelCurrent`.
    std::vector<Ref<SceneObject>> UltimateWeapons(int levelCurrent) const;
    /// Title, description and formulas of an item id for the collection.
    const CollectionEntry& Collection(int id) const;
    ItemClass ClassOf(int id) const { return defs_.ClassOf(id); }

    /// The skin shop's outfits (outfits.json); empty lists for content made from texts without it.
    const OutfitDefs& Outfits() const { return outfits_; }

    /// "40 items (3 base-tier, 13 ultimate, 4 healing), 36 weapons, ..." for check-data.
    std::string Summary() const;

private:
    void Build(const TemplateLibrary::Hooks& hooks);
    void UseSceneFiles(const std::filesystem::path& dir);

    std::filesystem::path dir_;
    ContentDefs defs_;
    OutfitDefs outfits_;
    TemplateLibrary library_;
    std::shared_ptr<const DataGame> game_;
    std::vector<Level> levels_;
    std::unique_ptr<SceneFiles> scenes_;
    std::vector<std::string> prefabTemplates_;  // the library's names that are prefab files
};

/// The theme and the folders of scene and prefab files inside the content folder.
inline constexpr const char* kThemeFile = "theme.json";
/// The scene files the game plays, by build index (0 loading, 1 the gym, 2 the run and fight):
/// content without any one of them does not start, as the game would open an empty scene.
inline constexpr const char* kSceneFiles[] = {"scenes/loading.json", "scenes/gym.json", "scenes/run.json"};

}  // namespace rf
