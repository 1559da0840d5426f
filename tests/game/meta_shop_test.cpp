// The skin shop and outfits: an item's look at each gem balance, buying with 100 gems, the
// rewarded ad with 99, wearing an owned item for free, the tabs and the first-visit ownership;
// stitching a piece onto a character's bones by name, and dressing from the saved choice.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/gfx/mesh_library.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/meta/btn_skin.h"
#include "game/meta/outfit_charater.h"
#include "game/meta/ui_shop.h"
#include "tests/game/meta_fixture.h"

namespace rf::meta_test {
namespace {

// Takes skin items from price display to purchase, then follows the choice to the clothes on a
// character. Saved preferences are the shared state: a test sets gems, keys or worn ids, runs a
// frame, presses an item and reads back preferences, analytics events and object states.
// ChangeSkin posts CostumeChange, and dressed player characters answer it by rebuilding their
// pieces from the saved ids. Items need a frame after they are made, since BtnSkin itself finds
// some of the objects the tests read. The stitching tests use a small hand-made skeleton and
// clothing template instead of game models.
class MetaShopTest : public MetaFixture {
protected:
    /// An item laid out as the shop builds it: Btns(BtnAds(Price, Icons(Ad, Gem)), BtnSelect), Check.
    BtnSkin* MakeItem(SkinType type, int id) {
        SceneObject* item = Ui("Item");
        BtnSkin* b = item->AddComponent<BtnSkin>();
        b->type = type;
        b->skinId = id;
        SceneObject* btns = Ui("Btns", item->transform());
        SceneObject* ads = Ui("BtnAds", btns->transform());
        Label("Price", ads->transform());
        SceneObject* icons = Ui("Icons", ads->transform());
        Ui("AdIcon", icons->transform());
        Ui("GemIcon", icons->transform());
        Ui("BtnSelect", btns->transform());
        // Only btns and btnCheckmark are assigned here. btnAds, btnSelect, amount and icons are
        // left for BtnSkin to find in this hierarchy, so its names and child order must stay as
        // they are.
        b->btns = btns;
        b->btnCheckmark = Ui("Check", item->transform());
        return b;
    }
    // A snapshot of everything an item shows, so that one comparison covers it all and a mismatch
    // in any field fails.
    struct Look {
        bool check, btns, ads, select;
        std::string price;
        bool adIcon, gemIcon;
        // The defaulted comparison goes through the members in order, so a field added here takes
        // part without further code.
        bool operator==(const Look&) const = default;
    };
    // Needs at least one frame after MakeItem, or the members BtnSkin fills in are still empty.
    // Child 0 of the icons is the ad icon and child 1 the gem icon, in the order MakeItem creates
    // them.
    static Look LookOf(const BtnSkin& b) {
        return {b.btnCheckmark->ActiveSelf(),
                b.btns->ActiveSelf(),
                b.btnAds->ActiveSelf(),
                b.btnSelect->ActiveSelf(),
                b.amount->text,
                b.icons->transform()->GetChild(0)->gameObject()->ActiveSelf(),
                b.icons->transform()->GetChild(1)->gameObject()->ActiveSelf()};
    }
    int costumeChanges = 0;
    // Has to be called before the press under test, since events posted earlier are not counted.
    void CountCostumeChanges() {
        EventDispatcher::Instance().RegisterListener(
            EventID::CostumeChange, EventCallback::Lambda(nullptr, [this](const EventParam&) { ++costumeChanges; }));
    }
};

TEST_F(MetaShopTest, AnItemShowsWornOwnedOrLockedWithThePriceOfTheBalance) {
    BtnSkin* worn = MakeItem(SkinType::Shirt, 0);
    BtnSkin* owned = MakeItem(SkinType::Shirt, 1);
    BtnSkin* locked = MakeItem(SkinType::Shirt, 2);
    // Key 1 makes shirt 1 owned. Shirt 0 gets no key and is worn only because the saved id is 0.
    PlayerPrefSave::SetShirtKey(1);
    PlayerPrefSave::SetGem(100);
    Frames(1);
    // These are the objects' own flags. BtnAds still reads active for the worn item, but its
    // parent Btns is off, so it does not show.
    EXPECT_EQ(LookOf(*worn), (Look{true, false, true, false, "100", false, true}));
    EXPECT_EQ(LookOf(*owned), (Look{false, true, false, true, "100", false, true}));
    EXPECT_EQ(LookOf(*locked), (Look{false, true, true, false, "100", false, true}));
    PlayerPrefSave::SetGem(99);
    Frames(1);
    // One gem short of 100, the price gives way to "Free" and the ad icon replaces the gem icon.
    EXPECT_EQ(LookOf(*locked), (Look{false, true, true, false, "Free", true, false}));
}

TEST_F(MetaShopTest, With100GemsALockedItemIsBoughtWornAndLeavesZero) {
    BtnSkin* item = MakeItem(SkinType::Pant, 3);
    PlayerPrefSave::SetGem(100);
    CountCostumeChanges();
    Frames(1);
    // Taken after the first frame, so the exact event list below holds only what the press logged.
    const uint64_t since = Seq();
    item->ChangeSkin();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 0);
    EXPECT_EQ(PlayerPrefSave::PantId(), 3);
    EXPECT_TRUE(PlayerPrefSave::HasPantKey(3));
    EXPECT_EQ(costumeChanges, 1);
    EXPECT_EQ(EventNames(since), (std::vector<std::string>{"buy_pant"}));
    Frames(1);
    // Now owned, so select replaces ads, both hidden under the inactive Btns. The price part
    // follows the new balance of 0 and therefore reads "Free".
    EXPECT_EQ(LookOf(*item), (Look{true, false, false, true, "Free", true, false}));
}

TEST_F(MetaShopTest, With99GemsTheItemWaitsForTheRewardedAd) {
    // The ad services are started first, so that a rewarded ad can be shown when the item is
    // pressed.
    StartedFacade();
    BtnSkin* item = MakeItem(SkinType::Hair, 2);
    PlayerPrefSave::SetGem(99);
    CountCostumeChanges();
    Frames(1);
    item->ChangeSkin();
    // The event comes before the reward, so a listener must not take it as proof that the saved id
    // has changed.
    EXPECT_EQ(costumeChanges, 1) << "posted at once, dressing the character unchanged";
    EXPECT_EQ(PlayerPrefSave::HairId(), 0);
    EXPECT_FALSE(PlayerPrefSave::HasHairKey(2));
    EXPECT_EQ(net().CurrentlyShowing(), AdFormat::Rewarded);
    const uint64_t since = Seq();
    // Steps until the reward arrives, for at most 10 s of frames. Ownership and the second event
    // are checked only after that.
    ASSERT_TRUE(RunUntil([] { return PlayerPrefSave::HairId() == 2; }, kFramesPerSecond * 10));
    EXPECT_TRUE(PlayerPrefSave::HasHairKey(2));
    // The ad pays for the item, so the 99 gems stay untouched.
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 99);
    EXPECT_EQ(costumeChanges, 2);
    EXPECT_TRUE(HasEvent("reward_skin", since));
}

