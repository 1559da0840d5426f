// Operation names checked on the built scenes and the templates they copy.
#include "game/operation_check.h"

#include <fmt/format.h>
#include <set>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/content/content_error.h"
#include "game/content/game_content.h"
#include "game/game_session.h"

namespace rf {
namespace {

// The scenes whose builders dress objects in code (0 is the loading screen, built with the
// session).
constexpr int kScenesToBuild[] = {1, 2};

struct OperationChecker {
    ContentErrors& errors;
    std::string scene;
    std::set<std::pair<std::string, std::string>> reported;  // (file, pointer): shared controllers once

    std::string Offered(const SceneObject& o) const {
        std::string names;
        for (const auto& c : o.Components()) names += (names.empty() ? "" : ", ") + c->Type().name;
        return names.empty() ? "no components" : names;
    }

    void Visit(const SceneObject& o) {
        if (const Animator* a = o.GetComponent<Animator>(); a && a->Controller())
            for (const AnimEvent* ev : a->UnansweredEvents()) {
                const std::string file = "animations/" + a->Controller()->name + ".json";
                if (!reported.emplace(file, ev->pointer).second) continue;
                errors.Add(file, ev->pointer,
                           fmt::format("no component on {} (which plays this controller) offers the operation \"{}\"; "
                                       "it has {}",
                                       PathOf(&o), ev->op, Offered(o)));
            }
        for (const auto& c : o.Components()) {
            const auto* b = dynamic_cast<const Button*>(c.get());
            if (!b) continue;
            for (std::size_t i : b->onClick.Unanswered()) {
                const ActionList::Action& act = b->onClick.Actions()[i];
                const std::string pointer = "/" + PathOf(&o) + "/Button/onClick/" + std::to_string(i);
                if (!reported.emplace(scene, pointer).second) continue;
                errors.Add(scene, pointer,
                           fmt::format("{} has no operation \"{}\"", act.target.Get()->Type().name, act.op));
            }
        }
        for (const auto& ch : o.Children()) Visit(*ch);
    }
};

}  // namespace

void CheckOperationNames(const std::filesystem::path& dir, ContentErrors& errors) {
    // A scratch data folder of our own (mkdtemp: a fresh name nobody else can have taken), so the
    // player's saved progress is neither read nor changed; removed afterwards.
    std::string scratch = (std::filesystem::temp_directory_path() / "ringforge-check-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        errors.Add(dir.string(), "", "cannot make a scratch folder to build the scenes in; operation names unchecked");
        return;
    }
    {
        SessionOptions options;
        options.dataDir = scratch;
        options.contentDir = dir;
        options.fresh = true;
        options.deterministic = true;
        const bool console = Debug::Console();
        Debug::SetConsole(false);  // the scratch game's own log stays in its folder
        GameSession session(options);
        if (session.Ok()) {
            OperationChecker check{errors, "", {}};
            for (int index : kScenesToBuild) {
                if (!SceneManager::IsRegistered(index)) continue;
                SceneManager::LoadScene(index);
                session.Step(1.0f / 60);
                Scene& s = session.GetEngine().ActiveScene();
                check.scene = "scene " + std::to_string(index) + " (" + s.Name() + ")";
                for (const auto& root : s.Roots()) check.Visit(*root);
                for (const auto& root : session.GetEngine().PersistentScene().Roots()) check.Visit(*root);
            }
            // The templates the scenes copy at run time (the encounters, the items).
            check.scene = "templates";
            if (const GameContent* content = GameContent::Current())
                for (const auto& t : content->Templates().All()) check.Visit(*t);
        }
        Debug::SetConsole(console);
    }
    Debug::SetLogFile({});
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

}  // namespace rf
