// Obstacles, the level-end wall's blocks, the high-score sign, money pickups, the decoration, and the wall tool.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "framework/GameController.h"
#include "platform/canvas/TextLabel.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "framework/PaintSphere.h"
#include "platform/render/ParticleSystem.h"
#include "runner/EndGameManager.h"
#include "runner/LevelEndObjectController.h"
#include "runner/MoneyCollectableController.h"
#include "runner/ObstacleController.h"
#include "runner/PlayerController.h"
#include "runner/RunnerFixture.h"
#include <nlohmann/json.hpp>

#include "wall/WallLayout.h"
#include "wall/WallSceneWriter.h"

using namespace runner_test;

namespace {

// Fixture for blocks on a level-end wall: Block() assembles one, Hit() damages it and lets its
// fill settle, and Label() and FillRate() read the result. A block is full at a fill rate of 1.35,
// so with an ordinary gun one point of damage fills 1.35 / health, which is 0.135 for a block of
// health 10.
class WallTest : public RunnerTest {
protected:
    // A wall at the origin with one block of the given health; its surface uses a fill material.
    ObstacleController& Block(float health, bool label = true) {
        // The batch stays open until the function returns, so the parent, tag, collider and all
        // the fields are set by the time it closes. Assigning health or references after that
        // would be too late for anything the block reads when it starts.
        World::CreationBatch batch(world);
        // The first call creates the wall and later calls reuse it. Blocks get no position of
        // their own, so a second one would stand in the same place as the first.
        if (!wall) {
            SceneObject& w = Make("Wall");
            w.transform().SetPosition(Vec3(0, 0, 60));
            wall = &w.AddComponent<EndGameManager>();
        }
        SceneObject& o = Make("Block", &wall->sceneObject());
        o.SetTag("Obstacle");
        auto& c = Trigger(o);
        auto& ob = o.AddComponent<ObstacleController>();
        ob.maxHealth = health;
        ob.showHealthText = true;
        // The block is handed its own trigger here, which lets a test check through colliders[0]
        // whether it can still be hit.
        ob.colliders.emplace_back(&c);
        SceneObject& text = Make("Label", &o);
        // With label false the child object still exists but healthText stays unset. Label()
        // dereferences that reference, so it must not be called on such a block.
        if (label) ob.healthText = Ref<TextLabel>(&text.AddComponent<TextLabel>());
        SceneObject& surface = Make("Surface", &o);
        surface.AddComponent<MeshRenderer>().SetSharedMaterial(&fill);
        ob.colorCanvas = Ref<SceneObject>(&surface);
        return ob;
    }
    std::string Label(ObstacleController& o) { return o.healthText.Get()->text(); }
    // Reads the material the block itself uses, not the shared fill material, whose rate stays at
    // 0 while blocks fill.
    float FillRate(ObstacleController& o) { return o.colorMaterial()->GetFloat("_Fill_Rate"); }
    void Hit(ObstacleController& o, float damage, int gun) {
        o.DecreaseHealth(damage, gun);
        // The fill rises over time after DecreaseHealth returns. A quarter of a second lets it
        // finish, so the next check reads a settled rate instead of one on its way.
        Seconds(0.25f);
    }