TEST_F(MetaShopTest, AFailedAdLeavesTheItemLockedAndSaysSo) {
    // Set before the services start, so that no ad loaded at start-up is ready for the press.
    SetFill(AdFill::Kind::Never);
    StartedFacade();
    BtnSkin* item = MakeItem(SkinType::Shoe, 1);
    Frames(1);
    // Emptied just before the press, so the message found below was logged because of it.
    Debug::ClearBuffer();
    item->ChangeSkin();
    Frames(1);
    EXPECT_FALSE(PlayerPrefSave::HasShoeKey(1));
    EXPECT_EQ(PlayerPrefSave::ShoeId(), 0);
    EXPECT_TRUE(Debug::Contains("Oopsie something went wrong"));
}

TEST_F(MetaShopTest, AnOwnedItemIsWornForFreeAndLogsNothing) {
    BtnSkin* item = MakeItem(SkinType::Shoe, 2);
    PlayerPrefSave::SetShoeKey(2);
    // 500 gems would cover the price, so an unchanged balance shows that ownership is decided
    // before payment.
    PlayerPrefSave::SetGem(500);
    Frames(1);
    const uint64_t since = Seq();
    item->ChangeSkin();
    EXPECT_EQ(PlayerPrefSave::ShoeId(), 2);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), 500);
    EXPECT_TRUE(EventNames(since).empty());
}

