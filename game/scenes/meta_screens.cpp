// Computed layouts of the meta screens: what a prefab file cannot say because it depends on the
// content (how many sectors, outfits and item ids there are).
#include "game/scenes/meta_screens.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/fx/ui_particle.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/game_content.h"
#include "game/core/currency_manager.h"
#include "game/meta/btn_skin.h"
#include "game/meta/fortune_wheel_manager.h"
#include "game/meta/outfit_charater.h"
#include "game/meta/ui_shop.h"
#include "game/run/armory_slot.h"
#include "game/run/tutorial_hand.h"
#include "game/run/ui_collection.h"
#include "game/run/ui_tutorial.h"
#include "game/scenes/outfit_models.h"
#include "game/ui/particle_move_target.h"

namespace rf {

namespace {

constexpr const char* kShopItemFile = "prefabs/ui/skin_item.json";
constexpr const char* kCellFile = "prefabs/ui/armory_cell.json";
constexpr const char* kTutorialFile = "prefabs/ui/tutorial.json";

// Wedge colours, alternating around the wheel; gold prizes warm, gem prizes cool.
const Color kGoldWedges[2] = {Color::Hex(0xFFB300), Color::Hex(0xFF7043)};
const Color kGemWedges[2] = {Color::Hex(0x29B6F6), Color::Hex(0x7E57C2)};

// Five columns centred on the page: column x runs from -2 * 210 = -420 to 2 * 210 = 420.
constexpr int kShopColumns = 5;
constexpr float kShopPitchX = 210, kShopPitchY = 300;
// Six columns have no middle one, so cell centres run from -2.5 * 165 = -412.5 to 412.5.
constexpr int kGridColumns = 6;
constexpr float kCellPitch = 165;

// Null for a null object and also for one whose transform is a plain Transform, so a single check
// at the caller covers both cases.
RectTransform* RectOf(SceneObject* o) { return o ? dynamic_cast<RectTransform*>(o->transform()) : nullptr; }

SceneObject* Child(Transform* parent, const char* path) {
    Transform* t = parent ? parent->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Both anchors sit at the parent's centre, so `size` is the node's full size, whatever the
// parent's, and `pos` is an offset from that centre.
SceneObject* UiNode(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name, parent);
    RectTransform* r = RectOf(o);
    r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return o;
}

// Builds the prefab detached, then hands ownership to the tree under `parent`; the returned
// pointer does not own the object. Read errors go to the caller's list, which the caller has to
// log. Null when no content is installed or the prefab cannot be built.
SceneObject* Instance(const char* file, Transform* parent, SceneFileErrors& errors) {
    GameContent* content = GameContent::Current();
    if (!content) return nullptr;
    std::unique_ptr<SceneObject> o = content->Scenes().BuildPrefab(file, errors);
    return o ? SceneObject::Place(std::move(o), parent) : nullptr;
}

}  // namespace

// Builds one wedge with its label per entry of wheel.Sectors, reading prize kind and value as they
// are now. The sectors must therefore be filled in first, and a second call would stack another
// set of wedges on the circle.
void LayOutWheel(FortuneWheelManager& wheel) {
    SceneObject* circle = wheel.Circle.Get();
    RectTransform* rect = RectOf(circle);
    if (!rect) {
        Debug::LogError("the wheel has no Circle rect to lay its sectors on", &wheel);
        return;
    }
    const int n = static_cast<int>(wheel.Sectors.size());
    if (n == 0) return;
    // Half the width serves as the radius, so the circle's rect has to be square, with point
    // anchors, for the labels to sit right.
    const float radius = rect->SizeDelta().x * 0.5f;
    const float width = 360.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        FortuneWheelSector& s = wheel.Sectors[static_cast<std::size_t>(i)];
        const bool gold = s.typeRewardSpin == TypeRewardSpin::Gold;
        // The wheel turned by the sector's angle a brings local angle -a to the pointer on top;
        // the wedge runs counter-clockwise from there, so the spin's 20-degree shortfall rests
        // the pointer inside it.
        SceneObject* wedge = UiNode(fmt::format("Sector{}", i), circle->transform(), {0, 0}, rect->SizeDelta());
        // The angle comes from the manager's own SectorAngle and not from i * width, so that the
        // drawing follows the same definition of a sector's place as the manager class.
        wedge->transform()->SetLocalEulerAngles({0, 0, -static_cast<float>(FortuneWheelManager::SectorAngle(i, n))});
        Image* img = wedge->AddComponent<Image>();
        img->sprite = "circle";
        // Halving the index first switches the shade every two sectors: 0 and 1 take the first, 2
        // and 3 the second, 4 and 5 the first again. With gold and gem prizes taking turns,
        // neighbouring golds (0, 2, 4) thus still differ; a plain i % 2 would give them all one
        // shade.
        img->color = (gold ? kGoldWedges : kGemWedges)[(i / 2) % 2];
        // Fill origin, fill direction and the label offset below describe the same wedge. Changing
        // one alone puts the labels over a neighbour's wedge.
        img->fillMethod = FillMethod::Radial360;
        img->fillOrigin = 2;
        img->fillClockwise = false;
        // The image is a whole disc of which only the sector's share is drawn: with 8 sectors, 45
        // / 360 = 0.125.
        img->SetFillAmount(width / 360.0f);
        // Every wedge's rect spans the full circle, so as a tap target each one would cover the
        // whole wheel.
        img->raycastTarget = false;
        // The label along the wedge's middle, reading outwards.
        const float mid = glm::radians(width * 0.5f);
        // The offset is in the wedge's own turned frame, so the index plays no part. With 8
        // sectors and a radius of 300, mid is 22.5 degrees and the label lies 186 from the hub, at
        // about (-71, 172): left of the wedge's starting edge, which is the counter-clockwise
        // side.
        SceneObject* holder = UiNode("Label", wedge->transform(),
                                     {-std::sin(mid) * radius * 0.62f, std::cos(mid) * radius * 0.62f}, {200, 150});
        // Half a wedge of turn lines the label's up direction up with the ray from the hub through
        // its centre.
        holder->transform()->SetLocalEulerAngles({0, 0, width * 0.5f});
        SceneObject* value = UiNode("Value", holder->transform(), {0, 40}, {200, 70});
        Text* t = value->AddComponent<Text>();
        t->fontSize = 52;
        t->bold = true;
        t->text = CurrencyManager::Convert(s.RewardValue);
        SceneObject* icon = UiNode("Icon", holder->transform(), {0, -35}, {70, 70});
        Image* ic = icon->AddComponent<Image>();
        ic->icon = gold ? "coin" : "gem";
        ic->raycastTarget = false;
        // Gives the sector its label's object, linking the prize entry to the text that shows it.
        s.ValueTextObject = value;
    }
}