    Material fill;  // only its fill properties matter here
    // Null until the first Block() call, or until a test that builds its own wall sets it.
    EndGameManager* wall = nullptr;
};

// One frame after it is built, the block has found the EndGameManager above it and written its
// label: an x followed by the whole health, in white at size 45.
TEST_F(WallTest, ABlockOnTheWallKnowsItsWallAndShowsItsHealth) {
    ObstacleController& b = Block(10);
    Frames(1);
    EXPECT_TRUE(b.IsEndGameObstacle());
    EXPECT_EQ(Label(b), "x10");
    EXPECT_FLOAT_EQ(b.healthText.Get()->fontSize(), 45);
    EXPECT_EQ(b.healthText.Get()->color(), Color::White());
}

// One gun's way through a block of health 10 at 2 damage a hit. The ordinary share is 2 x 0.135 =
// 0.27, and 1.35 / 0.27 gives 5 hits. Guns 8 and 9 fill 0.54 a hit, and 1.35 / 0.54 = 2.5 rounds
// up to 3 hits.
struct FillCase {
    int gun;
    float perHit;
    int hitsToPay;
    std::vector<std::string> labels;  // after each hit's fill completes
};

class WallFill : public WallTest, public testing::WithParamInterface<FillCase> {};

TEST_P(WallFill, FillsPerHitAndPaysWhenFull) {
    // The wallet starts at 7, so the final check also proves that the payment is added to the old
    // balance and does not replace it.
    prefs().SetInt("Income", 7);
    ObstacleController& b = Block(10);
    // Once the block is paid, b refers to a destroyed object. This reference turns false instead,
    // so it is the one to ask after the last hit.
    Ref<SceneObject> block(&b.sceneObject());
    // The paying block goes at the end of the frame in which it is paid: its last label and fill are read then.
    struct Payment {
        // Copies the label and the fill while the event is being raised, since neither can be read
        // once the block is gone. The count shows that the event came exactly once.
        ObstacleController* block;
        std::string label;
        float fill = 0;
        int count = 0;
        void On() {
            label = block->healthText.Get()->text();
            fill = block->colorMaterial()->GetFloat("_Fill_Rate");
            ++count;
        }
    } paid{&b};
    GameController::OnCollectableCollected.Subscribe(&paid, &Payment::On);
    Frames(1);
    const FillCase& c = GetParam();
    // Stops one hit before the paying one, because the checks in the loop need a living block: 4
    // passes for gun 3, 2 for guns 8 and 9.
    for (int i = 0; i + 1 < c.hitsToPay; ++i) {
        Hit(b, 2, c.gun);
        EXPECT_EQ(Label(b), c.labels[static_cast<size_t>(i)]) << "hit " << i + 1;
        ExpectNear(FillRate(b), c.perHit * static_cast<float>(i + 1));
        // An unpaid block keeps its collider on, so further paint can still reach it.
        EXPECT_TRUE(b.colliders[0].Get()->enabled());
    }
    EXPECT_EQ(paid.count, 0);
    Hit(b, 2, c.gun);
    EXPECT_EQ(paid.count, 1);
    EXPECT_EQ(paid.label, c.labels.back());
    // At least full, not equal to it: three hits of 0.54 add up to 1.62, past the 1.35 that is
    // needed.
    EXPECT_GE(paid.fill, ObstacleController::kFullFillRate);
    EXPECT_FALSE(block);  // paid and destroyed
    Seconds(0.5f);
    // A block pays three times its health: 10 x 3 = 30 on top of the 7 already there. The half
    // second before this lets the wallet reach its final sum.
    EXPECT_FLOAT_EQ(Wallet(), 7 + 30);
    // The event is static and outlives this test while paid is a local, so a subscription left
    // behind would call into a dead object in a later test.
    GameController::OnCollectableCollected.UnsubscribeAll(&paid);
}

// The labels follow the damage and not the fill. Guns 8 and 9 therefore pay while the label still
// reads x4, whereas gun 3 empties the block to x0.
INSTANTIATE_TEST_SUITE_P(Guns, WallFill,
                         testing::Values(FillCase{3, 0.27f, 5, {"x8", "x6", "x4", "x2", "x0"}},
                                         FillCase{8, 0.54f, 3, {"x8", "x6", "x4"}},
                                         FillCase{9, 0.54f, 3, {"x8", "x6", "x4"}}));

// The fill takes the exact damage, 2.5 x 0.135 = 0.3375, while the health drops by a whole 2, from
// 10 to 8 and not to 7.5. The label shows that same whole number.
TEST_F(WallTest, FractionalDamageFillsByItsValueButCostsWholeHealth) {
    ObstacleController& b = Block(10);
    Frames(1);
    Hit(b, 2.5f, 0);
    ExpectNear(FillRate(b), 2.5f * 0.135f);
    EXPECT_FLOAT_EQ(b.currentHealth, 8);
    EXPECT_EQ(Label(b), "x8");
}

// At health 4 each hit of 2 fills 0.675, so the second hit fills the block. The third lands two
// frames later, while the second is still filling, and must not pay again: the wallet holds 4 x 3
// = 12, not 24.
TEST_F(WallTest, OverlappingHitsPayTheBlockOnce) {
    ObstacleController& b = Block(4);
    Frames(1);
    Hit(b, 2, 0);
    b.DecreaseHealth(2, 0);  // 0.675 -> 1.35
    Frames(2);
    b.DecreaseHealth(2, 0);  // read at its start: past full as well
    Seconds(0.3f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Wallet(), 12);
}

// Every whole damage that divides a block's health, from guns 0 and 8, on the shipped block template: the block pays
// exactly at the hit that empties its health (gun 8 fills twice as fast and pays when the fill is full), never before.
// The single-precision sum of the fill shares ends just short of 1.35 for many of these (Level 1's rows 12, 17, 30
// and 38 with damage 1 among them); a few fractional damages pay when the fill is full within a rounding step.
TEST_F(WallTest, EveryBlockPaysAtTheHitThatFillsIt) {
    // hits is the exact number of the hit that must pay; an earlier or a later payment both fail
    // the test.
    struct Case {
        float health, damage;
        int gun, hits;
    };
    std::vector<Case> cases;
    for (int h = 1; h <= 79; ++h)
        for (int d = 1; d <= h; ++d) {
            // Only divisors are kept, so that h / d is a whole number of hits. Health 12 gives
            // damages 1, 2, 3, 4, 6 and 12.
            if (h % d != 0) continue;
            cases.push_back({float(h), float(d), 0, h / d});
            // Gun 8 needs half the hits, rounded up by the + 1 before the integer division: 5 hits
            // become (5 + 1) / 2 = 3, and 4 become 2.
            cases.push_back({float(h), float(d), 8, (h / d + 1) / 2});
        }
    for (float h : {12.f, 17.f, 30.f, 38.f}) cases.push_back({h, 1, 3, int(h)});  // Level 1's wall with a first gun
    // With fractional damage the fill decides, not the health. Damage 2.5 on health 10 pays at hit
    // 4 because 4 x 2.5 = 10, though the health has by then lost only a whole 2 per hit.
    for (Case c : {Case{10, 2.5f, 0, 4}, Case{3, 1.5f, 0, 2}, Case{7, 3.5f, 2, 2}, Case{12, 0.6f, 0, 20},
                   Case{9, 0.3f, 0, 30}})
        cases.push_back(c);

    AssetDatabase db(PR_CONTENT_DIR);
    const Template* tmpl = db.Load<Template>("WallBlock");
    ASSERT_NE(tmpl, nullptr);
    SceneObject& w = Make("Wall");
    wall = &w.AddComponent<EndGameManager>();
    std::vector<ObstacleController*> blocks;
    // Runs parallel to blocks and cases, with the same index in all three. The raw pointers in
    // blocks go stale as blocks are paid, so whether one still exists is asked here.
    std::vector<Ref<SceneObject>> alive;
    float owed = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Lays the blocks out 40 to a row, 3 units apart both ways. The division i / 40 is on
        // integers and gives the row: block 41 stands at x 3 and z 63.
        SceneObject* o = Instantiate(world, *tmpl, Vec3(float(i % 40) * 3, 0, 60 + float(i / 40) * 3), Quat(1, 0, 0, 0),
                                     &w.transform());
        ASSERT_NE(o, nullptr);
        blocks.push_back(o->GetComponent<ObstacleController>());
        // Replaces the health from the template before the first frame runs, so each block starts
        // with the health of its case.
        blocks.back()->ChangeHealth(cases[i].health);
        alive.emplace_back(o);
        // Adds up the expected payments at three times the health, cut to a whole number; a block
        // of 12 owes 36.
        owed += float(int(cases[i].health * 3));
    }
    Frames(1);
    int longest = 0;
    for (const Case& c : cases) longest = std::max(longest, c.hits);
    // Each pass gives one hit to every unpaid block and then waits once for all the fills
    // together. The number of passes is set by the slowest case, health 79 with damage 1.
    for (int hit = 1; hit <= longest; ++hit) {
        // A block receives no hit beyond its expected last one. That keeps the loop away from
        // pointers to blocks that have already been paid and destroyed.
        for (size_t i = 0; i < cases.size(); ++i)
            if (hit <= cases[i].hits) blocks[i]->DecreaseHealth(cases[i].damage, cases[i].gun);
        Seconds(0.25f);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            if (hit < c.hits) {
                // This has to stop the test and not just record a failure: a block paid too early
                // is destroyed, and the next pass would call DecreaseHealth through its stale
                // pointer.
                ASSERT_TRUE(alive[i]) << "health " << c.health << " damage " << c.damage << " gun " << c.gun
                                      << " paid at hit " << hit << " of " << c.hits;
            } else if (hit == c.hits) {
                // Recording the failure is enough here, because a block that has had its last hit
                // is not touched again.
                EXPECT_FALSE(alive[i]) << "health " << c.health << " damage " << c.damage << " gun " << c.gun
                                       << " not paid after " << c.hits << " hits";
            }
        }
    }
    // The final payments need a moment to arrive in the wallet before the sum is compared.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Wallet(), owed);
}