TEST_F(MetaShopTest, TheShopOwnsTheWornItemsAndOpensOnTabZero) {
    // Wearing pant 2 lets the test tell owning the worn item from simply owning item 0.
    PlayerPrefSave::SetPantId(2);
    SceneObject* shop = Ui("Shop");
    // The shop stays inactive while its lists are filled, so that its opening code finds all four
    // tabs and pages.
    shop->SetActive(false);
    UIShop* ui = shop->AddComponent<UIShop>();
    for (int i = 0; i < 4; ++i) {
        ui->tabList.push_back(Ui("Tab" + std::to_string(i), shop->transform()));
        ui->tabContent.push_back(Ui("Page" + std::to_string(i), shop->transform()));
    }
    // Writes two characters per tab: "m" if the tab object is active, then "P" if its page is. The
    // open tab reads "-P" and a closed one "m-", so tab 0 open gives "-Pm-m-m-".
    const auto shown = [&] {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s += std::string(ui->tabList[i]->ActiveSelf() ? "m" : "-") + (ui->tabContent[i]->ActiveSelf() ? "P" : "-");
        return s;
    };
    const uint64_t since = Seq();
    shop->SetActive(true);
    Frames(1);
    EXPECT_EQ(EventNames(since), (std::vector<std::string>{"open_shop"}));
    EXPECT_EQ(shown(), "-Pm-m-m-");
    ui->TabChange(2);
    EXPECT_EQ(shown(), "m-m--Pm-");
    EXPECT_TRUE(PlayerPrefSave::HasHairKey(0));
    EXPECT_TRUE(PlayerPrefSave::HasShirtKey(0));
    EXPECT_TRUE(PlayerPrefSave::HasPantKey(2));
    // Only the worn pant was granted; item 0 is not given on top of it.
    EXPECT_FALSE(PlayerPrefSave::HasPantKey(0));
    EXPECT_TRUE(PlayerPrefSave::HasShoeKey(0));
    shop->SetActive(false);
    // Checked without running a frame, so the return to tab 0 has to happen during activation.
    shop->SetActive(true);
    EXPECT_EQ(shown(), "-Pm-m-m-") << "every showing opens tab 0";
}

// ---- stitching ---------------------------------------------------------------------------------

/// A small character: Avatar/Body/Torso/Head and Body/LegL.
SceneObject* MakeAvatar(const std::string& name) {
    SceneObject* root = SceneObject::Create(name);
    SceneObject* body = SceneObject::Create("Body", root->transform());
    body->transform()->SetLocalPosition({0, 1, 0});
    SceneObject* torso = SceneObject::Create("Torso", body->transform());
    SceneObject* head = SceneObject::Create("Head", torso->transform());
    head->transform()->SetLocalPosition({0, 0.8f, 0});
    SceneObject::Create("LegL", body->transform());
    return root;
}

/// A clothing template with its own bones: a piece bound to Head and to a bone the avatar lacks.
std::unique_ptr<SceneObject> MakePiece(const std::string& name) {
    // The template is owned by the returned pointer, so it must be kept for as long as anything
    // refers to it.
    auto piece = SceneObject::CreateDetached(name);
    piece->SetActive(false);
    piece->transform()->SetLocalPosition({0, 0.5f, 0});
    SceneObject* head = SceneObject::Create("Head", piece->transform());
    SceneObject* tail = SceneObject::Create("Tail", piece->transform());
    SceneObject* mesh = SceneObject::Create("Mesh", piece->transform());
    auto* r = mesh->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = MeshLibrary::Box({1, 1, 1});
    Material m;
    m.name = name;
    r->SetMaterial(m);
    // The order sets the bone indices: 0 is Head, which the avatar has, and 1 is Tail, which it
    // lacks.
    r->bones = {head->transform(), tail->transform()};
    SceneObject* hidden = SceneObject::Create("Hidden", piece->transform());
    hidden->AddComponent<SkinnedMeshRenderer>()->sharedMesh = MeshLibrary::Box({1, 1, 1});
    // Switched off after it gets a renderer, so that stitching has one to leave out. The
    // template's root is inactive as well, yet Mesh is still taken, so the root's own state does
    // not count.
    hidden->SetActive(false);
    return piece;
}

