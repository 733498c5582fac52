#include "framework/Data.h"

#include "framework/DataAssets.h"
#include "framework/TutorialProgress.h"
#include "platform/content/ProjectSettings.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <limits>

void Data::InitializePlayerPrefs(platform::PreferenceStore& prefs, const std::vector<UpgradeVariable*>& upgrades,
                                 const FloatVariable* totalCurrencyVaraible) {
    if (prefs.GetFloat(Version, 0.0f) >= 1.0f) return;
    if (!totalCurrencyVaraible) platform::Log::Warning("First run without a starting wallet asset: the wallet starts at 0");
    prefs.SetFloat(TotalCurrency, totalCurrencyVaraible ? totalCurrencyVaraible->Value : 0.0f);
    prefs.SetFloat(SessionCurrency, 0.0f);
    prefs.SetFloat(ringSpeed, 4.0f);
    prefs.SetFloat(FireRate, 0.8f);
    prefs.SetFloat(HighscoreZPos, 0.0f);
    prefs.SetInt(Tutorial, TutorialProgress::ToStored(TutorialStep::FirstStart));
    prefs.SetInt(Level, 1);
    prefs.SetInt(InitialGunLevel, 0);
    prefs.SetInt(Income, 0);
    prefs.SetString(Vibration, Enabled);
    prefs.SetString(Sound, Enabled);
    prefs.SetInt(HighestScore, 0);
    for (const UpgradeVariable* u : upgrades) {
        if (!u) continue;
        prefs.SetInt(u->UpgradeName + Level, 1);
        prefs.SetFloat(u->UpgradeName + Amount, u->InitialValue);
    }
    SetBool(prefs, AppTrackingTransparencyShown, false);
    prefs.SetFloat(Version, 1.0f);
    prefs.Save();
}

int Data::GetLevel(const platform::PreferenceStore& prefs, int missingDefault) {
    if (!prefs.HasKey(Level)) return missingDefault;
    int level = prefs.GetInt(Level, 1);
    if (level >= 1) return level;
    platform::Log::Warning("Stored level " + std::to_string(level) + " is below 1; it reads as level 1");
    return 1;
}

void Data::RaiseLevel(platform::PreferenceStore& prefs) {
    int level = GetLevel(prefs);
    prefs.SetInt(Level, level < std::numeric_limits<int>::max() ? level + 1 : level);
}

void Data::SetBool(platform::PreferenceStore& prefs, const std::string& key, bool value) {
    prefs.SetInt(key, value ? 1 : 0);
}

bool Data::GetBool(const platform::PreferenceStore& prefs, const std::string& key, bool defaultValue) {
    return prefs.GetInt(key, defaultValue ? 1 : 0) == 1;
}

bool Data::ApplyProfileLinkSetting(platform::World& world, const platform::ProjectSettings& settings) {
    if (settings.profileLink.empty()) return false;
    TovikURL.Set(world, settings.profileLink);
    return true;
}