// Here the damage and the gun come from the runner and not from arguments. Damage 3 with gun 8 on
// health 10 fills 2 x 3 x 0.135 = 0.81, which is short of full, so the block is still there to be
// read.
TEST_F(WallTest, PaintOnABlockUsesTheShotsDamageAndGun) {
    Rig rig = BuildRunner();
    ObstacleController& b = Block(10);
    Frames(1);
    rig.runner->currentSprayDamageValue = 3;
    rig.runner->gunIndex = 8;
    // Calls the trigger handler directly with the rig's paint, so the test needs no real collision
    // between the two.
    b.OnTriggerEnter(PaintOf(rig));
    Seconds(0.25f);
    ExpectNear(FillRate(b), 2 * 3 * 0.135f);
    EXPECT_EQ(MediumPulses(), 1);
}

TEST_F(WallTest, OrdinaryObstaclesIgnorePaintAndImmuneOnesEverything) {
    Rig rig = BuildRunner();
    // Held by pointer so that the batch can be closed in the middle of the test. It must be
    // deleted before the first frame, after every field is set.
    World::CreationBatch* batch = new World::CreationBatch(world);
    SceneObject& o = Make("Crate");
    o.transform().SetPosition(Vec3(0, 0, 60));
    auto& ob = o.AddComponent<ObstacleController>();
    ob.maxHealth = 3;
    SceneObject& i = Make("Rock");
    i.transform().SetPosition(Vec3(0, 0, 70));
    auto& immune = i.AddComponent<ObstacleController>();
    immune.maxHealth = 3;
    immune.isObstacleImmune = true;
    delete batch;
    Frames(1);
    rig.runner->currentSprayDamageValue = 5;
    // The crate has no EndGameManager above it, so paint worth 5 leaves its health at 3. A direct
    // DecreaseHealth still works and takes it to 2.
    ob.OnTriggerEnter(PaintOf(rig));
    EXPECT_FLOAT_EQ(ob.currentHealth, 3);
    ob.DecreaseHealth(1, 0);
    EXPECT_FLOAT_EQ(ob.currentHealth, 2);
    // The damage of 5 is more than the rock's whole health, yet the immune flag makes the call
    // change nothing.
    immune.DecreaseHealth(5, 0);
    EXPECT_FLOAT_EQ(immune.currentHealth, 3);
}