TEST_F(MetaShopTest, StitchingBindsThePieceToTheAvatarsBonesByName) {
    SceneObject* avatar = MakeAvatar("Avatar");
    auto piece = MakePiece("Cap");
    Stitcher stitch;
    SceneObject* added = stitch.Stitch(piece.get(), avatar);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name(), "Cap");
    EXPECT_EQ(added->transform()->Parent(), avatar->transform());
    EXPECT_EQ(added->transform()->LocalPosition(), Vector3(0, 0.5f, 0));
    const auto renderers = added->GetComponents<SkinnedMeshRenderer>();
    ASSERT_EQ(renderers.size(), 1u) << "inactive descendants are left out";
    const SkinnedMeshRenderer* r = renderers[0];
    ASSERT_EQ(r->bones.size(), 2u);
    // The bone must be the avatar's Head and not the template's node of the same name, or the
    // piece would not follow the character.
    EXPECT_EQ(r->bones[0].Get(), avatar->transform()->Find("Body/Torso/Head"));
    EXPECT_EQ(r->bones[1].Get(), nullptr) << "a bone the avatar lacks stays empty";
    EXPECT_EQ(r->GetMaterial().name, "Cap");
    // The mesh is shared with the template and not copied.
    EXPECT_EQ(r->sharedMesh, piece->transform()->Find("Mesh")->GetComponent<SkinnedMeshRenderer>()->sharedMesh);
}

TEST_F(MetaShopTest, TheCatalogKeepsTheLastNodeOfANameAndFindAnswersNullWhenMissing) {
    SceneObject* avatar = MakeAvatar("Avatar");
    // This second Head is added as the avatar's last child, so it is catalogued after the one
    // under Torso and replaces it.
    SceneObject* second = SceneObject::Create("Head", avatar->transform());
    const Stitcher::TransformCatalog catalog(avatar->transform());
    EXPECT_EQ(Stitcher::DictionaryExtensions::Find(catalog, "Head"), second->transform());
    EXPECT_EQ(Stitcher::DictionaryExtensions::Find(catalog, "Wing"), nullptr);
    // Avatar, Body, Torso, Head and LegL make 5. The root counts, and the duplicate Head adds no
    // entry.
    EXPECT_EQ(catalog.size(), 5u);
}

TEST_F(MetaShopTest, AStitchedPieceFollowsItsBoneWhenTheAnimatorMovesIt) {
    SceneObject* avatar = MakeAvatar("Avatar");
    auto controller = std::make_shared<AnimatorController>();
    controller->paths = {"Body/Torso/Head"};
    AnimState nod;
    nod.name = "Nod";
    nod.length = 1;
    nod.loop = false;
    AnimCurve curve;
    // Index 0 refers to the only entry in the controller's paths, the head.
    curve.binding = 0;
    curve.property = AnimProperty::EulerZ;
    curve.keys = {{0, 0}, {1, 90}};
    nod.curves.push_back(curve);
    // One mask for the one path, with the bit of EulerZ set to match the curve above.
    nod.bindingMask = {static_cast<uint16_t>(1u << static_cast<int>(AnimProperty::EulerZ))};
    controller->states.push_back(nod);
    avatar->AddComponent<Animator>(controller);
    auto piece = MakePiece("Cap");
    SceneObject* added = Stitcher().Stitch(piece.get(), avatar);
    const SkinnedMeshRenderer* r = added->GetComponent<SkinnedMeshRenderer>();
    Transform* head = avatar->transform()->Find("Body/Torso/Head");
    // A point 0.2 above the head bone, taken through the skin matrix before the clip has moved
    // anything.
    const Vector3 before = Vector3(r->SkinMatrix(0) * Vector4(0, 0.2f, 0, 1));
    // The clip lasts 1 s and does not loop, so after 1.1 s the head rests at the last key, 90
    // degrees.
    Seconds(1.1f);
    EXPECT_NEAR(head->LocalEulerAngles().z, 90, 0.5f);
    const Vector3 after = Vector3(r->SkinMatrix(0) * Vector4(0, 0.2f, 0, 1));
    // The same point taken through the head's own matrix, so the match shows that the skin matrix
    // follows the avatar's bone. A quarter turn moves it by about 0.2 * 1.41 = 0.28, above the 0.1
    // asked for below.
    const Vector3 expected = Vector3(head->LocalToWorldMatrix() * Vector4(0, 0.2f, 0, 1));
    EXPECT_NEAR(glm::length(after - expected), 0, 1e-4f);
    EXPECT_GT(glm::length(after - before), 0.1f) << "the vertex moved with the head";
}

