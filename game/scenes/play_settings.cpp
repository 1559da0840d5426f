// PlaySettings: language, text size and reduced motion rows, saved as they change.
#include "game/scenes/play_settings.h"

#include <algorithm>

#include "engine/core/game_wide_state.h"
#include "engine/core/input.h"
#include "engine/core/messages.h"
#include "engine/store/settings_store.h"
#include "engine/ui/accessibility.h"
#include "engine/ui/text.h"
#include "game/content/game_content.h"
#include "game/content/languages.h"

namespace rf {
namespace {

bool g_reopen = false;

RF_GAME_WIDE_STATE("PlaySettings", [] { g_reopen = false; });

int SavedTextSize() {
    const int saved = PlayerPrefs::GetInt(PlaySettings::kTextSizeKey, 100);
    const auto& sizes = PlaySettings::kTextSizes;
    return std::find(std::begin(sizes), std::end(sizes), saved) != std::end(sizes) ? saved : 100;
}

void PlayRowLabel(Text* t, std::string s) {
    if (t && t->text != s) t->text = std::move(s);
}

}  // namespace

RF_COMPONENT_IMPL(PlaySettings)

void PlaySettings::Describe(Description<PlaySettings>& d) {
    d.Ref("txtLanguage", &PlaySettings::txtLanguage);
    d.Ref("txtTextSize", &PlaySettings::txtTextSize);
    d.Ref("txtMotion", &PlaySettings::txtMotion);
    d.Op("NextLanguage", &PlaySettings::NextLanguage);
    d.Op("NextTextSize", &PlaySettings::NextTextSize);
    d.Op("ToggleReducedMotion", &PlaySettings::ToggleReducedMotion);
}

void PlaySettings::OnEnable() {
    focus_ = -1;
    Refresh();
}

void PlaySettings::Update() {
    Text* rows[3] = {txtLanguage.Get(), txtTextSize.Get(), txtMotion.Get()};
    auto shown = [&](int i) { return rows[i] && rows[i]->gameObject()->ActiveInHierarchy(); };
    const bool down = Input::GetKeyDown(KeyCode::Down), up = Input::GetKeyDown(KeyCode::Up);
    if (down || up) {
        for (int step = 0; step < 3; ++step) {
            focus_ = focus_ < 0 ? (down ? 0 : 2) : (focus_ + (down ? 1 : 2)) % 3;
            if (shown(focus_)) break;
        }
        Refresh();
        return;
    }
    if (focus_ < 0 || !shown(focus_)) return;
    if (!Input::GetKeyDown(KeyCode::Return) && !Input::GetKeyDown(KeyCode::Right)) return;
    if (focus_ == 0)
        NextLanguage();
    else if (focus_ == 1)
        NextTextSize();
    else
        ToggleReducedMotion();
}

void PlaySettings::Refresh() {
    // The row picked by keys is marked by shape, not by colour alone.
    auto mark = [this](int row, std::string s) { return focus_ == row ? "\u25B6 " + s + " \u25C0" : s; };
    if (GameContent* content = GameContent::Current())
        PlayRowLabel(
            txtLanguage.Get(),
            mark(0, TrFormat("LANGUAGE: {0}", Messages::OwnName(LocaleDir(content->Dir()), Messages::Language()))));
    PlayRowLabel(txtTextSize.Get(), mark(1, TrFormat("TEXT SIZE: {0}%", SavedTextSize())));
    PlayRowLabel(txtMotion.Get(),
                 mark(2, Accessibility::ReducedMotion() ? Tr("REDUCED MOTION: ON") : Tr("REDUCED MOTION: OFF")));
}

void PlaySettings::NextLanguage() {
    GameContent* content = GameContent::Current();
    if (!content) return;
    const std::vector<std::string> all = PlayableLanguages(content->Dir());
    auto it = std::find(all.begin(), all.end(), Messages::Language());
    // From the pseudo-language (not in the list) the next is English.
    const std::string next = it == all.end() || std::next(it) == all.end() ? all.front() : *std::next(it);
    if (SwitchLanguage(next)) g_reopen = true;
}

void PlaySettings::NextTextSize() {
    const auto& sizes = kTextSizes;
    const int* it = std::find(std::begin(sizes), std::end(sizes), SavedTextSize());
    const int next = (it + 1 == std::end(sizes)) ? sizes[0] : *(it + 1);
    PlayerPrefs::SetInt(kTextSizeKey, next);
    Accessibility::SetTextScale(static_cast<float>(next) / 100.0f);
    Refresh();
}

void PlaySettings::ToggleReducedMotion() {
    const bool on = !Accessibility::ReducedMotion();
    PlayerPrefs::SetInt(kReducedMotionKey, on ? 1 : 0);
    Accessibility::SetReducedMotionChoice(on ? 1 : 0);
    Refresh();
}

void PlaySettings::ApplySaved() {
    Accessibility::SetTextScale(static_cast<float>(SavedTextSize()) / 100.0f);
    Accessibility::SetReducedMotionChoice(
        PlayerPrefs::HasKey(kReducedMotionKey) ? (PlayerPrefs::GetInt(kReducedMotionKey) != 0 ? 1 : 0) : -1);
}

bool PlaySettings::TakeReopen() { return std::exchange(g_reopen, false); }

}  // namespace rf
