// The check-data command.
#include "game/content/check_data.h"

#include "game/content/game_content.h"

namespace rf {

int CheckDataCommand(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    ContentErrors errors;
    std::unique_ptr<GameContent> content = GameContent::Load(dir, errors);
    if (!content) {
        for (const ContentError& e : errors.All()) err << e.Text() << '\n';
        err << errors.Count() << (errors.Count() == 1 ? " error" : " errors") << " in " << dir.string() << '\n';
        return 1;
    }
    out << "content ok: " << content->Summary() << '\n';
    return 0;
}

}  // namespace rf
