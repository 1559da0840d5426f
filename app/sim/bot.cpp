// The bot's play: the gym (taps, combo, upgrades, boosters, the free wheel spin), the run (the
// board's merges, heals and arming, chests, the weapon booster) and the fight (punching, and
// the shield while the enemy winds up a punch), then the win, revive and lose panels. Every
// decision reads what the screen shows through the driver.
#include "app/sim/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "app/automation/driver.h"
#include "engine/core/time.h"
#include "game/core/currency_manager.h"

namespace rf {
namespace {

using nlohmann::json;

// Frames the bot lets pass between looks: a phone's common 30 frames a second. Clicks, presses
// and drags run at the driver's own 60 frames a second.
constexpr double kBotFrameSeconds = 1.0 / 30.0;
constexpr double kDriverFrameSeconds = 1.0 / 60.0;
constexpr int kClickFrames = 2;

constexpr int kLoadingScene = 0;
constexpr int kGymScene = 1;
constexpr int kRunScene = 2;

// The gym.
constexpr const char* kTapArea = "Canvas/TapArea";
constexpr const char* kPowerFill = "Canvas/Hud/PowerBar/Fill";
constexpr const char* kComboButton = "Canvas/Hud/BtnPowerfull";
constexpr const char* kFightButton = "Canvas/Hud/BtnFight";
constexpr const char* kUpgradeButtons[] = {"Canvas/Hud/BtnHp", "Canvas/Hud/BtnAtk", "Canvas/Hud/BtnIncome"};
constexpr const char* kBoosterOffers[] = {"Canvas/Hud/BtnBooster/AutoTap", "Canvas/Hud/BtnBooster/DoubleIncome"};
constexpr const char* kWheelButton = "Canvas/Hud/BtnWheel";
constexpr const char* kWheelFree = "Canvas/LuckyWheel/Window/BtnFree";
constexpr const char* kWheelTime = "Canvas/LuckyWheel/Window/TxtTime";
constexpr const char* kWheelClose = "Canvas/LuckyWheel/Window/BtnClose";
// The gym is looked at (bar, prices, offers) once a second between taps.
constexpr double kGymLookSeconds = 1.0;
// Upgrades bought at one look at the gym (a level's cap allows two of each).
constexpr int kMaxBuysPerLook = 8;
// A wheel opened shows its free button's state after its one-second timer has ticked.
constexpr double kWheelTickSeconds = 1.1;
// A spin turns for 4 s; its prize is paid when it stops.
constexpr double kWheelSpinSeconds = 4.3;
// When the wheel's countdown cannot be read, the next look is this much later.
constexpr double kWheelRetrySeconds = 60;

// The run and the fight.
constexpr const char* kBoardSlots = "Canvas/Hud/MergeDisplay/MergeArea/Slot";
constexpr const char* kLockSlots = "Canvas/Hud/MergeDisplay/LockArea/Slot";
constexpr const char* kWeaponSlot = "Canvas/Hud/MergeDisplay/WeaponSlot";
constexpr const char* kMergeDisplay = "Canvas/Hud/MergeDisplay";
constexpr const char* kFightArea = "Canvas/Hud/FightinArea";
constexpr const char* kPunchButton = "Canvas/Hud/FightinArea/BtnPunch";
constexpr const char* kDefendButton = "Canvas/Hud/FightinArea/BtnDefend";
constexpr const char* kWeaponBooster = "Canvas/Hud/BtnWeapon";
constexpr const char* kPlayerHealthFill = "Canvas/HealthBars/PlayerHealthBarUI/Fill";
constexpr const char* kWinPanel = "Canvas/WinPanel";
constexpr const char* kLosePanel = "Canvas/LosePanel";
constexpr const char* kRevivePanel = "Canvas/RevivePanel";
constexpr const char* kReviveButton = "Canvas/RevivePanel/Card/BtnRevive";
constexpr const char* kChestPanel = "Canvas/ChestReward";
constexpr const char* kFightSettings = "Canvas/Hud/BtnSetting";
constexpr const char* kFightExit = "Canvas/SettingFightPanel/Card/BtnExit";
constexpr std::size_t kBoardSlotCount = 8;
constexpr int kFormCount = 5;
constexpr int kTierCount = 6;
// Between looks while the boxer runs or stands at the board.
constexpr double kRunLookSeconds = 0.5;
// In a fight the enemy is watched every few frames: its punch lands about 0.45 s into the
// wind-up, so a look every 4 frames (0.13 s) leaves time to raise the shield.
constexpr int kFightLookFrames = 4;
// The panels are checked every this many looks in a fight (about two thirds of a second).
constexpr int kFightPanelEvery = 5;
// Heals when the health bar is below this share and a healing item is on the board.
constexpr double kHealBelow = 0.6;
// A run that has not ended after this long is left through the settings panel (a full board
// at a chest, no weapon to arm): the attempt counts as lost.
constexpr double kRunPatienceSeconds = 900;
// After a claim the gym should be back within this long.
constexpr double kLoadPatienceSeconds = 30;
// Merges tried at one board before arming (a board holds 8 items, so a few suffice).
constexpr int kMaxMergesPerBoard = 16;
// A stop at the board whose drop did not take is played again after this long.
constexpr double kBoardRetrySeconds = 2;
// Frames a drag takes from press to release, and a slower one for a second try.
constexpr int kDragFrames = 6;
constexpr int kSlowDragFrames = 20;

bool BotStartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

/// An amount as the game writes it ("999", "1,2K", "15M"); false for any other text
/// ("FREE", "MAX", "").
bool ParseBotAmount(const std::string& text, double& out) {
    std::size_t digits = 0;
    while (digits < text.size() && (std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == ',' ||
                                    text[digits] == '.' || text[digits] == '-'))
        ++digits;
    if (digits == 0) return false;
    std::string number = text.substr(0, digits);
    std::replace(number.begin(), number.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end == number.c_str()) return false;
    const std::string suffix = text.substr(digits);
    if (suffix.empty()) {
        out = value;
        return true;
    }
    double unit = 1000;
    for (const char* s : CurrencyManager::format) {
        if (suffix == s) {
            out = value * unit;
            return true;
        }
        unit *= 1000;
    }
    return false;
}

/// The wheel's countdown ("9m 55s", "42s", "1h 5m") in seconds; -1 when it cannot be read.
double ParseBotCountdown(const std::string& text) {
    double total = 0;
    bool any = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        if (j == i || j >= text.size()) return -1;
        const double n = std::atof(text.substr(i, j - i).c_str());
        switch (text[j]) {
            case 'd': total += n * 86400; break;
            case 'h': total += n * 3600; break;
            case 'm': total += n * 60; break;
            case 's': total += n; break;
            default: return -1;
        }
        any = true;
        i = j + 1;
    }
    return any ? total : -1;
}

json BotTarget(const std::string& path) { return json{{"path", path}}; }

}  // namespace