// Leaving out the label costs only the display: the block logs the problem with its object's name,
// and the hit still takes its health from 10 to 8.
TEST_F(WallTest, AMissingHealthLabelIsReportedAndTheBlockStillWorks) {
    ObstacleController& b = Block(10, false);
    Frames(1);
    EXPECT_TRUE(Log::Contains("Health text of object Block is not assigned."));
    Hit(b, 2, 0);
    EXPECT_FLOAT_EQ(b.currentHealth, 8);
}

TEST_F(WallTest, ChangeHealthAndTheColourSurface) {
    ObstacleController& b = Block(10);
    Frames(1);
    // Changes the maximum and rewrites the label in the same call; no frame has to pass before
    // either can be read.
    b.ChangeHealth(22);
    EXPECT_FLOAT_EQ(b.maxHealth, 22);
    EXPECT_EQ(Label(b), "x22");
    // Colouring the block sets only the fill colour on its own material. The rate stays at 0, so
    // the colour does not show up as progress.
    b.SetColorCanvas(Color(1, 0.5f, 0, 1));
    EXPECT_EQ(b.colorMaterial()->GetColor("_Fill_Color"), Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(FillRate(b), 0);
    EXPECT_FLOAT_EQ(fill.GetFloat("_Fill_Rate"), 0);  // the asset is untouched
}

// ---- high score ----------------------------------------------------------------------------------------------

class HighscoreTest : public RunnerTest {
protected:
    // Builds a wall with its sign at local depth 0. Each test stores a depth in the prefs before
    // calling this, because the sign is placed from that value when the wall starts.
    EndGameManager& Wall(bool post = true) {
        World::CreationBatch batch(world);
        SceneObject& w = Make("Wall");
        auto& m = w.AddComponent<EndGameManager>();
        sign = &Make("Sign", &w);
        sign->SetTag("Highscore");
        // The x and y are deliberately not zero, so a test can tell that placing the sign changes
        // its z alone.
        sign->transform().SetLocalPosition(Vec3(4, 2, 0));
        m.highscoreSign = Ref<SceneObject>(sign);
        m.highscoreText = Ref<TextLabel>(&Make("Text", sign).AddComponent<TextLabel>());
        m.useHighscorePost = post;
        return m;
    }
    SceneObject* sign = nullptr;
};

// The sign takes the stored depth as it is, 40.7, while its text drops the fraction: 40, where
// rounding would give 41.
TEST_F(HighscoreTest, TheSignStandsAtTheStoredDepth) {
    prefs().SetFloat("HighscoreZPos", 40.7f);
    EndGameManager& m = Wall();
    Frames(1);
    EXPECT_EQ(sign->transform().localPosition(), Vec3(4, 2, 40.7f));
    EXPECT_EQ(m.highscoreText.Get()->text(), "40");
}

// 35 is short of the stored 40, so the report changes neither the sign nor the record, even after
// time enough for a move.
TEST_F(HighscoreTest, ARunEndingShortLeavesTheSign) {
    prefs().SetFloat("HighscoreZPos", 40);
    EndGameManager& m = Wall();
    Frames(1);
    m.SetHighscorePosition(35);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(sign->transform().position().z, 40);
    EXPECT_FLOAT_EQ(prefs().GetFloat("HighscoreZPos", 0), 40);
}

TEST_F(HighscoreTest, ARunEndingDeeperMovesTheSignOnceAndStoresIt) {
    prefs().SetFloat("HighscoreZPos", 40);
    EndGameManager& m = Wall();
    Frames(1);
    m.SetHighscorePosition(55);
    m.SetHighscorePosition(70);  // only the first report counts
    Seconds(0.2f);
    // At 0.2 seconds the sign is still travelling from 40 to 55, which shows that it glides there
    // and does not jump.
    float mid = sign->transform().position().z;
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 55);
    // The record is stored when the sign arrives and not when the run is reported, so halfway
    // through the prefs still hold 40.
    EXPECT_FLOAT_EQ(prefs().GetFloat("HighscoreZPos", 0), 40);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(sign->transform().position().z, 55);
    EXPECT_FLOAT_EQ(prefs().GetFloat("HighscoreZPos", 0), 55);
    EXPECT_EQ(m.highscoreText.Get()->text(), "55");
}

