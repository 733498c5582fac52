// The Level 2 tutorial as shipped, walked through every order of purchases and moves a player can make with what
// Level 1 pays. From every state reached, either the play button is shown or the hint and the hand point at a move
// that is open now; and following the hints from any state reaches the run.
//
// Headless runs of Level 1 pay from about 70 coins (weaving past its coins) to about 200 (steered into them), and
// the tuning moves. The walk covers every wallet from 0 to kMostLevelOnePays, which holds whatever Level 1 pays, even
// less than the tutorial's own purchases cost.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/Data.h"
#include "framework/TutorialProgress.h"
#include "merge/HolderController.h"
#include "merge/MergeGateController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/motion/SplineFollower.h"
#include "platform/motion/TweenEngine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "ui/PlayButtonController.h"
#include "ui/TutorialPanel.h"
#include "ui/UpgradeButtonController.h"

namespace {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// Well above anything Level 1 pays, steered or not.
constexpr int kMostLevelOnePays = 400;

constexpr const char* kButtons = "Canvas/SafeArea/UpgradePanel/Buttons/";
constexpr const char* kPlay = "Canvas/SafeArea/PlayButton";
constexpr int kSlots = 4, kContainers = 10;

enum class Move { BuyRing, BuySpeed, BuyExtraRing, Merge, Place };
struct Action {
    Move move;
    int from = -1, onto = -1;  // holders: the merge-area slots 0 to 3, then the ring containers
};

std::string HolderName(int i) {
    return i < kSlots ? "slot " + std::to_string(i + 1) : "container " + std::to_string(i - kSlots + 1);
}

std::string Describe(const std::vector<Action>& path) {
    static const char* names[] = {"buy Ring", "buy Speed", "buy Extra Ring", "merge", "place"};
    std::string s;
    for (const Action& a : path) {
        s += s.empty() ? "" : ", ";
        s += names[static_cast<int>(a.move)];
        if (a.move == Move::Merge) s += " " + HolderName(a.from) + " onto " + HolderName(a.onto);
        if (a.move == Move::Place) s += " " + HolderName(a.from) + " onto the spline";
    }
    return s.empty() ? "(nothing yet)" : s;
}

// Level 2 in one game process: each launch starts it afresh at tutorial step 1 with a given wallet, as after a
// first level won with that much.
class Level2 {
public:
    Level2() {
        world.screen().Set(540, 960, {0, 0, 540, 960});
        world.EmplaceSystem<platform::Prefs>(store);
        platform::TweenEngine::Install(world);
        world.EmplaceSystem<platform::CanvasSystem>(PR_CONTENT_DIR);
        world.EmplaceSystem<platform::AudioSystem>(platform::AudioOutput::Silent);
        world.EmplaceSystem<platform::Haptics>(world, true);
        platform::PhysicsWorld::Of(world);
        db = std::make_unique<platform::AssetDatabase>(PR_CONTENT_DIR);
        scenes = &world.EmplaceSystem<platform::SceneManager>(world, *db);
    }
    ~Level2() {
        for (SceneObject* o : world.RootObjects()) world.DestroyImmediate(*o);
    }

    bool Launch(float wallet) {
        store.DeleteAll();
        Data::InitializePlayerPrefs(store, {}, nullptr);
        store.SetInt(Data::Tutorial, TutorialProgress::ToStored(TutorialStep::LevelCompleted));
        store.SetInt(Data::Level, 2);
        store.SetFloat(Data::TotalCurrency, wallet);
        if (!scenes->LoadSceneNow("Level 2")) return false;
        Frames(15);  // the merge-area view arrives 0.1 s after creation
        return true;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.input().BeginFrame();
            world.Step(1.0f / 60.0f);
        }
    }

