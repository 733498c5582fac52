/*
 * Gives plain values, lists and upgrade prices an asset class each, so that components can point
 * at the same object and read what another one wrote. PR_DATA_ASSET supplies the class name, and
 * Fields hands the members to a visitor under string keys; the classes check none of the values
 * they receive. UpgradeVariable is the one that computes: PriceAtLevel tries its price list first
 * and falls back to FormulaPrice.
 */
#pragma once
// Small authored data assets shared by reference between components. Public fields only; run-time changes last
// until the app closes.
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

// Leaves the access at public, so the members written after it need no label of their own. #Name
// turns the argument into text: PR_DATA_ASSET(IntVariable) yields "IntVariable".
#define PR_DATA_ASSET(Name)                                   \
public:                                                       \
    static constexpr const char* kAssetClass = #Name;        \
    const char* AssetClass() const override { return kAssetClass; }

class BoolVariable : public platform::Asset {
    PR_DATA_ASSET(BoolVariable)
    int Id = 0;
    bool Value = false;
    void Fields(platform::FieldVisitor& f) override {
        f("Id", Id);
        f("Value", Value);
    }
};

class IntVariable : public platform::Asset {
    PR_DATA_ASSET(IntVariable)
    int Id = 0;
    int Value = 0;
    void Fields(platform::FieldVisitor& f) override {
        f("Id", Id);
        f("Value", Value);
    }
};

class FloatVariable : public platform::Asset {
    PR_DATA_ASSET(FloatVariable)
    int Id = 0;
    float Value = 0;
    void Fields(platform::FieldVisitor& f) override {
        f("Id", Id);
        f("Value", Value);
    }
};

class StringVariable : public platform::Asset {
    PR_DATA_ASSET(StringVariable)
    int Id = 0;
    std::string Value;
    void Fields(platform::FieldVisitor& f) override {
        f("Id", Id);
        f("Value", Value);
    }
};

class IntListVariable : public platform::Asset {
    PR_DATA_ASSET(IntListVariable)
    int Id = 0;
    std::vector<int> Value;
    void Fields(platform::FieldVisitor& f) override {
        f("Id", Id);
        f("Value", Value);
    }
};

class FloatListVariable : public platform::Asset {
    PR_DATA_ASSET(FloatListVariable)
    int Id = 0;
    std::vector<float> Value;
    void Fields(platform::FieldVisitor& f) override {
        f("Id", Id);
        f("Value", Value);
    }
};

// The two bounds are stored as given; nothing here puts them in order or applies them to a value.
class ClampVariable : public platform::Asset {
    PR_DATA_ASSET(ClampVariable)
    int Id = 0;
    float MaxValue = 0;
    float MinValue = 0;
    void Fields(platform::FieldVisitor& f) override {
        f("Id", Id);
        f("MaxValue", MaxValue);
        f("MinValue", MinValue);
    }
};

// A text-to-int pair; no component reads it.
struct MaterialPair {
    std::string Key;
    int Value = 0;
    // Not an override, since the pair has no base class; Materials passes the whole pair to its
    // visitor under one key.
    void Fields(platform::FieldVisitor& f) {
        f("Key", Key);
        f("Value", Value);
    }
};

class Materials : public platform::Asset {
    PR_DATA_ASSET(Materials)
    MaterialPair pair;
    void Fields(platform::FieldVisitor& f) override { f("pair", pair); }
};

// One purchasable upgrade.
class UpgradeVariable : public platform::Asset {
    PR_DATA_ASSET(UpgradeVariable)
    std::string UpgradeName;
    // Neither price method reads this limit, so a level above it still gets a price.
    int UpgradeMaxLevel = -1;  // -1: no limit
    float InitialPrice = 0;
    float InitialValue = 0;
    float valueIncreasePerLevel = 0;
    // Entry i is the price at level i + 1. With {10, 25}, level 2 costs 25 and level 3 goes to
    // FormulaPrice(3).
    std::vector<float> upgradePrices;
    float increasePerLevel = 0;
    // Makes the step itself grow. With InitialPrice 100, increasePerLevel 10 and this at 5, levels
    // 2, 3 and 4 cost 110, 125 and 145.
    float increaseOfIncrease = 0;

    // Price at level n (1-based): the explicit entry when there is one, else the formula from InitialPrice.
    float PriceAtLevel(int level) const;
    // The formula alone: InitialPrice at level 1, P(n) = P(n - 1) + increasePerLevel + increaseOfIncrease * (n - 2).
    // Levels below 1 count as 1.
    float FormulaPrice(int level) const;

    void Fields(platform::FieldVisitor& f) override {
        f("UpgradeName", UpgradeName);
        f("UpgradeMaxLevel", UpgradeMaxLevel);
        f("InitialPrice", InitialPrice);
        f("InitialValue", InitialValue);
        f("valueIncreasePerLevel", valueIncreasePerLevel);
        f("upgradePrices", upgradePrices);
        f("increasePerLevel", increasePerLevel);
        f("increaseOfIncrease", increaseOfIncrease);
    }
};