// The icon families of the outfit kinds, in SkinType order.
constexpr const char* kSkinIconKinds[] = {"hair", "shirt", "pant", "shoe"};

/// The component C of the part at `path` below `root`, or null when either is missing.
template <class C>
C* PartOf(SceneObject* root, const char* path) {
    SceneObject* part = Child(root->transform(), path);
    return part ? part->GetComponent<C>() : nullptr;
}

// Adds a card for each outfit item to the tab page of its kind. Tabs are matched to kinds by
// index, so shop.tabContent must be in SkinType order. Cards are added without removing earlier
// ones, so this is meant to run once per shop.
void FillShop(UIShop& shop, SceneFileErrors& errors) {
    GameContent* content = GameContent::Current();
    if (!content) return;
    const OutfitDefs& outfits = content->Outfits();
    // The shortest of the three lists sets the limit, so a shop with fewer tabs than kinds simply
    // leaves the remaining kinds out.
    for (int k = 0; k < kSkinTypeCount && k < static_cast<int>(shop.tabContent.size()) &&
                    k < static_cast<int>(std::size(kSkinIconKinds));
         ++k) {
        SceneObject* page = shop.tabContent[static_cast<std::size_t>(k)].Get();
        if (!page) continue;
        const auto& items = outfits.Of(static_cast<SkinType>(k));
        for (std::size_t i = 0; i < items.size(); ++i) {
            SceneObject* card = Instance(kShopItemFile, page->transform(), errors);
            // Ends the whole fill, not just this page: all cards come from the same prefab file.
            if (!card) return;
            card->SetName(fmt::format("Item{}", i));
            // Item 7 gets column 2, row 1 and so lands at (0, -300); rows grow downwards from the
            // page's anchor.
            const int col = static_cast<int>(i) % kShopColumns, row = static_cast<int>(i) / kShopColumns;
            RectOf(card)->SetAnchoredPosition({(static_cast<float>(col) - (kShopColumns - 1) * 0.5f) * kShopPitchX,
                                               -static_cast<float>(row) * kShopPitchY});
            // The card's parts are checked when the file is read (BtnSkin's needs); a card made
            // some other way is filled as far as it goes.
            if (auto* b = card->GetComponent<BtnSkin>()) {
                b->type = static_cast<SkinType>(k);
                // The id is the item's position in the content's list for this kind, so reordering
                // that list changes which piece an id means.
                b->skinId = static_cast<int>(i);
            }
            const OutfitItem& item = items[i];
            const bool bare = item.style == "none";
            // The piece as it looks: its silhouette in its own colour, its accent part over it.
            const std::string look = fmt::format("outfit_{}_{}", kSkinIconKinds[k], item.style);
            // A bare entry still gets an icon name, such as outfit_shirt_none, but a fixed grey in
            // place of the item's colour.
            if (auto* im = PartOf<Image>(card, "Swatch")) {
                im->sprite.clear();
                im->icon = look;
                im->color = bare ? Color::Hex(0x90A4AE) : item.color;
            }
            if (SceneObject* ac = Child(card->transform(), "Swatch/Accent")) {
                if (auto* im = ac->GetComponent<Image>()) {
                    im->sprite.clear();
                    im->icon = look + "_accent";
                    im->color = item.accent;
                }
                // Stretched anchors with a zero size delta make the accent exactly as large as the
                // swatch, so the two layers of the piece line up.
                if (RectTransform* r = RectOf(ac)) {
                    r->SetAnchors({0, 0}, {1, 1});
                    r->SetSizeDelta({0, 0});
                    r->SetAnchoredPosition({0, 0});
                }
                ac->SetActive(!bare);
            }
            // Translated once, here; a change of language reaches the cards only when they are
            // built again.
            if (auto* name = PartOf<Text>(card, "TxtName")) name->text = Tr(item.name);
        }
    }
}