class MetaOutfitTest : public MetaShopTest {
protected:
    void SetUp() override {
        MetaShopTest::SetUp();
        // Fills the templates kind by kind, three each. Dress relies on this order: item i of kind
        // k is at k * 3 + i, so Pant1 is at 2 * 3 + 1 = 7.
        for (const char* kind : {"Hair", "Shirt", "Pant", "Shoe"})
            for (int i = 0; i < 3; ++i) templates.push_back(MakePiece(std::string(kind) + std::to_string(i)));
    }
    OutfitCharater* Dress(SceneObject* avatar, bool isPlayer) {
        OutfitCharater* o = avatar->AddComponent<OutfitCharater>();
        // Switched off while isPlayer and the lists are filled, so that the activation at the end
        // dresses the avatar with complete data. Tests can read the pieces right after this call.
        avatar->SetActive(false);
        o->isPlayer = isPlayer;
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) {
                auto& list = k == 0 ? o->hairList : k == 1 ? o->shirtList : k == 2 ? o->pantList : o->shoeList;
                // The lists get plain pointers; the fixture's templates vector keeps ownership.
                list.push_back(templates[static_cast<std::size_t>(k * 3 + i)].get());
            }
        avatar->SetActive(true);
        return o;
    }
    static std::vector<std::string> Pieces(const OutfitCharater& o) {
        std::vector<std::string> out;
        for (const auto* r : {&o.currentHair, &o.currentShirt, &o.currentPant, &o.currentShoe})
            out.push_back(r->Get() ? r->Get()->Name() : "-");
        return out;
    }
    std::vector<std::unique_ptr<SceneObject>> templates;
};

TEST_F(MetaOutfitTest, ThePlayerDressesFromTheSavedChoiceAndEveryListenerFollowsAChange) {
    PlayerPrefSave::SetShirtId(2);
    OutfitCharater* a = Dress(MakeAvatar("A"), true);
    OutfitCharater* b = Dress(MakeAvatar("B"), true);
    EXPECT_EQ(Pieces(*a), (std::vector<std::string>{"Hair0", "Shirt2", "Pant0", "Shoe0"}));
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    const Ref<SceneObject> oldShirt = a->currentShirt;
    BtnSkin* item = MakeItem(SkinType::Hair, 1);
    PlayerPrefSave::SetHairKey(1);
    Frames(1);
    // Hair 1 is owned, so the press saves it and posts the event, and both characters have changed
    // before the call returns.
    item->ChangeSkin();
    EXPECT_EQ(Pieces(*a), (std::vector<std::string>{"Hair1", "Shirt2", "Pant0", "Shoe0"}));
    EXPECT_EQ(Pieces(*b), Pieces(*a));
    // The replaced pieces are given a frame to go. The old shirt goes too, although the shirt id
    // did not change, because a change rebuilds all four kinds.
    Frames(1);
    EXPECT_FALSE(oldShirt) << "the old pieces are gone";
    int children = 0;
    // The comparison adds 0 or 1 for each child. Body is the avatar's only child of its own, so 4
    // means one piece per kind and no leftovers.
    for (int i = 0; i < a->transform()->ChildCount(); ++i)
        children += a->transform()->GetChild(i)->gameObject()->Name() != "Body";
    EXPECT_EQ(children, 4);
}

TEST_F(MetaOutfitTest, AnEnemyDressesAtRandomWithinEachList) {
    // A fixed seed gives the same picks in each run, so the count below cannot pass or fail by
    // luck.
    Random::InitState(11);
    std::set<std::string> seen;
    for (int n = 0; n < 12; ++n) {
        OutfitCharater* e = Dress(MakeAvatar("Enemy"), false);
        for (const auto& p : Pieces(*e)) {
            EXPECT_NE(p, "-");
            seen.insert(p);
        }
    }
    // 12 enemies with 4 pieces each make 48 picks from 12 possible names, and at least 9 different
    // ones must turn up. If only one kind varied, there could be no more than 3 + 1 + 1 + 1 = 6.
    EXPECT_GT(seen.size(), 8u) << "more than one item of most kinds";
}

}  // namespace
}  // namespace rf::meta_test