TEST_F(HighscoreTest, WithoutThePostTheSignHidesAndNothingMoves) {
    prefs().SetFloat("HighscoreZPos", 40);
    EndGameManager& m = Wall(false);
    Frames(1);
    EXPECT_FALSE(sign->activeSelf());
    m.SetHighscorePosition(55);
    // Without the post a report is dropped before it is marked as made, even though 55 would beat
    // the stored 40.
    EXPECT_FALSE(m.setHighscoreCalled());
}

// ---- money and decoration ------------------------------------------------------------------------------------

TEST_F(RunnerTest, AMoneyPickupPaysAndGoes) {
    World::CreationBatch* batch = new World::CreationBatch(world);
    SceneObject& coin = Make("Coin");
    coin.transform().SetPosition(Vec3(0, 0, 40));
    coin.SetTag("Collectable");
    auto& box = Trigger(coin);
    coin.AddComponent<MoneyCollectableController>().moneyAmount = 15;
    delete batch;
    // Taken while the coin exists, since coin itself must not be used after the pickup is
    // destroyed.
    Ref<SceneObject> ref(&coin);
    Frames(1);
    coin.GetComponent<MoneyCollectableController>()->MoneyCollected();
    // The collider goes off within the call, a frame before the object disappears, so the coin
    // cannot be touched a second time in between.
    EXPECT_FALSE(box.enabled());
    Frames(1);
    EXPECT_FALSE(ref);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Wallet(), 15);
}

TEST_F(RunnerTest, TheLevelEndDecorationRecoloursWithoutTheLastColour) {
    World::CreationBatch* batch = new World::CreationBatch(world);
    SceneObject& deco = Make("Deco");
    auto& c = deco.AddComponent<LevelEndObjectController>();
    SceneObject& paint = Make("Paint", &deco);
    auto& effect = paint.AddComponent<ParticleSystem>();
    auto& sphere = paint.AddComponent<PaintSphere>();
    c.paint = Ref<SceneObject>(&paint);
    c.colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    delete batch;
    // Black is not among the three colours, so any change away from it must come from the
    // decoration.
    effect.startColor = Color::Black();
    Seconds(0.9f);
    EXPECT_EQ(effect.startColor, Color::Black());
    // The first change falls between 0.9 and 1.1 seconds after the start; no colour is set before
    // that.
    Seconds(0.2f);
    EXPECT_NE(effect.startColor, Color::Black());
    // The last colour, blue, must never be chosen. Repeating the call matters: if all three were
    // equally likely, twenty draws would miss blue only about three times in ten thousand.
    for (int i = 0; i < 20; ++i) {
        c.Recolour();
        EXPECT_NE(effect.startColor, Color(0, 0, 1));
        // The particles and the sphere must change together, or the paint would show two colours
        // at once.
        EXPECT_EQ(sphere.color, effect.startColor);
    }
    Seconds(1.5f);
    EXPECT_GT(deco.transform().localPosition().y, 0);  // on its way up to 14
    EXPECT_LT(deco.transform().localPosition().y, 14);
}

// ---- wall layout tool ----------------------------------------------------------------------------------------

TEST(WallLayout, RowHealthsGrowByTheIncreaseAndItsIncrease) {
    // The step between rows grows as well: 10, then +5 = 15, +7 = 22 and +9 = 31. Four rows of
    // three blocks make the 12 pieces.
    wall::WallSettings s;
    s.hasObstaclePrefab = true;
    s.obstacleStartHealth = 10;
    s.obstacleHealthIncrease = 5;
    s.obstacleHealthIncreaseOfIncrease = 2;
    s.obstacleLength = 4;
    s.colorCount = 3;
    s.obstacleXAmount = 2.5f;
    s.obstacleZAmount = 3;
    wall::WallLayoutResult r = wall::LayOutWall(s);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.pieces.size(), 12u);
    std::vector<int> healths;
    for (int row = 0; row < 4; ++row) {
        // Pieces are stored row by row, so the first block of a row is at row x 3. The same health
        // must come from RowHealth(), which computes it without a layout.
        healths.push_back(r.pieces[static_cast<size_t>(row * 3)].health);
        EXPECT_EQ(wall::RowHealth(s, row), healths.back());
    }
    EXPECT_EQ(healths, (std::vector<int>{10, 15, 22, 31}));
    const wall::WallPiece& p = r.pieces[3 * 3 + 2];  // row 3, block 2
    // A row is centred on x 0, so block 2 stands one step of 2.5 to the right. Row 3 is 3 x 3 = 9
    // deep, raised by 3 x 0.08 = 0.24 and enlarged by 0.12.
    EXPECT_FLOAT_EQ(p.position[0], 2.5f);
    EXPECT_FLOAT_EQ(p.position[1], 0.24f);
    EXPECT_FLOAT_EQ(p.position[2], 9);
    EXPECT_FLOAT_EQ(p.scaleAdd, 0.12f);
    EXPECT_EQ(p.colorIndex, 0);  // three colours, the fourth row starts over
    EXPECT_FLOAT_EQ(r.pieces[0].position[0], -2.5f);
}

