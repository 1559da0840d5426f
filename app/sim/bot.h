// The built-in bot: plays Ringforge the way a player does, through the automation driver's
// requests only (pointer, time and what the screen shows: texts, bars, panels, the enemy's
// animation). It never calls game operations, sets fields or reads saved progress to decide;
// the saved progress is read only to report each level's figures. A policy says how eagerly
// it taps, buys, watches ads and revives.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rf {

class Driver;

/// How a kind of player plays. The named policies are in BotPolicy::Named().
struct BotPolicy {
    std::string name;
    double gymTapsPerSecond = 3;
    // The fight, played as a person plays it: punches come in bursts with a look at the enemy
    // between them, a wind-up is seen only after a reaction time, and now and then one is missed
    // altogether. A perfect reader would never be hit (the shield blocks every punch), so
    // health and attack would not matter; these make them matter as they do for a player.
    double fightTapsPerSecond = 4;           // punch taps in a burst (a tap during a punch is ignored)
    int burstMin = 3, burstMax = 6;          // punch taps in one burst
    double pauseMin = 0.5, pauseMax = 1.2;   // seconds of watching between bursts
    double reactMin = 0.2, reactMax = 0.45;  // seconds from the wind-up's start to the shield
    double missChance = 0.12;                // share of wind-ups not seen at all
    bool buysUpgrades = true;                // buys the cheapest upgrade whose price is an amount it has
    bool takesAdUpgrades = false;            // also takes an upgrade that reads "FREE" (a rewarded ad)
    bool leavesAtMax = true;                 // leaves the gym once all three upgrades read "MAX"
    double gymSeconds = 0;                   // without leavesAtMax: a fixed stay in the gym
    double gymPatienceSeconds = 600;         // the longest stay in the gym, whatever the upgrades read
    bool takesBoosters = true;               // presses the gym's booster offers and the weapon booster
    bool alwaysX5 = false;                   // presses x5 on a win or lose panel even without a loaded ad
    bool x5WhenAdReady = true;               // presses x5 when a rewarded ad is ready
    bool chestAdOffer = true;                // picks the chest's ad offer when it is the best of the three
    int revivesPerLevel = 2;                 // revives by ad in one attempt at a level

    /// casual, grinder, no-upgrades.
    static const std::vector<BotPolicy>& Named();
    /// Null for an unknown name.
    static const BotPolicy* Find(const std::string& name);
};

/// What one attempt at a level came to: a row of the simulation.
struct BotAttempt {
    int level = 0;        // 1-based, as the HUD shows it
    std::string result;   // "win", "lose" (the simulation writes "stuck" for its last loss)
    double gameTime = 0;  // seconds since the game started, when the attempt ended
    double gymTime = 0;   // seconds in the gym before this attempt's fight
    int taps = 0;         // taps on the bag
    int combos = 0;       // combos thrown
    int punches = 0;      // punch taps in fights
    int revives = 0;
    int upgradesBought = 0;  // with money or for an ad
    int ads = 0;             // rewarded ads watched to their end
    int interstitials = 0;   // interstitials closed
};

class Bot {
public:
    /// `driver` must have started the game (Ok()) and outlive the bot.
    Bot(Driver& driver, BotPolicy policy);

    /// Plays from wherever the game stands (the loading screen, the gym or a run) through the
    /// gym and one run until a win or lose panel is claimed and the gym is back. A run that
    /// cannot go on (no weapon to arm, a chest with a full board) is left through the fight's
    /// settings panel after a while and counts as lost.
    BotAttempt PlayAttempt();

    /// Seconds of game time since the bot was made.
    double Now() const;
    /// Requests that failed (answered "ok": false) so far; a working bot makes none.
    int FailedRequests() const { return failed_; }
    const std::string& LastError() const { return lastError_; }

private:
    using json = nlohmann::json;
    struct Slot {
        std::string item;  // empty: no item
        bool weapon = false;
        double power = 0;
    };

    json Ask(const json& req);
    json Look(const json& req);  // a request that may fail without counting as a fault
    bool Active(const std::string& path);
    std::string TextOf(const std::string& path);
    double FillOf(const std::string& path);  // -1 when there is no such image
    int SceneIndex();
    void Advance(double seconds);
    void Frames(int frames);
    void Click(const std::string& path);
    void Drag(const std::string& from, const std::string& to, int frames);
    /// Deals with a full-screen ad if one shows: a rewarded one is watched to its end, any
    /// other closed. Answers true when a rewarded ad was watched.
    bool HandleAd();
    /// Clicks a control that asks for a rewarded ad and watches it; true when one played.
    bool ClickForAd(const std::string& path);
    bool RewardedReady();

    void Train();
    using Prices = std::array<std::string, 3>;  // the upgrade buttons' price texts: hp, attack, income
    Prices ReadPrices();
    void TrainLook(const Prices& prices);  // once a second: the combo, the offers, the upgrades, the wheel
    void BuyUpgrades(Prices prices);
    void CheckWheel();
    void Run();
    std::string BoxerState();  // the boxer's animation ("Run", "Idle", ...); empty while hidden
    bool Claim(const std::string& panel);
    void Board();
    /// Greedy merges on the board; answers the board as it stands after them.
    std::vector<Slot> MergeBoard();
    static std::string SlotPath(std::size_t i);
    Slot ReadSlot(std::size_t index);  // the item's name only
    void ReadPower(std::size_t index, Slot& slot);
    std::vector<Slot> ReadBoard();
    void Fight();
    void PickChest();
    std::string ActiveChild(const std::string& parent, const char* prefix, int count);
    void Abandon();

    Driver& driver_;
    BotPolicy policy_;
    BotAttempt attempt_;
    double start_ = 0;
    double wheelReadyAt_ = 0;
    bool wheelSeen_ = false;
    std::string boxerForm_;                                     // the boxer's active form in the current run
    std::vector<std::pair<std::string, std::string>> noMerge_;  // pairs of names that did not merge
    int failed_ = 0;
    std::string lastError_;
    uint64_t dice_ = 0;  // the bot's own random sequence (splitmix64), seeded from the game's seed
    double Dice();       // uniform in [0, 1)
    double DiceBetween(double lo, double hi) { return lo + (hi - lo) * Dice(); }
};

}  // namespace rf
