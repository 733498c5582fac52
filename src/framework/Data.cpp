/*
 * Reads and writes the player's progress in the preference store. InitializePlayerPrefs builds a
 * list of defaults, compares it with what is stored, reports and copies aside any progress about
 * to be overwritten, and only then writes. The getters put stored values into a usable range
 * without writing the correction back. Apart from InitializePlayerPrefs, the writers here don't
 * save the store themselves.
 */
#include "framework/Data.h"

#include "framework/DataAssets.h"
#include "framework/TutorialProgress.h"
#include "platform/content/ProjectSettings.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <limits>
#include <map>
#include <utility>

#include <fmt/format.h>

namespace {

// Text is put in quotes so that a stored string "1" can be told from the number 1 in the log.
std::string StoredText(const platform::PrefValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
    return "\"" + std::get<std::string>(v) + "\"";
}

}  // namespace

void Data::InitializePlayerPrefs(platform::PreferenceStore& prefs, const std::vector<UpgradeVariable*>& upgrades,
                                 const FloatVariable* totalCurrencyVaraible) {
    // A missing "Version" reads as 0 and so counts as a first run.
    if (prefs.GetFloat(Version, 0.0f) >= 1.0f) return;
    if (!totalCurrencyVaraible) platform::Log::Warning("First run without a starting wallet asset: the wallet starts at 0");
    // In the order they are written; "Version" comes last.
    std::vector<std::pair<std::string, platform::PrefValue>> defaults = {
        {TotalCurrency, totalCurrencyVaraible ? totalCurrencyVaraible->Value : 0.0f},
        {SessionCurrency, 0.0f},
        {ringSpeed, 4.0f},
        {FireRate, 0.8f},
        {HighscoreZPos, 0.0f},
        {Tutorial, TutorialProgress::ToStored(TutorialStep::FirstStart)},
        {Level, 1},
        {InitialGunLevel, 0},
        {Income, 0},
        {Vibration, Enabled},
        {Sound, Enabled},
        {HighestScore, 0},
    };
    // Keys are the upgrade's name plus a suffix: an upgrade named "Power" gets "PowerLevel" set to
    // 1 and "PowerAmount" set to its initial value.
    for (const UpgradeVariable* u : upgrades) {
        if (!u) continue;
        defaults.push_back({u->UpgradeName + Level, 1});
        defaults.push_back({u->UpgradeName + Amount, u->InitialValue});
    }
    defaults.push_back({AppTrackingTransparencyShown, 0});

    // A store that already holds progress but no usable "Version" is reset as on a first run; keep a copy of it
    // first and say what was lost, so that a damaged marker never wipes a player's progress silently.
    std::map<std::string, platform::PrefValue> stored;
    for (const platform::PrefEntry& e : prefs.Entries()) stored.emplace(e.key, e.value);
    std::string reset;
    for (const auto& [key, value] : defaults) {
        auto it = stored.find(key);
        // The comparison covers the type as well as the value: an int 4 under "RingSpeed" differs
        // from the default 4.0f and is listed as reset. On an empty store nothing is listed, so a
        // true first run logs no error.
        if (it == stored.end() || it->second == value) continue;
        reset += (reset.empty() ? "" : ", ") + key + " (was " + StoredText(it->second) + ")";
    }
    if (!reset.empty()) {
        auto version = stored.find(Version);
        const std::string was = version == stored.end() ? "missing" : "holding " + StoredText(version->second);
        // Must happen before the defaults are written below, or the copy would hold them instead
        // of the old progress. An empty result means there is no copy, and the message then leaves
        // it out.
        std::string copy = prefs.IsPersistent() ? prefs.CopyAside("before-reset") : std::string();
        platform::Log::Error("Stored progress without a usable \"Version\" (" + was + ") gets the first-run defaults" +
                             (copy.empty() ? std::string() : "; the store was copied to \"" + copy + "\"") +
                             ". Reset: " + reset);
    }

    // Overwrites just the listed keys; anything else in the store stays.
    for (const auto& [key, value] : defaults) {
        if (const int* i = std::get_if<int>(&value)) prefs.SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
        else prefs.SetString(key, std::get<std::string>(value));
    }
    // Set after the defaults, so a run cut short earlier leaves no valid marker and the next call
    // starts over.
    prefs.SetFloat(Version, 1.0f);
    prefs.Save();
}

int Data::GetLevel(const platform::PreferenceStore& prefs, int missingDefault) {
    // missingDefault is returned unchecked, so a caller can pass a value below 1 to recognise a
    // missing key.
    if (!prefs.HasKey(Level)) return missingDefault;
    int level = prefs.GetInt(Level, 1);
    if (level >= 1) return level;
    platform::Log::Warning("Stored level " + std::to_string(level) + " is below 1; it reads as level 1");
    return 1;
}

// Counts from the corrected level: a missing key or a stored -5 both read as 1, so 2 is written.
void Data::RaiseLevel(platform::PreferenceStore& prefs) {
    int level = GetLevel(prefs);
    prefs.SetInt(Level, level < std::numeric_limits<int>::max() ? level + 1 : level);
}

float Data::GetWallet(const platform::PreferenceStore& prefs) {
    return prefs.GetFloatWithin(TotalCurrency, 0.0f, 0.0f, kMaxWallet);
}

int Data::GetUpgradeLevel(const platform::PreferenceStore& prefs, const std::string& upgradeName) {
    // The same key InitializePlayerPrefs seeds with 1.
    return prefs.GetIntWithin(upgradeName + Level, 1, 1, kMaxUpgradeLevel);
}

void Data::SetBool(platform::PreferenceStore& prefs, const std::string& key, bool value) {
    prefs.SetInt(key, value ? 1 : 0);
}

bool Data::GetBool(const platform::PreferenceStore& prefs, const std::string& key, bool defaultValue) {
    // The default goes through the same 0 or 1 coding, so one comparison serves both cases.
    return prefs.GetInt(key, defaultValue ? 1 : 0) == 1;
}

bool Data::ApplyProfileLinkSetting(platform::World& world, const platform::ProjectSettings& settings) {
    if (settings.profileLink.empty()) return false;
    TovikURL.Set(world, settings.profileLink);
    return true;
}