TEST(WallLayout, BigBlocksTakeEveryNthRowWhenTheirTemplateIsSet) {
    // With the number 5, every fifth row becomes a single big block. Counting from zero these are
    // rows 4 and 9, and each adds 100 to the health its row would have had.
    wall::WallSettings s;
    s.hasObstaclePrefab = s.hasBigObstaclePrefab = true;
    s.obstacleLength = 10;
    s.colorCount = 2;
    s.bigObstacleAppearanceNumber = 5;
    s.bigObstacleExtraHealth = 100;
    wall::WallLayoutResult r = wall::LayOutWall(s);
    ASSERT_TRUE(r.ok);
    std::vector<int> bigRows, colorsOfRows;
    for (const auto& p : r.pieces) {
        if (p.kind == wall::WallPiece::Kind::bigBlock) {
            bigRows.push_back(p.row);
            EXPECT_EQ(p.health, wall::RowHealth(s, p.row) + 100);
        } else if (p.column == 0) {
            colorsOfRows.push_back(p.colorIndex);
        }
    }
    EXPECT_EQ(bigRows, (std::vector<int>{4, 9}));
    // Row 5 follows row 3 in the colour order: row 3 takes colour 1, the big row 4 takes none, and
    // row 5 takes colour 0. Choosing by row number would have given it colour 1.
    EXPECT_EQ(colorsOfRows, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));  // big rows take no colour

    s.bigObstacleAppearanceNumber = 1;
    EXPECT_EQ(wall::LayOutWall(s).pieces.size(), 10u);  // one big block per row
    // The template flag outranks the appearance number: without it all ten rows are ordinary
    // again, 10 x 3 = 30 pieces.
    s.hasBigObstaclePrefab = false;
    EXPECT_EQ(wall::LayOutWall(s).pieces.size(), 30u);  // no template: ordinary rows
}

TEST(WallLayout, ThePrizeStandsBehindTheWall) {
    wall::WallSettings s;
    s.hasObstaclePrefab = s.hasBigPrizePrefab = s.showBigPrize = true;
    s.colorCount = 1;
    s.obstacleLength = 3;
    s.obstacleZAmount = 4;
    wall::WallLayoutResult r = wall::LayOutWall(s);
    ASSERT_EQ(r.pieces.back().kind, wall::WallPiece::Kind::prize);
    // The prize is the last piece, 10 units beyond the depth of all rows: 3 x 4 + 10 = 22. With no
    // rows it stands at 10, the only piece left.
    EXPECT_FLOAT_EQ(r.pieces.back().position[2], 22);
    s.obstacleLength = 0;
    EXPECT_FLOAT_EQ(wall::LayOutWall(s).pieces.back().position[2], 10);
}

TEST(WallLayout, BadSettingsAreRefusedWithAReason) {
    wall::WallSettings s;
    // Only the block template is missing in the first attempt, so the message can have just one
    // cause. The second has the template but no colours, and a refused layout leaves no pieces
    // behind.
    s.obstacleLength = 2;
    s.colorCount = 1;
    EXPECT_EQ(wall::LayOutWall(s).error, "You did not assign obstaclePrefab. Cannot create level end.");
    s.hasObstaclePrefab = true;
    s.colorCount = 0;
    wall::WallLayoutResult r = wall::LayOutWall(s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "The wall has no colours for its row 0. Cannot create level end.");
    EXPECT_TRUE(r.pieces.empty());
}

// The same defaults are written in the settings and in the component. Changing one without the
// other would make the tool lay out a different wall from the one the component describes, and it
// fails here.
TEST(WallLayout, TheDefaultsAreTheComponents) {
    wall::WallSettings s;
    EndGameManager m;
    EXPECT_EQ(s.obstacleStartHealth, m.obstacleStartHealth);
    EXPECT_EQ(s.obstacleHealthIncrease, m.obstacleHealthIncrease);
    EXPECT_EQ(s.obstacleHealthIncreaseOfIncrease, m.obstacleHealthIncreaseOfIncrease);
    EXPECT_EQ(s.bigObstacleExtraHealth, m.bigObstacleExtraHealth);
    EXPECT_EQ(s.obstacleXAmount, m.obstacleXAmount);
    EXPECT_EQ(s.obstacleZAmount, m.obstacleZAmount);
    EXPECT_EQ(s.bigObstacleAppearanceNumber, m.bigObstacleAppearanceNumber);
    EXPECT_EQ(s.showBigPrize, m.showBigPrize);
    EXPECT_EQ(s.obstacleLength, m.obstacleLength);
}

