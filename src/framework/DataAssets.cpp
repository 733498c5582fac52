#include "framework/DataAssets.h"

#include "platform/core/Registry.h"

PR_REGISTER_ASSET(BoolVariable);
PR_REGISTER_ASSET(IntVariable);
PR_REGISTER_ASSET(FloatVariable);
PR_REGISTER_ASSET(StringVariable);
PR_REGISTER_ASSET(IntListVariable);
PR_REGISTER_ASSET(FloatListVariable);
PR_REGISTER_ASSET(ClampVariable);
PR_REGISTER_ASSET(Materials);
PR_REGISTER_ASSET(UpgradeVariable);

float UpgradeVariable::PriceAtLevel(int level) const {
    if (level < 1) level = 1;
    if (static_cast<size_t>(level - 1) < upgradePrices.size()) return upgradePrices[static_cast<size_t>(level - 1)];
    // The formula always starts from InitialPrice, not from the last explicit entry.
    return FormulaPrice(level);
}

float UpgradeVariable::FormulaPrice(int level) const {
    if (level < 1) level = 1;
    if (level > 100000) {  // a damaged stored level: closed form instead of a long walk
        double n = level;
        return static_cast<float>(InitialPrice + (n - 1) * increasePerLevel + increaseOfIncrease * (n - 1) * (n - 2) / 2);
    }
    // Summed in the order P(n - 1) + increasePerLevel + increaseOfIncrease * (n - 2), as single-precision sums round.
    float price = InitialPrice;
    for (int n = 2; n <= level; ++n) price = price + increasePerLevel + increaseOfIncrease * static_cast<float>(n - 2);
    return price;
}