    SceneObject* At(const std::string& path) {
        size_t slash = path.find('/');
        for (SceneObject* root : world.RootObjects()) {
            if (root->name() != path.substr(0, slash)) continue;
            if (platform::Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
        }
        return nullptr;
    }
    SceneObject* Button(Move m) {
        switch (m) {
            case Move::BuyRing: return At(std::string(kButtons) + "AddRingUpgradeButton");
            case Move::BuySpeed: return At(std::string(kButtons) + "RingSpeedUpgradeButton");
            case Move::BuyExtraRing: return At(std::string(kButtons) + "ExtraRingUpgradeButton");
            default: return nullptr;
        }
    }
    // Shown, and a tap on it would buy.
    bool CanBuy(Move m) {
        SceneObject* b = Button(m);
        auto* button = b ? b->GetComponent<platform::Button>() : nullptr;
        return button && b->activeInHierarchy() && button->enabled() && button->interactable();
    }
    std::optional<float> Price(Move m) {
        SceneObject* b = Button(m);
        auto* c = b && b->activeInHierarchy() ? b->GetComponent<UpgradeButtonController>() : nullptr;
        if (!c) return std::nullopt;
        return c->price();
    }
    bool PlayShown() {
        SceneObject* p = At(kPlay);
        auto* image = p ? p->GetComponent<platform::Image>() : nullptr;
        auto* button = p ? p->GetComponent<platform::Button>() : nullptr;
        return p && p->activeInHierarchy() && image && image->enabled() && button && button->enabled() &&
               button->interactable();
    }

    HolderController* Slot(int i) {
        SceneObject* o = world.Find("Merge Slot " + std::to_string(i + 1));
        return o ? o->GetComponent<HolderController>() : nullptr;
    }
    HolderController* Container(int i) {
        SceneObject* o = world.Find("Ring Container " + std::to_string(i + 1));
        return o ? o->GetComponent<HolderController>() : nullptr;
    }
    HolderController* Holder(int i) { return i < kSlots ? Slot(i) : Container(i - kSlots); }
    // The version + 1 of the ring on a holder, 0 when empty.
    static int RingOn(HolderController* h) {
        SceneObject* g = h ? h->GetCurrentObject() : nullptr;
        auto* gate = g ? g->GetComponent<MergeGateController>() : nullptr;
        return gate ? gate->version() + 1 : 0;
    }
    int HolderOf(SceneObject* ring) {
        for (int i = 0; i < kSlots + kContainers; ++i)
            if (ring && Holder(i) && Holder(i)->GetCurrentObject() == ring) return i;
        return -1;
    }

    Vec2 ScreenOf(const Vec3& p) {
        Vec3 s = platform::Camera::main(world)->WorldToScreenPoint(p);
        return Vec2(s.x, s.y);
    }
    void Feed(int kind, Vec2 p) {
        world.input().BeginFrame();
        if (kind == 0) world.input().FeedPointerDown(p);
        if (kind == 1) world.input().FeedPointerMove(p);
        if (kind == 2) world.input().FeedPointerUp(p);
        world.Step(1.0f / 60.0f);
    }
    void Tap(SceneObject& element) {
        platform::ScreenRect r = platform::RectTransform::Of(element).screenRect();
        Vec2 c(r.x + r.width / 2, r.y + r.height / 2);
        Feed(0, c);
        Feed(2, c);
    }
    // Drags the ring on a holder to another holder, following the target as it moves.
    void Drag(HolderController& from, HolderController& to) {
        Vec3 start = from.GetCurrentObject()->transform().position();
        Feed(0, ScreenOf(start));
        for (int i = 1; i <= 8; ++i)
            Feed(1, ScreenOf(start + (to.transform().position() - start) * (static_cast<float>(i) / 8)));
        Feed(1, ScreenOf(to.transform().position()));
        Feed(2, ScreenOf(to.transform().position()));
    }
    // A free ring container on screen, in front of the camera, nearest the merge slots.
    HolderController* FreeContainer() {
        HolderController* best = nullptr;
        float bestD = 1e9f;
        const Vec2 slots = ScreenOf(Slot(0)->transform().position());
        for (int i = 0; i < kContainers; ++i) {
            HolderController* c = Container(i);
            if (!c || !c->IsHolderAvailable()) continue;
            Vec3 s = platform::Camera::main(world)->WorldToScreenPoint(c->transform().position());
            if (s.z <= 0 || s.x < 40 || s.x > 500 || s.y < 40 || s.y > 920) continue;
            const float d = (Vec2(s.x, s.y) - slots).length();
            if (d < bestD) bestD = d, best = c;
        }
        return best;
    }

    // Runs one move; false when the move could not be made (a fault of the walk, not of the game).
    bool Do(const Action& a) {
        switch (a.move) {
            case Move::BuyRing:
            case Move::BuySpeed:
            case Move::BuyExtraRing:
                if (!CanBuy(a.move)) return false;
                Tap(*Button(a.move));
                Frames(8);
                return true;
            case Move::Merge:
                for (int tries = 0; tries < 3; ++tries) {
                    if (!RingOn(Holder(a.from)) || RingOn(Holder(a.from)) != RingOn(Holder(a.onto))) return false;
                    Drag(*Holder(a.from), *Holder(a.onto));
                    Frames(8);
                    if (!RingOn(Holder(a.from))) return true;
                }
                return false;
            case Move::Place:
                for (int tries = 0; tries < 3; ++tries) {
                    HolderController* c = FreeContainer();
                    if (!c || !RingOn(Slot(a.from))) return false;
                    Drag(*Slot(a.from), *c);
                    Frames(8);
                    if (!RingOn(Slot(a.from))) return true;
                }
                return false;
        }
        return false;
    }

    // What the tutorial shows: the hint text (empty while hidden) and the move it points at, if that move is open.
    struct Hint {
        std::string text;
        std::optional<Action> next;
        std::string problem;  // why the hint points at nothing that can be done
    };
    Hint ReadHint() {
        Hint h;
        TutorialPanel* t = TutorialPanel::instance();
        if (!t || !t->sceneObject().activeInHierarchy()) {
            h.problem = "the tutorial is not shown";
            return h;
        }
        SceneObject* text = t->tutorialText.Get();
        if (text && text->activeInHierarchy())
            if (auto* label = text->GetComponent<platform::TextLabel>()) h.text = label->text();
        auto handNear = [&](SceneObject* target) {
            if (!target || !t->handImage) return false;
            Vec3 d = t->handImage->transform().position() - target->transform().position();
            return d.x * d.x + d.y * d.y < 200.0f * 200.0f;
        };
        if (h.text.rfind("Merge the rings", 0) == 0) {
            const int a = HolderOf(t->firstPos.Get()), b = HolderOf(t->secondPos.Get());
            if (!t->isMovement || a < 0 || b < 0) h.problem = "the merge hint points at a ring that is not there";
            else if (RingOn(Holder(a)) != RingOn(Holder(b))) h.problem = "the merge hint points at two unequal rings";
            else if (a >= kSlots) h.problem = "the merge hint starts at a ring on the spline, which cannot be lifted";
            else h.next = Action{Move::Merge, a, b};
        } else if (h.text.rfind("Place the ring", 0) == 0) {
            const int a = HolderOf(t->firstPos.Get());
            if (!t->isMovement || a < 0 || a >= kSlots) h.problem = "the placing hint points at a ring that is not on a slot";
            else if (!FreeContainer()) h.problem = "the placing hint has no free container to point at";
            else h.next = Action{Move::Place, a};
        } else if (h.text.rfind("Increase the speed", 0) == 0) {
            Frames(31);  // the hand's move
            if (!handNear(Button(Move::BuySpeed))) h.problem = "the hand is not at the Speed button";
            else if (!CanBuy(Move::BuySpeed)) h.problem = "the hint asks for Speed, which cannot be bought";
            else h.next = Action{Move::BuySpeed};
        } else if (h.text.empty()) {
            if (!handNear(Button(Move::BuyRing))) h.problem = "no hint, and the hand is not at the Ring button";
            else if (!CanBuy(Move::BuyRing)) h.problem = "the hand is at the Ring button, which cannot be bought";
            else h.next = Action{Move::BuyRing};
        } else {
            h.problem = "an unknown hint";
        }
        return h;
    }

    // The state as far as what can happen next depends on it.
    std::string Key(const Hint& hint) {
        std::string k = std::to_string(TutorialProgress::ToStored(TutorialProgress::Read(store))) + "|" +
                        std::to_string(store.GetFloat(Data::TotalCurrency, 0)) + "|";
        for (int i = 0; i < kSlots; ++i) k += std::to_string(RingOn(Slot(i)));
        std::multiset<int> onSpline;
        for (int i = 0; i < kContainers; ++i) onSpline.insert(RingOn(Container(i)));
        for (int v : onSpline) k += "," + std::to_string(v);
        for (Move m : {Move::BuyRing, Move::BuySpeed, Move::BuyExtraRing})
            k += "|" + std::to_string(Price(m).value_or(-1)) + (CanBuy(m) ? "+" : "-");
        TutorialPanel* t = TutorialPanel::instance();
        k += "|" + hint.text + (t && t->speedButtonPressed ? "|sp" : "|");
        if (hint.next) k += "|" + std::to_string(hint.next->from) + std::to_string(hint.next->onto);
        return k;
    }

    platform::PreferenceStore store;
    platform::World world;
    std::unique_ptr<platform::AssetDatabase> db;
    platform::SceneManager* scenes = nullptr;
};

// Walks every order of moves from one wallet, depth first: the hinted move is made in place, every other move from
// a new launch that replays the moves before it.
class Walk {
public:
    Walk(Level2& game, float wallet) : game_(game), wallet_(wallet) {}