// The tool on a level text: layout written as template instances that the loader builds into working blocks.
class WallToolTest : public RunnerTest {
protected:
    std::map<std::string, std::string> templates, assets;
    // Serves content from the two maps instead of from files, with nullopt for an unknown name.
    // The lambdas hold this, so a reader must not outlive the fixture.
    wall::ContentReader Reader() {
        return {[this](const std::string& n) -> std::optional<std::string> {
                    auto it = templates.find(n);
                    return it == templates.end() ? std::nullopt : std::optional<std::string>(it->second);
                },
                [this](const std::string& n) -> std::optional<std::string> {
                    auto it = assets.find(n);
                    return it == assets.end() ? std::nullopt : std::optional<std::string>(it->second);
                }};
    }
    void SetUp() override {
        // The scale differs between x and the other axes, so the test can see that a row's
        // enlargement is added to each axis and not multiplied. colorCanvas names the child by its
        // id.
        templates["Block"] = R"({"id": "block", "name": "Block", "tag": "Obstacle", "transform": {"scale": [2, 1, 1]},
          "components": [{"class": "BoxCollider", "fields": {"isTrigger": true}},
                         {"class": "ObstacleController", "fields": {"showHealthText": true, "colorCanvas": "surface"}}],
          "children": [{"id": "surface", "components": [{"class": "MeshRenderer", "fields": {"materials": ["BlockFill"]}}]}]})";
        templates["Sign"] = R"({"id": "sign", "name": "Sign", "tag": "Highscore"})";
        // The grey is the block's unfilled colour. Materials generated from this one must keep it
        // and change only the fill.
        assets["BlockFill"] = R"({"class": "Material", "fields": {"shader": "Fill", "color": [0.9, 0.9, 0.9, 1]}})";
    }
    // A wall with four rows and two colours that already has children: the two named Old must go,
    // while the base, the sign and the object after it must stay.
    static constexpr const char* kLevel = R"({"objects": [
      {"id": "wall", "name": "Wall", "transform": {"position": [0, 0, 100]},
       "components": [{"class": "EndGameManager", "fields": {
          "obstaclePrefab": "Block", "obstacleStartHealth": 10, "obstacleHealthIncrease": 5,
          "obstacleHealthIncreaseOfIncrease": 2, "obstacleLength": 4, "obstacleXAmount": 2, "obstacleZAmount": 3,
          "colors": [[1, 0, 0, 1], [0, 0.5, 1, 1]]}}],
       "children": [{"id": "base", "name": "Base"}, {"id": "old1", "name": "Old"}, {"id": "old2", "name": "Old"},
                    {"template": "Sign", "id": "sign"}, {"id": "after", "name": "After"}]}]})";
};

