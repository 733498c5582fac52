#pragma once
#include <string>
#include <vector>

#include "platform/core/WorldStatic.h"

namespace platform {
class PreferenceStore;
struct ProjectSettings;
}
class UpgradeVariable;
class FloatVariable;


// The preference-store key texts every part of the game names by field. Kept in declaration order.
struct Data {
    static inline const std::string Level = "Level";
    static inline const std::string TotalCurrency = "TotalCurrency";
    static inline const std::string SessionCurrency = "SessionCurrency";
    static inline const std::string pointNameInPlayerPrefs = "";
    static inline const std::string Sound = "Sound";
    static inline const std::string Vibration = "Vibration";
    static inline const std::string Enabled = "Enabled";
    static inline const std::string Disabled = "Disabled";
    static inline const std::string HighestScore = "HighestScore";
    // The profile deep link; its text is a setting ("profileLink" of the project settings), applied by the level-flow
    // controller on creation.
    static inline platform::WorldStatic<std::string> TovikURL{"instagram://user?username=paintrunner.studio"};
    static inline const std::string CurrentCharacter = "CurrentCharacter";
    static inline const std::string Price = "Price";
    static inline const std::string Version = "Version";
    static inline const std::string Amount = "Amount";
    static inline const std::string AppTrackingTransparencyShown = "AppTrackingTransparencyShown";
    static inline const std::string HighscoreZPos = "HighscoreZPos";
    static inline const std::string FreshStart = "FreshStart";
    static inline const std::string SprayCanLevel = "SprayCanLevel";
    static inline const std::string ActiveRing = "ActiveRing";
    static inline const std::string Power = "Power";
    static inline const std::string LiquidLevel = "LiquidLevel";
    static inline const std::string FireRate = "FireRate";
    static inline const std::string Range = "Range";
    static inline const std::string Credit = "Credit";
    static inline const std::string upgradeCount = "upgradeCount";
    static inline const std::string currentLayer = "currentLayer";
    static inline const std::string levelLayer = "levelLayer";
    static inline const std::string progressLevel = "progressLevel";
    static inline const std::string percentageValue = "percentageValue";
    static inline const std::string ringSpeed = "RingSpeed";
    static inline const std::string InitialGunLevel = "InitialGunLevel";
    static inline const std::string Tutorial = "Tutorial";
    static inline const std::string Income = "Income";

    // First-run defaults: does nothing once "Version" reads 1 or more. Saves the store when it writes.
    static void InitializePlayerPrefs(platform::PreferenceStore& prefs, const std::vector<UpgradeVariable*>& upgrades,
                                      const FloatVariable* totalCurrencyVaraible);

    // Takes TovikURL from the project settings until `world` ends; an empty setting keeps the link there is. Returns
    // whether it applied.
    static bool ApplyProfileLinkSetting(platform::World& world, const platform::ProjectSettings& settings);

    // The player's level, int "Level" (missingDefault when the key is missing). Stored data can hold anything: a
    // level below 1 reads as 1, with a log line.
    static int GetLevel(const platform::PreferenceStore& prefs, int missingDefault = 1);
    // "Level" + 1; it stays at the largest int instead of wrapping round to a negative level.
    static void RaiseLevel(platform::PreferenceStore& prefs);

    // Stored numbers can hold anything; these reads log a value they cannot use once per key and read the nearest
    // sane one instead (a non-number reads as the default).
    static constexpr float kMaxWallet = 1e15f;
    static constexpr int kMaxUpgradeLevel = 1000000;
    // The wallet (TotalCurrency), 0 to kMaxWallet, default 0.
    static float GetWallet(const platform::PreferenceStore& prefs);
    // The upgrade level key (UpgradeName + Level), 1 to kMaxUpgradeLevel, default 1.
    static int GetUpgradeLevel(const platform::PreferenceStore& prefs, const std::string& upgradeName);

    // The one stored bool is an int: true is 1, and only 1 reads as true.
    static void SetBool(platform::PreferenceStore& prefs, const std::string& key, bool value);
    static bool GetBool(const platform::PreferenceStore& prefs, const std::string& key, bool defaultValue = false);
};