// Works in two steps: first the recipe list, then a grid cell for each entry. The index in
// defs.collection is at once the item id, the index in listWeapon and the cell's slotId, so no
// entry may be skipped in either loop.
void FillCollection(UICollection& ui, SceneFileErrors& errors) {
    GameContent* content = GameContent::Current();
    if (!content) return;
    const ContentDefs& defs = content->Defs();
    const TemplateLibrary& lib = content->Templates();
    ui.baseTierIds = defs.baseTier;
    ui.firstUltimateId = defs.firstUltimate;
    // Entries are appended below, so anything left in the list would shift every index away from
    // its item id.
    ui.listWeapon.clear();
    for (std::size_t id = 0; id < defs.collection.size(); ++id) {
        const CollectionEntry& e = defs.collection[id];
        CombinationListById rec;
        rec.title = e.title;
        rec.info = e.info;
        // The two lists grow in step: firstSlot[i] and secondSlot[i] are the ingredients of
        // formula i. An entry without formulas keeps both empty but still takes its place in the
        // list.
        for (const auto& f : e.formulas) {
            rec.firstSlot.push_back(lib.Item(f[0]));
            rec.secondSlot.push_back(lib.Item(f[1]));
        }
        rec.resultSlot = lib.Item(static_cast<int>(id));
        ui.listWeapon.push_back(std::move(rec));
    }
    // Looked up after the list is filled, so a screen without a grid still has its recipes.
    SceneObject* grid = Child(ui.transform(), "Grid");
    if (!grid) {
        Debug::LogError("the collection screen has no Grid for its cells", &ui);
        return;
    }
    const int count = static_cast<int>(defs.collection.size());
    // Rounds up to whole rows: 12 entries give 17 / 6 = 2, 13 give 18 / 6 = 3.
    const int rows = (count + kGridColumns - 1) / kGridColumns;
    for (int id = 0; id < count; ++id) {
        SceneObject* cell = Instance(kCellFile, grid->transform(), errors);
        if (!cell) return;
        cell->SetName(fmt::format("Cell{}", id));
        const int col = id % kGridColumns, row = id / kGridColumns;
        // Centres the block both ways. With 13 entries in 3 rows, cell 0 lies at (-412.5, 165) and
        // cell 12, alone in the last row, at (-412.5, -165).
        RectOf(cell)->SetAnchoredPosition({(static_cast<float>(col) - (kGridColumns - 1) * 0.5f) * kCellPitch,
                                           ((rows - 1) * 0.5f - static_cast<float>(row)) * kCellPitch});
        if (auto* slot = cell->GetComponent<ArmorySlot>()) slot->slotId = id;
        const std::string picture = fmt::format("item_{}", id);
        // Both looks of the cell carry the same picture, named by id, such as item_7.
        for (const char* look : {"Unlocked/Icon", "Locked/Icon"})
            if (auto* ic = PartOf<Image>(cell, look)) ic->icon = picture;
        // The id is stored with the listener as its argument, so one method on the screen serves
        // all cells. The methods are named by string: renaming one in UICollection is not caught
        // by the compiler here.
        if (auto* open = PartOf<Button>(cell, "Unlocked")) open->onClick.AddListener(&ui, "ShowFormula", {Json(id)});
        if (auto* locked = PartOf<Button>(cell, "Locked"))
            locked->onClick.AddListener(&ui, "ShowLockFormula", {Json(id)});
    }
}