TEST_F(WallToolTest, WritesTheRowsAndKeepsTheBaseAndTheSign) {
    wall::SceneWriteResult r = wall::WriteWall(kLevel, "scenes/Level 1.json", Reader());
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(r.pieces, 12);
    // One material per colour, not per row: four rows share two files. The name is the colour in
    // hexadecimal with alpha, where 0.5 becomes 127.5, rounded to 128, which is 80.
    ASSERT_EQ(r.files.size(), 2u);
    EXPECT_EQ(r.files[0].path, "assets/wall/WallFill_FF0000FF.json");
    EXPECT_EQ(r.files[1].path, "assets/wall/WallFill_0080FFFF.json");

    // Build it: the generated files go into a scratch content folder.
    auto root = std::filesystem::temp_directory_path() / ("pr_wall_tool_" + std::to_string(::getpid()));
    // The process id keeps test processes running at the same time apart. Clearing the folder
    // first removes what an aborted run with the same id may have left.
    std::filesystem::remove_all(root);
    auto put = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the database looks for it.
        std::ofstream(root / rel) << text;
    };
    for (auto& [n, t] : templates) put("templates/" + n + ".json", t);
    for (auto& [n, t] : assets) put("assets/" + n + ".json", t);
    for (auto& f : r.files) put(f.path, f.text);
    // The generated fill materials name the game's Fill shader.
    std::filesystem::copy(std::filesystem::path(PR_CONTENT_DIR) / "shaders", root / "shaders");
    AssetDatabase db(root);
    auto roots = SceneLoader::LoadText(world, db, r.text, "scenes/Level 1.json");
    ASSERT_TRUE(roots);
    Frames(1);
    Transform& w = (*roots)[0]->transform();
    std::vector<std::string> names;
    for (Transform* c : w.children()) names.push_back(c->sceneObject().name());
    // Three children kept and twelve blocks written after them, which the indices below rely on.
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names[0], "Base");
    EXPECT_EQ(names[1], "Sign");
    EXPECT_EQ(names[2], "After");
    EXPECT_EQ(names[3], "Block 0-0");
    // Skips the 3 kept children and the 9 blocks of rows 0 to 2, then takes the second block of
    // row 3.
    auto* row3 = w.GetChild(3 + 9 + 1)->sceneObject().GetComponent<ObstacleController>();  // row 3, middle
    ASSERT_NE(row3, nullptr);
    EXPECT_TRUE(row3->IsEndGameObstacle());
    EXPECT_FLOAT_EQ(row3->maxHealth, 31);
    EXPECT_FLOAT_EQ(row3->currentHealth, 31);
    EXPECT_TRUE(math::Approximately(row3->transform().localPosition(), Vec3(0, 0.24f, 9)));
    // The template's scale of 2, 1, 1 with 0.12 added to each axis.
    EXPECT_TRUE(math::Approximately(row3->transform().localScale(), Vec3(2.12f, 1.12f, 1.12f)));
    // Two colours for four rows: row 3 takes colour 3 % 2 = 1, the blue, and row 2 below goes back
    // to colour 0, the red.
    EXPECT_EQ(row3->colorMaterial()->GetColor("_Fill_Color"), Color(0, 0.5f, 1, 1));
    auto* row2 = w.GetChild(3 + 6)->sceneObject().GetComponent<ObstacleController>();
    EXPECT_EQ(row2->colorMaterial()->GetColor("_Fill_Color"), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(row2->colorMaterial()->GetFloat("_Fill_Rate"), 0);
    EXPECT_EQ(row2->colorMaterial()->color(), Color(0.9f, 0.9f, 0.9f, 1));
    std::filesystem::remove_all(root);

    // Running it again gives the same file.
    wall::SceneWriteResult again = wall::WriteWall(r.text, "scenes/Level 1.json", Reader());
    ASSERT_TRUE(again.ok);
    // The second run removes the twelve blocks of the first and writes them again, and the text
    // must match to the last character. Otherwise each use of the tool would alter the level.
    EXPECT_EQ(again.removed, 12);
    EXPECT_EQ(again.text, r.text);
    // As a float 0.08 is really 0.07999999..., and writing it out as a double would show that. The
    // comma proves that the number ends after the 8.
    EXPECT_NE(r.text.find("0.08,"), std::string::npos);  // floats are written in their shortest form
    EXPECT_EQ(r.text.find("0.0799999"), std::string::npos);
}

TEST_F(WallToolTest, RefusesWhatItCannotLayOut) {
    struct Case {
        std::string level;
        std::string error;
    };
    // The level with one setting of the wall changed.
    auto with = [](const char* key, nlohmann::json value) {
        // Parses the level anew for each change, so no case carries over the change made for
        // another.
        nlohmann::json doc = nlohmann::json::parse(kLevel);
        nlohmann::json& fields = doc["objects"][0]["components"][0]["fields"];
        // A null value stands for leaving the key out, which is how the case without a block
        // template is made.
        if (value.is_null()) fields.erase(key);
        else fields[key] = value;
        return doc.dump();
    };
    std::string noPrefab = with("obstaclePrefab", nullptr);
    std::string noColors = with("colors", nlohmann::json::array());
    std::string missingTemplate = with("obstaclePrefab", "Nope");
    std::string badColor = with("colors", nlohmann::json::array({"red"}));
    for (const Case& c : std::vector<Case>{
             {"{}", "scenes/L.json: not a level file (a JSON object with an \"objects\" list)"},
             {R"({"objects": [{"id": "x"}]})", "scenes/L.json: no object carries an EndGameManager"},
             {noPrefab, "scenes/L.json: You did not assign obstaclePrefab. Cannot create level end."},
             {noColors, "scenes/L.json: The wall has no colours for its row 0. Cannot create level end."},
             {missingTemplate, "scenes/L.json: the template \"Nope\" does not exist"},
             {badColor, "scenes/L.json: EndGameManager.colors holds \"red\", which is not a colour [r, g, b, a]"},
         }) {
        wall::SceneWriteResult r = wall::WriteWall(c.level, "scenes/L.json", Reader());
        EXPECT_FALSE(r.ok);
        // Exactly one reason is expected, and the check has to stop the test because the next line
        // reads errors[0].
        ASSERT_EQ(r.errors.size(), 1u) << c.level;
        EXPECT_EQ(r.errors[0], c.error);
        // A refusal returns no text at all, so a half-changed level cannot be written over the
        // original.
        EXPECT_TRUE(r.text.empty());
    }
}

}  // namespace
