// The outfits content: every fault of outfits.json named with its pointer, and the shipped
// items each making a visible piece on the boxer (item 0 of a kind may add nothing).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/gfx/skinned_mesh_renderer.h"
#include "game/content/outfit_content.h"
#include "game/meta/stitcher.h"
#include "game/scenes/gym_models.h"
#include "game/scenes/outfit_models.h"
#include "tests/game/core_fixture.h"

namespace rf::test {
namespace {

using ::testing::HasSubstr;

// Runs ParseOutfits on small broken texts and on the real data file, then builds each shipped item
// against a measured boxer. The parser collects its messages in ContentErrors, and this helper
// joins them into one string that a test can search or print. The shipped items are used only once
// parsing has left no errors. Their bones are then looked up by name in a catalog of the boxer's
// transforms, the same lookup that stitching depends on.
std::string Texts(const ContentErrors& e) {
    std::string s;
    for (const auto& x : e.All()) s += x.Text() + "\n";
    return s;
}

TEST(MetaOutfitsContent, EachFaultIsNamedWithItsPointer) {
    // Three valid lists without the outer braces. Each case that uses them adds the braces and its
    // own hair part, so the fault lies only in what the case adds.
    const std::string kinds = R"("shirt": [{"name": "Bare", "style": "none"}], "pant": [{"name": "T", "style": "none"}],
                                 "shoe": [{"name": "C", "style": "none"}])";
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {"{", "outfits.json: not valid JSON"},
        {"[]", "outfits.json: expected an object"},
        {"{" + kinds + "}", "outfits.json: missing field \"hair\""},
        {R"({"hair": [], )" + kinds + "}", "outfits.json:/hair: expected a list of 1 to 5 items"},
        {R"({"hair": [{"name": "X", "style": "braids"}], )" + kinds + "}",
         "outfits.json:/hair/0/style: unknown hair style \"braids\" (one of: none, mohawk, afro, spikes, cap)"},
        {R"({"hair": [{"name": "X", "style": "afro", "color": "red"}], )" + kinds + "}",
         "outfits.json:/hair/0/color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"red\""},
        {R"({"hair": [{"style": "afro"}], )" + kinds + "}", "outfits.json:/hair/0: missing field \"name\""},
        {R"({"hair": [{"name": "X", "style": "afro", "size": 2}], )" + kinds + "}",
         "outfits.json:/hair/0/size: unknown field \"size\""},
        {R"({"hats": [], "hair": [{"name": "X", "style": "none"}], )" + kinds + "}",
         "outfits.json:/hats: unknown field \"hats\""},
    };
    for (const Case& c : cases) {
        // A new collector for each text, so a message from an earlier case cannot satisfy this
        // one.
        ContentErrors errors;
        ParseOutfits(c.text, errors);
        // Searches for a part of the joined text, so further messages for the same input do not
        // fail the case.
        EXPECT_THAT(Texts(errors), HasSubstr(c.error)) << c.text;
    }
}

TEST(MetaOutfitsContent, ShippedItemsEachMakeAVisiblePieceOnTheBoxer) {
    std::ifstream in(std::string(RINGFORGE_DEFAULT_DATA_DIR) + "/outfits.json");
    std::stringstream text;
    text << in.rdbuf();
    ContentErrors errors;
    const OutfitDefs defs = ParseOutfits(text.str(), errors);
    // Stops the test here, because the lists below mean little if the file did not parse; the
    // messages are printed.
    ASSERT_TRUE(errors.Empty()) << Texts(errors);
    const auto form = BuildBoxerForm(3);
    const BoxerMeasure m = MeasureBoxer(*form);
    // The catalog refers to transforms owned by form, which is declared earlier and therefore
    // outlives it.
    const Stitcher::TransformCatalog catalog(form->transform());
    EXPECT_GT(m.torsoWidth, 0.5f) << "form 3 is broader than the default";
    for (int k = 0; k < kSkinTypeCount; ++k) {
        const auto& items = defs.Of(static_cast<SkinType>(k));
        EXPECT_GE(items.size(), 4u) << "several items of every kind";
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto piece = BuildOutfitPiece(static_cast<SkinType>(k), static_cast<int>(i), items[i], m);
            const auto renderers = piece->GetComponentsInChildren<SkinnedMeshRenderer>(true);
            // Style "none" must give a piece without renderers. The loop moves on because there
            // would be no renderers[0] to inspect.
            if (items[i].style == "none") {
                EXPECT_TRUE(renderers.empty()) << items[i].name;
                continue;
            }
            ASSERT_FALSE(renderers.empty()) << items[i].name;
            EXPECT_GT(renderers[0]->sharedMesh->VertexCount(), 0) << items[i].name;
            // Stitching matches bones by name and leaves an unknown one empty, so a misspelt bone
            // would otherwise show up only as a badly placed mesh.
            for (const auto& bone : renderers[0]->bones)
                EXPECT_NE(Stitcher::DictionaryExtensions::Find(catalog, bone->gameObject()->Name()), nullptr)
                    << items[i].name << " names a bone the boxer lacks";
        }
    }
}

}  // namespace
}  // namespace rf::test
