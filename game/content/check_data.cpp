// The check-data command: the same checks the game runs before it starts.
#include "game/content/check_data.h"

#include <algorithm>

#include "engine/core/messages.h"
#include "engine/sdk/ad_settings.h"
#include "game/content/game_content.h"
#include "game/content/languages.h"
#include "game/content/sound_table.h"

namespace rf {

int CheckDataCommand(const std::filesystem::path& dir, std::ostream& out, std::ostream& err, const ContentCheck& more) {
    ContentErrors errors;
    std::unique_ptr<GameContent> content = GameContent::Load(dir, errors);
    const SoundTable sounds = LoadSoundTable(dir, errors);
    // The game falls back to the defaults on a bad ads.json; the checker still reports it.
    if (std::error_code ec; std::filesystem::exists(dir / "ads.json", ec)) {
        AdSettings ignored;
        const std::string prefix = "ads.json: ";
        for (const std::string& e : ReadAdSettingsFile(dir / "ads.json", ignored, "ads.json"))
            errors.Add("ads.json", "", e.substr(prefix.size()));
    }
    // The game plays a language whose catalogue is broken in English; the checker reports it.
    for (const std::string& lang : PlayableLanguages(dir)) {
        if (lang == Messages::kEnglish) continue;
        const std::string file = "locale/" + lang + ".po";
        Catalogue catalogue;
        if (std::string e; !catalogue.LoadPo(dir / file, e)) {
            const std::string prefix = (dir / file).string() + ": ";
            errors.Add(file, "", e.rfind(prefix, 0) == 0 ? e.substr(prefix.size()) : e);
            continue;
        }
        for (const auto& [id, text] : catalogue.Entries()) {
            std::vector<std::string> a = Placeholders(id), b = Placeholders(text);
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            if (a != b) errors.Add(file, "", "\"" + text + "\" does not keep the placeholders of \"" + id + "\"");
        }
    }
    if (content && errors.Empty() && more) more(dir, errors);
    if (!content || !errors.Empty()) {
        for (const ContentError& e : errors.All()) err << e.Text() << '\n';
        err << errors.Count() << (errors.Count() == 1 ? " error" : " errors") << " in " << dir.string() << '\n';
        return 1;
    }
    out << "content ok: " << content->Summary() << ", " << sounds.effects.size() << " sound effects, "
        << sounds.music.size() << " music tracks\n";
    return 0;
}

}  // namespace rf