const std::vector<BotPolicy>& BotPolicy::Named() {
    static const std::vector<BotPolicy> policies = [] {
        BotPolicy casual;
        casual.name = "casual";

        BotPolicy grinder = casual;
        grinder.name = "grinder";
        grinder.gymTapsPerSecond = 6;
        grinder.takesAdUpgrades = true;
        grinder.alwaysX5 = true;
        // Plays a lot, so reads the enemy better.
        grinder.fightTapsPerSecond = 5;
        grinder.reactMin = 0.15;
        grinder.reactMax = 0.35;
        grinder.missChance = 0.05;

        BotPolicy none = casual;
        none.name = "no-upgrades";
        none.buysUpgrades = false;
        none.leavesAtMax = false;
        none.gymSeconds = 30;
        return std::vector<BotPolicy>{casual, grinder, none};
    }();
    return policies;
}

const BotPolicy* BotPolicy::Find(const std::string& name) {
    for (const BotPolicy& p : Named())
        if (p.name == name) return &p;
    return nullptr;
}

Bot::Bot(Driver& driver, BotPolicy policy)
    : driver_(driver),
      policy_(std::move(policy)),
      start_(Time::UnscaledTimePrecise()),
      dice_(driver.Session().Options().seed) {}

double Bot::Dice() {
    // splitmix64: the same numbers under every compiler and standard library, so a seed gives
    // the same simulation everywhere (the standard distributions are not specified bit for bit).
    dice_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = dice_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double Bot::Now() const { return Time::UnscaledTimePrecise() - start_; }

json Bot::Look(const json& req) { return driver_.HandleRequest(req); }

json Bot::Ask(const json& req) {
    json answer = Look(req);
    if (!answer.value("ok", false)) {
        ++failed_;
        lastError_ = req.dump() + " -> " + answer.value("error", std::string("?"));
    }
    return answer;
}

bool Bot::Active(const std::string& path) {
    const json a = Look({{"cmd", "find"}, {"path", path}});
    return a.value("ok", false) && a.value("activeInHierarchy", false);
}

std::string Bot::TextOf(const std::string& path) {
    const json a = Look({{"cmd", "inspect"}, {"path", path}});
    if (!a.value("ok", false)) return {};
    const json& c = a["components"];
    if (!c.contains("Text")) return {};
    return c["Text"].value("text", std::string());
}

double Bot::FillOf(const std::string& path) {
    const json a = Look({{"cmd", "inspect"}, {"path", path}});
    if (!a.value("ok", false) || !a["components"].contains("Image")) return -1;
    return a["components"]["Image"].value("fillAmount", 0.0);
}

int Bot::SceneIndex() { return Ask({{"cmd", "scene"}}).value("index", -1); }

void Bot::Advance(double seconds) {
    if (seconds <= 0) return;
    Ask({{"cmd", "advance"}, {"seconds", seconds}, {"dt", kBotFrameSeconds}});
}

void Bot::Frames(int frames) { Ask({{"cmd", "step"}, {"frames", frames}, {"dt", kBotFrameSeconds}}); }

void Bot::Click(const std::string& path) { Ask({{"cmd", "click"}, {"path", path}}); }

void Bot::Drag(const std::string& from, const std::string& to, int frames) {
    Ask({{"cmd", "drag"}, {"from", BotTarget(from)}, {"to", BotTarget(to)}, {"frames", frames}});
}

bool Bot::HandleAd() {
    const json a = Look({{"cmd", "ad"}});
    if (!a.value("ok", false) || a["showing"].is_null()) return false;
    if (a["showing"] == "rewarded") {
        // Watched to its end: a rewarded ad closed early grants nothing.
        Advance(a.value("secondsLeft", 0.0) + kBotFrameSeconds);
        if (!Look({{"cmd", "ad"}})["showing"].is_null()) Ask({{"cmd", "adclose"}});
        ++attempt_.ads;
        Frames(1);
        return true;
    }
    Ask({{"cmd", "adclose"}});
    ++attempt_.interstitials;
    Frames(1);
    return false;
}

bool Bot::ClickForAd(const std::string& path) {
    Click(path);
    // The reward arrives on the network's timeline; a frame later the ad shows or the notice.
    Frames(1);
    bool watched = false;
    while (true) {
        const json a = Look({{"cmd", "ad"}});
        if (!a.value("ok", false) || a["showing"].is_null()) break;
        const bool rewarded = a["showing"] == "rewarded";
        const bool got = HandleAd();
        watched = watched || (rewarded && got);
    }
    // The reward is granted when the closed report reaches the game; "DelayAutoTap" and the
    // revive run half a second later still.
    if (watched) Advance(0.6);
    return watched;
}

bool Bot::RewardedReady() {
    const json a = Look({{"cmd", "ad"}});
    if (!a.value("ok", false)) return false;
    for (const json& f : a["loaded"])
        if (f == "rewarded") return true;
    return false;
}

BotAttempt Bot::PlayAttempt() {
    attempt_ = BotAttempt{};
    const double loadingUntil = Now() + kLoadPatienceSeconds;
    while (SceneIndex() == kLoadingScene && Now() < loadingUntil) {
        HandleAd();
        Advance(kRunLookSeconds);
    }
    if (SceneIndex() == kGymScene) Train();
    Run();
    attempt_.gameTime = Now();
    return attempt_;
}

// ---- The gym ----

void Bot::Train() {
    const double entered = Now();
    double nextLook = entered;
    const double tapGap = 1.0 / policy_.gymTapsPerSecond - kClickFrames * kDriverFrameSeconds;
    while (SceneIndex() == kGymScene) {
        HandleAd();
        const double stayed = Now() - entered;
        if (Now() >= nextLook) {
            nextLook += kGymLookSeconds;
            const Prices prices = ReadPrices();
            const bool allMax =
                std::all_of(prices.begin(), prices.end(), [](const std::string& p) { return p == "MAX"; });
            const bool leave =
                stayed >= policy_.gymPatienceSeconds || (policy_.leavesAtMax ? allMax : stayed >= policy_.gymSeconds);
            if (leave) break;
            TrainLook(prices);
        }
        Click(kTapArea);
        ++attempt_.taps;
        Advance(tapGap);
    }
    attempt_.gymTime = Now() - entered;
    Click(kFightButton);
    const double until = Now() + kLoadPatienceSeconds;
    while (SceneIndex() == kGymScene && Now() < until) {
        HandleAd();
        Frames(1);
    }
}

Bot::Prices Bot::ReadPrices() {
    Prices prices;
    for (std::size_t i = 0; i < prices.size(); ++i) prices[i] = TextOf(std::string(kUpgradeButtons[i]) + "/TxtPrice");
    return prices;
}

void Bot::TrainLook(const Prices& prices) {
    if (FillOf(kPowerFill) >= 1.0 && Active(kComboButton)) {
        Click(kComboButton);
        ++attempt_.combos;
    }
    for (const char* offer : kBoosterOffers) {
        if (!Active(offer)) continue;
        if (policy_.takesBoosters && RewardedReady())
            ClickForAd(offer);
        else
            Click(std::string(offer) + "/BtnClose");
    }
    if (policy_.buysUpgrades) BuyUpgrades(prices);
    if (!wheelSeen_ || Now() >= wheelReadyAt_) CheckWheel();
}

void Bot::BuyUpgrades(Prices prices) {
    // The cheapest affordable upgrade, again and again while one is affordable; "FREE" ones
    // only for a policy that watches ads for them.
    for (int bought = 0; bought < kMaxBuysPerLook; ++bought) {
        if (bought > 0) prices = ReadPrices();
        int cheapest = -1;
        double cheapestPrice = 0;
        int freeOne = -1;
        for (int i = 0; i < 3; ++i) {
            const std::string& price = prices[static_cast<std::size_t>(i)];
            double amount = 0;
            if (ParseBotAmount(price, amount)) {
                if (cheapest < 0 || amount < cheapestPrice) {
                    cheapest = i;
                    cheapestPrice = amount;
                }
            } else if (price == "FREE" && freeOne < 0) {
                freeOne = i;
            }
        }
        if (cheapest >= 0) {
            Click(kUpgradeButtons[cheapest]);
            ++attempt_.upgradesBought;
        } else if (freeOne >= 0 && policy_.takesAdUpgrades && RewardedReady()) {
            if (!ClickForAd(kUpgradeButtons[freeOne])) return;
            ++attempt_.upgradesBought;
        } else {
            return;
        }
    }
}

void Bot::CheckWheel() {
    wheelSeen_ = true;
    wheelReadyAt_ = Now() + kWheelRetrySeconds;
    if (!Active(kWheelButton)) return;
    Click(kWheelButton);
    Advance(kWheelTickSeconds);
    const json free = Look({{"cmd", "inspect"}, {"path", kWheelFree}});
    const bool ready = free.value("ok", false) && free["components"].contains("Button") &&
                       free["components"]["Button"].value("interactable", false);
    if (ready) {
        Click(kWheelFree);
        Advance(kWheelSpinSeconds);
        HandleAd();
    }
    const double left = ParseBotCountdown(TextOf(kWheelTime));
    if (left >= 0) wheelReadyAt_ = Now() + left + 1;
    Click(kWheelClose);
}

// ---- The run ----

void Bot::Run() {
    const double entered = Now();
    boxerForm_.clear();
    noMerge_.clear();
    bool reviveRefused = false;
    double boardAgainAt = 0;
    while (true) {
        HandleAd();
        const int scene = SceneIndex();
        if (scene == kGymScene || scene < 0) return;
        if (Now() - entered > kRunPatienceSeconds) {
            Abandon();
            return;
        }
        // While the boxer runs there is nothing to do but watch the road.
        const std::string boxer = BoxerState();
        if (boxer == "Run") {
            Advance(kRunLookSeconds);
            continue;
        }
        if (Active(kWinPanel)) {
            attempt_.result = "win";
            if (Claim(kWinPanel)) return;
            continue;
        }
        if (Active(kLosePanel)) {
            attempt_.result = "lose";
            if (Claim(kLosePanel)) return;
            continue;
        }
        if (Active(kRevivePanel)) {
            if (!reviveRefused && attempt_.revives < policy_.revivesPerLevel && RewardedReady()) {
                if (ClickForAd(kReviveButton))
                    ++attempt_.revives;
                else
                    reviveRefused = true;
            } else {
                Advance(kRunLookSeconds);
            }
            continue;
        }
        reviveRefused = false;
        if (Active(kChestPanel)) {
            PickChest();
            boardAgainAt = 0;
            continue;
        }
        if (Active(kFightArea)) {
            Fight();
            boardAgainAt = 0;
            continue;
        }
        if (Active(kMergeDisplay)) {
            const bool standing = boxer == "Idle";
            // At a stop: merge, heal, arm; a chest round's panel opens after the chest's shake.
            // A drop that did not take (right after a fight the weapon slot sometimes misses
            // it) is tried again a little later, as a player would.
            if (standing && Now() >= boardAgainAt) {
                Board();
                boardAgainAt = Now() + kBoardRetrySeconds;
                Frames(1);
                continue;
            }
            if (!standing) boardAgainAt = 0;
        }
        Advance(kRunLookSeconds);
    }
}

std::string Bot::BoxerState() {
    if (boxerForm_.empty()) boxerForm_ = ActiveChild("Player", "Form", kFormCount);
    const json form = Look({{"cmd", "inspect"}, {"path", boxerForm_}});
    // The scene's first frame shows the first form; the boxer's own follows a frame later, and
    // he is hidden while he is down.
    if (!form.value("active", false)) {
        boxerForm_.clear();
        return {};
    }
    if (!form.value("ok", false) || !form["components"].contains("Animator")) return {};
    return form["components"]["Animator"].value("state", std::string());
}

bool Bot::Claim(const std::string& panel) {
    const std::string card = panel + "/Card/";
    Frames(1);                                              // the panel writes its texts when it first runs
    const std::string caption = TextOf(card + "TxtLevel");  // "Level n"
    if (BotStartsWith(caption, "Level ")) attempt_.level = std::atoi(caption.c_str() + 6);
    const bool x5 = policy_.alwaysX5 || (policy_.x5WhenAdReady && RewardedReady());
    if (x5) ClickForAd(card + "BtnX5Money");
    if (SceneIndex() == kRunScene && Active(panel)) Click(card + "BtnClaim");
    const double until = Now() + kLoadPatienceSeconds;
    while (SceneIndex() == kRunScene && Now() < until) {
        HandleAd();
        Frames(1);
    }
    HandleAd();
    return SceneIndex() != kRunScene;
}

void Bot::Abandon() {
    attempt_.result = "lose";
    if (Active(kFightSettings)) {
        Click(kFightSettings);
        Frames(1);
        Click(kFightExit);
    }
    const double until = Now() + kLoadPatienceSeconds;
    while (SceneIndex() == kRunScene && Now() < until) {
        HandleAd();
        Frames(1);
    }
}

std::string Bot::ActiveChild(const std::string& parent, const char* prefix, int count) {
    for (int k = 1; k <= count; ++k) {
        const std::string path = fmt::format("{}/{}{}", parent, prefix, k);
        const json a = Look({{"cmd", "find"}, {"path", path}});
        if (a.value("ok", false) && a.value("active", false)) return path;
    }
    return fmt::format("{}/{}1", parent, prefix);
}

Bot::Slot Bot::ReadSlot(std::size_t i) {
    Slot s;
    const json a = Look({{"cmd", "find"}, {"path", fmt::format("{}{}", kBoardSlots, i)}});
    if (a.value("ok", false) && !a["children"].empty()) s.item = a["children"][0].get<std::string>();
    return s;
}

void Bot::ReadPower(std::size_t i, Slot& s) {
    // Only a weapon shows its power box.
    const std::string box = fmt::format("{}{}/StatBox", kLockSlots, i);
    s.weapon = Active(box);
    if (s.weapon) ParseBotAmount(TextOf(box + "/TxtStat"), s.power);
}

std::vector<Bot::Slot> Bot::ReadBoard() {
    std::vector<Slot> board;
    for (std::size_t i = 0; i < kBoardSlotCount; ++i) board.push_back(ReadSlot(i));
    return board;
}

std::string Bot::SlotPath(std::size_t i) { return fmt::format("{}{}", kBoardSlots, i); }

std::vector<Bot::Slot> Bot::MergeBoard() {
    auto tried = [this](const std::string& a, const std::string& b) {
        return std::find(noMerge_.begin(), noMerge_.end(), std::make_pair(a, b)) != noMerge_.end();
    };
    std::vector<Slot> board = ReadBoard();
    // Greedy merges: two items of the same name, the later one dropped on the earlier one.
    for (int merges = 0; merges < kMaxMergesPerBoard; ++merges) {
        bool merged = false;
        for (std::size_t a = 0; a < board.size() && !merged; ++a) {
            if (board[a].item.empty()) continue;
            for (std::size_t b = a + 1; b < board.size() && !merged; ++b) {
                if (board[b].item != board[a].item || tried(board[b].item, board[a].item)) continue;
                const std::string name = board[a].item;
                Drag(SlotPath(b) + "/#0", SlotPath(a), kDragFrames);
                Frames(1);
                board[a] = ReadSlot(a);
                board[b] = ReadSlot(b);
                if (board[a].item == name && board[b].item == name) noMerge_.emplace_back(name, name);
                merged = true;
            }
        }
        if (!merged) break;
    }
    return board;
}

void Bot::Board() {
    std::vector<Slot> board = MergeBoard();
    if (!Active(kWeaponSlot)) return;  // a chest round: the chest's panel comes next

    auto emptySlot = [&board] {
        return std::any_of(board.begin(), board.end(), [](const Slot& s) { return s.item.empty(); });
    };
    if (policy_.takesBoosters && emptySlot() && Active(kWeaponBooster) && RewardedReady()) {
        if (ClickForAd(kWeaponBooster)) board = ReadBoard();
    }
    for (std::size_t i = 0; i < board.size(); ++i)
        if (!board[i].item.empty()) ReadPower(i, board[i]);
    // Heal first (the item is used up and the boxer stays at the board), then arm.
    const double health = FillOf(kPlayerHealthFill);
    if (health >= 0 && health < kHealBelow) {
        for (std::size_t i = 0; i < board.size(); ++i) {
            if (board[i].item.empty() || board[i].weapon) continue;
            Drag(SlotPath(i) + "/#0", kWeaponSlot, kDragFrames);
            Frames(1);
            board[i] = ReadSlot(i);
            break;
        }
    }
    std::size_t best = board.size();
    for (std::size_t i = 0; i < board.size(); ++i)
        if (board[i].weapon && (best == board.size() || board[i].power > board[best].power)) best = i;
    if (best == board.size()) return;
    // A quick flick sometimes does not land (the item is still on its way when the finger
    // lifts); a slower drag then does, as it would for a player trying again.
    for (const int frames : {kDragFrames, kSlowDragFrames}) {
        Drag(SlotPath(best) + "/#0", kWeaponSlot, frames);
        Frames(1);
        if (Active(kFightArea)) return;
    }
}

void Bot::PickChest() {
    // The offer with the highest tier frame; the third one costs a rewarded ad.
    int tiers[3] = {-1, -1, -1};
    for (int k = 0; k < 3; ++k) {
        const std::string offer = fmt::format("{}/Offer{}", kChestPanel, k);
        for (int t = kTierCount - 1; t >= 0; --t)
            if (Active(fmt::format("{}/Frames/Tier{}", offer, t))) {
                tiers[k] = t;
                break;
            }
    }
    const int freeBest = tiers[1] > tiers[0] ? 1 : 0;
    if (policy_.chestAdOffer && tiers[2] > tiers[freeBest] && RewardedReady()) {
        ClickForAd(fmt::format("{}/Offer2", kChestPanel));
        if (!Active(kChestPanel)) return;
    }
    Click(fmt::format("{}/Offer{}", kChestPanel, freeBest));
    Frames(1);
    if (Active(kChestPanel)) {
        // A full board takes no pick: make room by merging, as a player would, and pick again.
        // A board with nothing left to merge keeps the panel open; the run is left when its
        // patience runs out.
        MergeBoard();
        Click(fmt::format("{}/Offer{}", kChestPanel, freeBest));
        Frames(1);
        if (Active(kChestPanel)) Advance(kRunLookSeconds);
    }
}

// ---- The fight ----

void Bot::Fight() {
    std::string enemyForm;
    {
        const json e = Look({{"cmd", "find"}, {"tag", "Enemy"}});
        if (e.value("ok", false)) enemyForm = ActiveChild(e.value("path", std::string("Enemy")), "Form", kFormCount);
    }
    const auto burst = [this] {
        return policy_.burstMin + static_cast<int>(Dice() * (policy_.burstMax - policy_.burstMin + 1));
    };
    bool shielded = false;
    std::string seenAttack;  // the enemy's attack state being watched, empty between attacks
    double shieldAt = -1;    // when the shield goes up for it (-1: this one is missed)
    int tapsLeft = burst();
    double nextPunch = Now();
    for (int look = 0;; ++look) {
        if (look % kFightPanelEvery == 0) {
            HandleAd();
            if (!Active(kFightArea) || Active(kRevivePanel) || Active(kWinPanel)) break;
        }
        std::string state;
        if (!enemyForm.empty()) {
            const json f = Look({{"cmd", "inspect"}, {"path", enemyForm}});
            if (f.value("ok", false) && f["components"].contains("Animator"))
                state = f["components"]["Animator"].value("state", std::string());
        }
        const bool windingUp = BotStartsWith(state, "Light ") || BotStartsWith(state, "Heavy ");
        if (windingUp && state != seenAttack) {
            // A new punch on its way: seen after a reaction time, or not at all.
            seenAttack = state;
            shieldAt = Dice() < policy_.missChance ? -1 : Now() + DiceBetween(policy_.reactMin, policy_.reactMax);
        } else if (!windingUp) {
            seenAttack.clear();
        }
        const bool wantShield = windingUp && shieldAt >= 0 && Now() >= shieldAt;
        if (wantShield && !shielded) {
            Ask({{"cmd", "press"}, {"path", kDefendButton}});
            shielded = true;
        } else if (!wantShield && shielded) {
            Ask({{"cmd", "release"}});
            shielded = false;
            // After a block the player looks again before punching.
            tapsLeft = burst();
            nextPunch = Now() + DiceBetween(policy_.reactMin, policy_.reactMax);
        }
        if (!shielded && Now() >= nextPunch) {
            // The fight can end between two looks at the panels: a punch button gone means it did.
            if (!Look({{"cmd", "click"}, {"path", kPunchButton}}).value("ok", false)) break;
            ++attempt_.punches;
            nextPunch = Now() + 1.0 / policy_.fightTapsPerSecond - kClickFrames * kDriverFrameSeconds;
            if (--tapsLeft <= 0) {
                tapsLeft = burst();
                nextPunch += DiceBetween(policy_.pauseMin, policy_.pauseMax);
            }
        } else {
            Frames(kFightLookFrames);
        }
    }
    if (shielded) Ask({{"cmd", "release"}});
}

}  // namespace rf
