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
    double fightTapsPerSecond = 6;    // punch taps (a tap during a punch is ignored by the game)
    bool buysUpgrades = true;         // buys the cheapest upgrade whose price is an amount it has
    bool takesAdUpgrades = false;     // also takes an upgrade that reads "FREE" (a rewarded ad)
    bool leavesAtMax = true;          // leaves the gym once all three upgrades read "MAX"
    double gymSeconds = 0;            // without leavesAtMax: a fixed stay in the gym
    double gymPatienceSeconds = 600;  // the longest stay in the gym, whatever the upgrades read
    bool takesBoosters = true;        // presses the gym's booster offers and the weapon booster
    bool alwaysX5 = false;            // presses x5 on a win or lose panel even without a loaded ad
    bool x5WhenAdReady = true;        // presses x5 when a rewarded ad is ready
    bool chestAdOffer = true;         // picks the chest's ad offer when it is the best of the three
    int revivesPerLevel = 2;          // revives by ad in one attempt at a level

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
};

}  // namespace rf