// Builds the coin effect idle: the caller sets bursts and duration, then calls Play. The tree
// under `canvas` owns the returned system.
ParticleSystem* BuildCoinFx(Transform* canvas, Transform* target) {
    SceneObject* root = SceneObject::CreateWith<RectTransform>("CoinFx", canvas);
    RectTransform* r = RectOf(root);
    r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->SetSizeDelta({10, 10});
    UIParticle* ui = root->AddComponent<UIParticle>();
    SceneObject* coins = SceneObject::Create("Coins", root->transform());
    coins->SetActive(false);  // woken once the attractor knows its system
    ParticleSystem* ps = coins->AddComponent<ParticleSystem>();
    // Keeps the SetActive(true) at the end from starting the effect. With no looping and a zero
    // rate, coins come only from the bursts the caller sets.
    ps->playOnAwake = false;
    ps->looping = false;
    ps->rateOverTime = 0;
    // Screen pixels: the canvas's world space. Coins burst from the middle of the screen.
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 60;
    ps->startSpeed = ParticleRange(250, 600);
    ps->startLifetime = ParticleRange(1.3f, 1.7f);
    ps->startSize = ParticleRange(48, 64);
    ps->startColor = ParticleColorRange(Color::Hex(0xFFC83D), Color::Hex(0xFFE082));
    // Room for two of the gym's 24-coin bursts in the air at once (48), but not for a third.
    ps->maxParticles = 64;
    // Coins keep flying when the game's time scale is slowed or stopped.
    ps->useUnscaledTime = true;
    ui->particles.push_back(ps);
    ParticleMoveTarget* pull = coins->AddComponent<ParticleMoveTarget>();
    pull->m_ParticleSystem = ps;
    pull->TargetMove = target;
    pull->m_DelayRate = 0.25f;
    pull->m_MaxSpeed = 45;
    pull->m_Movement = ParticleMoveTarget::Movement::Smooth;
    pull->m_DestinationRadius = 30;
    coins->SetActive(true);
    return ps;
}

// Must run before the build is placed, as BuildGymScene does, so that the screens enter the scene
// already filled. A screen missing from the scene file is passed over; prefab errors of the shop
// and the collection are gathered and logged together.
void BuildGymMetaScreens(SceneBuild& gym) {
    SceneFileErrors errors;
    if (auto* wheel = gym.Get<FortuneWheelManager>("Canvas/LuckyWheel")) LayOutWheel(*wheel);
    if (auto* shop = gym.Get<UIShop>("Canvas/SkinShop")) FillShop(*shop, errors);
    if (auto* coll = gym.Get<UICollection>("Canvas/Collection")) FillCollection(*coll, errors);
    for (const SceneFileError& e : errors) Debug::LogError(e.Text());
}

// Looks at direct children only and tells a body form by its Body/Torso node, so other children of
// the boxer are left alone. The forms must already be placed under him.
void DressBoxerForms(SceneObject& boxer) {
    for (int i = 0; i < boxer.transform()->ChildCount(); ++i) {
        SceneObject* form = boxer.transform()->GetChild(i)->gameObject();
        if (form->transform()->Find("Body/Torso")) DressCharacter(*form, true);
    }
}