    std::string failure;
    int states = 0;
    // How far the wallet can rise before any price check seen on the walk would come out differently.
    float rise = 1e9f;

    // True when the run is reached from the state after `path` by following the hints. `inPlace`: the game is in
    // the state before the last move of `path`, which is made on it; otherwise a launch replays the whole path.
    bool Reaches(std::vector<Action> path, bool inPlace = false) {
        if (!failure.empty()) return false;
        Level2* game = &game_;
        if (inPlace) {
            if (!game->Do(path.back())) return Fail(path, "the walk could not make its last move");
        } else {
            if (!game->Launch(wallet_)) return Fail(path, "Level 2 did not load");
            for (const Action& a : path)
                if (!game->Do(a)) return Fail(path, "the walk could not make its last move");
        }
        ++states;
        const float w = game->store.GetFloat(Data::TotalCurrency, 0);
        for (Move m : {Move::BuyRing, Move::BuySpeed, Move::BuyExtraRing})
            if (auto p = game->Price(m); p && *p > w) rise = std::min(rise, *p - w);
        if (game->PlayShown()) return true;  // the way into the run is open
        Level2::Hint hint = game->ReadHint();
        if (!hint.next) return Fail(path, "the play button waits and " + hint.problem + " (hint \"" + hint.text +
                                              "\", " + std::to_string(static_cast<int>(w)) + " coins)");
        const std::string key = game->Key(hint);
        if (auto seen = results_.find(key); seen != results_.end()) {
            if (!seen->second) return Fail(path, "following the hints comes back to this state");
            return true;
        }
        results_[key] = false;  // on the way: meeting it again is a loop

        // Everything a player could do here, the hinted move first.
        std::vector<Action> moves{*hint.next};
        for (Move m : {Move::BuyRing, Move::BuySpeed, Move::BuyExtraRing})
            if (game->CanBuy(m)) moves.push_back({m});
        // Rings are lifted from the slots only; a lifted ring merges onto an equal one on a slot or on the spline.
        std::optional<int> firstOnSlot;
        for (int i = 0; i < kSlots; ++i) {
            const int v = Level2::RingOn(game->Holder(i));
            if (!v) continue;
            if (!firstOnSlot) firstOnSlot = i;
            for (int k = 0; k < kSlots + kContainers; ++k)
                if (k != i && Level2::RingOn(game->Holder(k)) == v) {
                    moves.push_back({Move::Merge, i, k});
                    break;
                }
        }
        if (firstOnSlot && game->FreeContainer()) moves.push_back({Move::Place, *firstOnSlot});

        bool hintedReaches = false;
        for (size_t i = 0; i < moves.size(); ++i) {
            if (i > 0 && moves[i].move == moves[0].move && moves[i].from == moves[0].from &&
                moves[i].onto == moves[0].onto)
                continue;
            std::vector<Action> next = path;
            next.push_back(moves[i]);
            const bool reaches = Reaches(next, i == 0);
            if (!failure.empty()) return false;
            if (i == 0) hintedReaches = reaches;
        }
        results_[key] = hintedReaches;
        return hintedReaches || Fail(path, "following the hint does not reach the run");
    }

private:
    bool Fail(const std::vector<Action>& path, const std::string& why) {
        if (failure.empty())
            failure = "with " + std::to_string(static_cast<int>(wallet_)) + " coins, after: " + Describe(path) +
                      ": " + why;
        return false;
    }
    Level2& game_;
    float wallet_;
    std::map<std::string, bool> results_;
};

TEST(TutorialWalkTest, EveryOrderOfMovesWithWhatLevelOnePaysReachesTheRun) {
    // Only price checks depend on the wallet, so a walk holds for every wallet up to its nearest unmet price: the
    // walks step from one such price to the next and so cover every whole number of coins in the range.
    Level2 game;
    int walks = 0;
    std::string failures;
    for (float wallet = 0; wallet <= kMostLevelOnePays; ++walks) {
        Walk walk(game, wallet);
        if (!walk.Reaches({})) failures += walk.failure + "\n";
        wallet += std::max(1.0f, walk.rise);
    }
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_GT(walks, 3) << "the prices of the tutorial's purchases split the range";
}

}  // namespace
