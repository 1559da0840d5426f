// Game start-up and shut-down in one place.
#include "game/game_session.h"

#include <cstdlib>
#include <system_error>

#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/sdk/sdk_services.h"
#include "engine/store/device_clock.h"
#include "engine/store/settings_store.h"
#include "game/content/game_content.h"
#include "game/content/languages.h"
#include "game/content/sound_table.h"
#include "game/meta/audio_manager.h"
#include "game/scenes/gym_models.h"
#include "game/scenes/play_settings.h"
#include "game/scenes/scene_list.h"
#include "game/ui/icon_drawings.h"

namespace rf {

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) options_.dataDir = Application::DefaultDataPath();
    if (options_.contentDir.empty()) options_.contentDir = DefaultContentDir();
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec || !std::filesystem::is_directory(options_.dataDir)) {
        errors_.push_back("cannot use data folder " + options_.dataDir.string() + ": " +
                          (ec ? ec.message() : std::string("not a folder")));
        return;
    }
    // Every session is a new launch of the app, also when a test process starts several:
    // nothing a previous session set (manager instances, once-per-launch flags, the random
    // generator, the clock offset, boosters) is seen by this one.
    GameWideState::ResetAll();
    Debug::Restart();
    RegisterIconDrawings();  // what the renderer paints for the icons and the posters
    RegisterPosterMotifs();
    Application::SetPersistentDataPath(options_.dataDir);
    Application::SetDevMode(options_.dev);
    Debug::SetLogFile(options_.logFile.empty() ? options_.dataDir / "ringforge.log" : options_.logFile);
    Random::InitState(options_.seed);

    const std::filesystem::path prefsFile = options_.dataDir / "prefs.sqlite3";
    if (options_.fresh) {
        std::filesystem::remove(prefsFile, ec);
        std::filesystem::remove(prefsFile.string() + "-wal", ec);
        std::filesystem::remove(prefsFile.string() + "-shm", ec);
    }

    // The store is read before the content: the language a player chose decides the texts the
    // scene files are read in.
    std::unique_ptr<SettingsStore> store =
        options_.storeInMemory ? SettingsStore::OpenInMemory() : SettingsStore::Open(prefsFile);
    const std::string language = ChooseLanguage(options_.language, store->GetString(kLanguageKey),
                                                options_.systemLanguages, PlayableLanguages(options_.contentDir));
    if (std::string error; !UseLanguage(options_.contentDir, language, error))
        Debug::Error("texts stay in English: {}", error);

    ContentErrors contentErrors;
    std::unique_ptr<GameContent> content =
        GameContent::Load(options_.contentDir, contentErrors, {}, options_.contentChanges);
    if (!content) {
        for (const auto& e : contentErrors.All()) errors_.push_back(e.Text());
        if (errors_.empty()) errors_.push_back("cannot load the content in " + options_.contentDir.string());
        return;
    }
    // Ad network: shipped defaults, then the player's data folder, then the command line.
    // A file check-data refuses stops the start here too, as any other content does.
    AdSettings ads;
    for (const std::filesystem::path& file : {options_.contentDir / "ads.json", options_.dataDir / "ads.json"}) {
        if (!std::filesystem::exists(file, ec)) continue;
        for (const std::string& e : ReadAdSettingsFile(file, ads, file.string())) errors_.push_back(e);
    }
    if (!errors_.empty()) return;
    for (const auto& [flag, value] : options_.adOptions) {
        const std::string error = ApplyAdOption(flag, value, ads);
        if (!error.empty()) {
            errors_.push_back(error);
            return;
        }
    }
    SoundTable sounds = LoadSoundTable(options_.contentDir, contentErrors);
    if (!contentErrors.Empty()) {
        for (const auto& e : contentErrors.All()) errors_.push_back(e.Text());
        return;
    }
    GameContent::Install(std::move(content));
    PlayerPrefs::Install(std::move(store));
    PlaySettings::ApplySaved();

    if (options_.deterministic && options_.clock) {
        DeviceClock::SetSource(options_.clock);
    } else if (options_.deterministic) {
        // Scripted runs see the same dates every time: the clock starts at a fixed moment and
        // moves with the game's unscaled time (and the driver's clock offsets).
        static const DeviceClock::TimePoint start =
            DeviceClock::Parse("2026-06-01T12:00:00.000").value_or(DeviceClock::TimePoint{});
        DeviceClock::SetSource([] {
            return start + std::chrono::duration_cast<DeviceClock::TimePoint::duration>(
                               std::chrono::duration<double>(Time::UnscaledTimePrecise()));
        });
    }
    engine_ = std::make_unique<Engine>();
    Application::AddPauseHook([](bool paused) {
        if (paused) PlayerPrefs::Store().Checkpoint();
    });
    SdkServices::Get().UseSimulatedAds(options_.deterministic ? AdClockMode::Engine : AdClockMode::Real, ads);
    // The analytics start-up check answers on a task thread: in a deterministic run it answers
    // at the start of the next frame, so its event lands at the same place every run.
    SdkServices::Get().Analytics().SetDeferredChecks(options_.deterministic);

    RegisterSoundTable(sounds, AudioSystem::Get());
    InstallSoundTable(std::move(sounds));

    RegisterGameScenes();
    engine_->LoadSceneNow(0);
}

GameSession::~GameSession() {
    Shutdown();
    engine_.reset();
    Application::ClearPauseHooks();
    // The next session (tests start several in one process) opens its own store and content.
    PlayerPrefs::Install(nullptr);
    GameContent::Install(nullptr);
    InstallSoundTable({});
    DeviceClock::SetSource({});
    DeviceClock::ResetOffset();
}

void GameSession::Step(float dt) {
    if (!engine_) return;
    SdkServices::Get().Analytics().RunDeferredChecks();
    engine_->Step(dt);
    if (afterStep_) afterStep_();
}

void GameSession::SetPaused(bool paused) {
    if (engine_) engine_->SetPaused(paused);
}

void GameSession::Shutdown() {
    if (shutDown_ || !engine_) return;
    shutDown_ = true;
    PlayerPrefs::Store().Checkpoint();
}

}  // namespace rf
