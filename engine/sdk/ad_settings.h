// How the simulated ad network behaves (fill, load latency, how long a shown ad lasts, the
// consent answer) and the ad unit ids, read from data/ads.json, the persistent folder's
// ads.json, the command line and the automation driver. All four use the same keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/sdk/mobile_ads.h"

namespace rf {

/// Whether a load finds an ad: always, never, or with a probability in [0, 1].
struct AdFill {
    enum class Kind { Always, Never, Probability };
    Kind kind = Kind::Always;
    double probability = 1;

    /// "always", "never", or a number in [0, 1] ("0.25"). Anything else: nullopt.
    static std::optional<AdFill> Parse(std::string_view text);
    static std::optional<AdFill> FromJson(const nlohmann::json& value);
    /// "always", "never" or the probability as a number.
    nlohmann::json ToJson() const;
    bool operator==(const AdFill&) const = default;
};

/// What the simulated consent service answers.
enum class ConsentMode {
    NotRequired,  // update answers "not required"; no form
    Required,     // update answers "required"; the form shows and the user agrees
    UpdateError,  // the consent update answers an error
    FormError,    // consent is required and loading the form answers an error
};
const char* ToString(ConsentMode mode);
std::optional<ConsentMode> ParseConsentMode(std::string_view text);

struct AdUnitIds {
    std::string appOpen;
    std::string interstitial;
    std::string rewarded;
    std::string banner;
    const std::string& Of(AdFormat format) const;
    std::string& Of(AdFormat format);
};

struct AdSettings {
    AdFill fill;
    double latencySeconds = 0.5;
    double showSeconds = 5;
    ConsentMode consent = ConsentMode::NotRequired;
    /// Seed of the network's own generator (fill by probability, paid values).
    uint64_t seed = 1;
    AdUnitIds testUnitIds = DefaultTestUnitIds();
    AdUnitIds releaseUnitIds;

    static AdUnitIds DefaultTestUnitIds();
    /// Keys: fill, latency, showSeconds, consent, seed, testUnitIds, releaseUnitIds.
    nlohmann::json ToJson() const;
};

/// Applies every key of `json` that is present and valid; each bad key leaves its value
/// as it was and adds one error line naming `source` and the key. Unknown keys are errors.
std::vector<std::string> ApplyAdSettingsJson(const nlohmann::json& json, AdSettings& settings, std::string_view source);

/// Reads an ads.json into `settings` (valid values only) and answers one line per fault, each
/// starting with `source`: unreadable file, invalid JSON with its byte, bad or unknown keys.
std::vector<std::string> ReadAdSettingsFile(const std::filesystem::path& file, AdSettings& settings,
                                            std::string_view source);
/// Reads an ads.json. A missing file answers false and says nothing; an unreadable or
/// invalid file, or invalid values in it, are logged and leave the affected values as they
/// were. Answers true when the file was read (even with logged errors).
bool LoadAdSettingsFile(const std::filesystem::path& file, AdSettings& settings);

/// One command-line option: "--ad-fill" (always|never|P), "--ad-latency" (seconds >= 0),
/// "--ad-show-seconds" (seconds >= 0). Answers an error text, or empty when applied.
std::string ApplyAdOption(std::string_view flag, std::string_view value, AdSettings& settings);
/// True for the three flags above.
bool IsAdOption(std::string_view flag);

/// Takes the ad options out of an argument list ("--ad-fill never" or "--ad-fill=never"),
/// applies them and answers the other arguments in order. Bad values are added to `errors`.
std::vector<std::string> ParseAdCommandLine(const std::vector<std::string>& args, AdSettings& settings,
                                            std::vector<std::string>& errors);

}  // namespace rf
