// Every template of the game copies cleanly: after Instantiate, no reference in the copy still
// points into the template it came from (a Ref field missing from a description shows here).
#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/content/game_content.h"

namespace rf {
namespace {

void CollectObjects(const SceneObject& o, std::unordered_set<const Object*>& out) {
    out.insert(&o);
    for (const auto& c : o.Components()) out.insert(c.get());
    for (const auto& ch : o.Children()) CollectObjects(*ch, out);
}

TEST(ContentTemplateCopyTest, CopiesPointInsideThemselvesNeverIntoTheTemplate) {
    Debug::SetConsole(false);
    ContentErrors errors;
    std::unique_ptr<GameContent> content = GameContent::Load(RINGFORGE_DEFAULT_DATA_DIR, errors);
    ASSERT_TRUE(content) << (errors.Empty() ? "" : errors.All().front().Text());
    Engine engine;
    ASSERT_GT(content->Templates().All().size(), 0u);
    for (const auto& tmpl : content->Templates().All()) {
        std::unordered_set<const Object*> inside;
        CollectObjects(*tmpl, inside);
        SceneObject* copy = Instantiate(*tmpl);
        copy->ForEachInHierarchy([&](SceneObject& o) {
            for (const auto& c : o.Components()) {
                c->Type().VisitRefs(*c, [&](RefBase& r) {
                    EXPECT_EQ(inside.count(r.GetObject()), 0u) << tmpl->Name() << ": " << c->Type().name << " on "
                                                               << o.Name() << " still points into the template";
                });
            }
        });
    }
}

}  // namespace
}  // namespace rf