namespace {
/// Centre of a point-anchored rect in its parent's centred frame (canvas units).
Vector2 CentreInParent(const RectTransform& r, Vector2 parentSize) {
    // Anchor offset from the parent's centre, plus the position, plus the way from pivot to
    // centre. In an 800x600 parent, a 160x160 rect with anchor and pivot (1, 0) at (-100, 100)
    // gives (400, -300) + (-100, 100) + (-80, 80) = (220, -120). AnchorMax is ignored, so a
    // stretched rect would come out wrong.
    return (r.AnchorMin() - Vector2(0.5f, 0.5f)) * parentSize + r.AnchoredPosition() +
           (Vector2(0.5f, 0.5f) - r.Pivot()) * r.SizeDelta();
}
}  // namespace

// Places the tutorial prefab under `hud`, fits it to the board and aims its hands at the given
// slots. Returns null, after logging, when the prefab lacks its root parts; any slot may be null.
UITutorial* BuildTutorialOverlay(Transform* hud, RectTransform& board, RectTransform* firstItemSlot,
                                 RectTransform* secondItemSlot, RectTransform* weaponSlot) {
    SceneFileErrors errors;
    SceneObject* o = Instance(kTutorialFile, hud, errors);
    for (const SceneFileError& e : errors) Debug::LogError(e.Text());
    if (!o) return nullptr;
    UITutorial* t = o->GetComponent<UITutorial>();
    if (!t || !RectOf(o)) {
        Debug::LogError(
            fmt::format("{}: its root needs a UITutorial and a rect; the tutorial is left out", kTutorialFile));
        // The instance is already in the tree by now, so it is hidden to keep a half-working
        // overlay off the screen.
        o->SetActive(false);
        return nullptr;
    }
    // The overlay lies exactly over the board, so its hands keep to the slots at any screen size.
    RectTransform* r = RectOf(o);
    // These four values give the same rectangle only under the same parent rect, so `hud` should
    // be the board's parent or match it in size and place.
    r->SetAnchors(board.AnchorMin(), board.AnchorMax());
    r->SetPivot(board.Pivot());
    r->SetSizeDelta(board.SizeDelta());
    r->SetAnchoredPosition(board.AnchoredPosition());
    const Vector2 size = board.SizeDelta();
    // The slots of the merge area share the board's centre; the weapon slot hangs off its corner.
    const auto at = [&](RectTransform* slot) -> Vector3 {
        // A missing slot counts as the board's centre.
        if (!slot) return {0, 0, 0};
        // Converts through one level only: the result is in the frame of the slot's direct parent,
        // and fits the overlay only while that parent is centred on the board.
        const auto* parent = dynamic_cast<RectTransform*>(slot->Parent());
        const Vector2 p = CentreInParent(*slot, parent ? parent->SizeDelta() : size);
        return {p.x, p.y, 0};
    };
    const Vector3 tip{20, -70, 0};  // the fingertip of the hand icon at the slot's centre
    t->handTip = Vector2(tip);
    const auto placeHand = [&](SceneObject* h, RectTransform* from, RectTransform* to) {
        if (!h) return;
        // Start and end both get the fingertip offset, so the finger and not the icon's centre
        // meets the slots: for a slot at (-165, 0) the hand sits at (-145, -70).
        if (RectTransform* hr = RectOf(h)) hr->SetAnchoredPosition(Vector2(at(from) + tip));
        if (auto* hand = h->GetComponent<TutorialHand>()) hand->posTo = at(to) + tip;
    };
    // The hands show the two moves in turn: first item onto the second, then from the second
    // item's slot to the weapon slot.
    placeHand(t->hand.Get(), firstItemSlot, secondItemSlot);
    placeHand(t->handSecond.Get(), secondItemSlot, weaponSlot);
    // t->weaponSlot is the overlay's own object, laid over the board's slot passed in as
    // `weaponSlot`. It takes the slot's centre and size without the fingertip offset.
    if (SceneObject* cover = t->weaponSlot.Get(); cover && weaponSlot && RectOf(cover)) {
        RectOf(cover)->SetAnchoredPosition(Vector2(at(weaponSlot)));
        RectOf(cover)->SetSizeDelta(weaponSlot->SizeDelta());
    }
    return t;
}

}  // namespace rf
