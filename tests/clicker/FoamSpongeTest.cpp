// Foam carrier and sponge: the foam shown at start and on each ring holder passed, experience per particle, and
// the sponge's level-ups.
#include "ClickerFixture.h"
#include "clicker/FoamManager.h"
#include "clicker/FoamParticleManager.h"
#include "clicker/SpongeManager.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace fill_test {
namespace {

class FoamTest : public FillTest {
protected:
    FoamManager* foam = nullptr;
    std::vector<SceneObject*> particles;

    void MakeFoam(int count, int level = 1) {
        SceneObject& carrier = world.CreateObject("Foam");
        SceneObject& model = world.CreateObject("Model", &carrier.transform());
        for (int i = 0; i < count; ++i) {
            SceneObject& p = world.CreateObject("P" + std::to_string(i), &model.transform());
            p.transform().SetLocalPosition(Vec3(static_cast<float>(i), 1, 0));
            p.transform().SetLocalScale(Vec3(2));
            particles.push_back(&p);
        }
        foam = &carrier.AddComponent<FoamManager>();
        foam->Model = platform::Ref<SceneObject>(&model);
        foam->Level = level;
        Frames(1);
    }
    int Shown() const {
        int n = 0;
        for (SceneObject* p : particles) n += p->activeSelf();
        return n;
    }
};

TEST_F(FoamTest, AThirdShowsAtStartAndTheRestSplitsByIndex) {
    MakeFoam(10);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(foam->FoamRandomChosen.size(), 3u);
    EXPECT_EQ(foam->FoamFirstHalf.size() + foam->FoamSecondHalf.size(), 7u);
    for (size_t i = 0; i < particles.size(); ++i) {
        platform::Ref<SceneObject> r(particles[i]);
        auto in = [&](const std::vector<platform::Ref<SceneObject>>& v) {
            for (auto& e : v)
                if (e.Get() == particles[i]) return true;
            return false;
        };
        if (particles[i]->activeSelf()) continue;
        EXPECT_EQ(in(foam->FoamFirstHalf), i % 2 == 0) << i;
        EXPECT_EQ(in(foam->FoamSecondHalf), i % 2 == 1) << i;
    }
    // The shown ones grow out of the centre back to their authored pose.
    Frames(100);
    for (size_t i = 0; i < foam->FoamRandomChosen.size(); ++i) {
        EXPECT_EQ(foam->FoamRandomChosen[i]->transform().localPosition(), foam->FoamLocalPositions[i]);
        EXPECT_EQ(foam->FoamRandomChosen[i]->transform().localScale(), Vec3(2));
    }
}

TEST_F(FoamTest, TwoParticlesShowNoneAtStart) {
    MakeFoam(2);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(foam->FoamFirstHalf.size(), 1u);
    EXPECT_EQ(foam->FoamSecondHalf.size(), 1u);
}

TEST_F(FoamTest, ARingHolderRaisesTheLevelByItsVersionAndReleasesAHalfEachTime) {
    MakeFoam(10, 2);
    for (SceneObject* p : particles) EXPECT_FLOAT_EQ(p->GetComponent<FoamParticleManager>()->Experience, 0.2f);
    auto& holder = MakeHolder("Container", HolderController::HolderType::inGame, Vec3(0, 0, 20));
    MakeRing(holder, Version::three);
    auto* holderCollider = holder.sceneObject().GetComponent<platform::Collider>();
    const size_t first = foam->FoamFirstHalf.size();
    foam->OnTriggerEnter(*holderCollider);
    EXPECT_EQ(foam->Level, 5);
    for (SceneObject* p : particles) EXPECT_FLOAT_EQ(p->GetComponent<FoamParticleManager>()->Experience, 0.5f);
    EXPECT_TRUE(foam->firstGatePassed);
    EXPECT_EQ(Shown(), static_cast<int>(3 + first));
    foam->OnTriggerEnter(*holderCollider);
    EXPECT_EQ(foam->Level, 8);
    EXPECT_EQ(Shown(), 10);
    Frames(30);
    for (size_t i = 0; i < foam->FoamSecondHalf.size(); ++i)
        EXPECT_EQ(foam->FoamSecondHalf[i]->transform().localPosition(), foam->FoamSecondLocalPos[i]);
}

TEST_F(FoamTest, AnEmptyHolderChangesNothing) {
    MakeFoam(10, 2);
    auto& holder = MakeHolder("Container", HolderController::HolderType::inGame, Vec3(0, 0, 20));
    foam->OnTriggerEnter(*holder.sceneObject().GetComponent<platform::Collider>());
    EXPECT_EQ(foam->Level, 2);
    EXPECT_FALSE(foam->firstGatePassed);
}

class SpongeTest : public FillTest {
protected:
    SpongeManager* sponge = nullptr;
    std::vector<SceneObject*> models;
    SceneObject* bubble = nullptr;
    SceneObject* water = nullptr;

    void SetUp() override {
        FillTest::SetUp();
        SceneObject& s = world.CreateObject("Sponge");
        for (int i = 0; i < 4; ++i) {
            SceneObject& m = world.CreateObject("Model " + std::to_string(i), &s.transform());
            m.AddComponent<platform::SkinnedMeshRenderer>();
            models.push_back(&m);
        }
        bubble = &world.CreateObject("Bubble");
        water = &world.CreateObject("Water");
        water->AddComponent<platform::ParticleSystem>();
        sponge = &s.AddComponent<SpongeManager>();
        for (SceneObject* m : models) sponge->SpongeModels.emplace_back(m);
        sponge->MainBubbleParticle = platform::Ref<SceneObject>(bubble);
        sponge->WaterParticles.emplace_back(water);
        sponge->NeededExperience = 10;
        Frames(1);
    }
    platform::Color Tint() {
        return sponge->CurrentSponge->GetComponent<platform::SkinnedMeshRenderer>()->material(0)->color();
    }
    // A foam particle touching the sponge.
    platform::Collider& Particle(float experience) {
        SceneObject& p = world.CreateObject("Particle");
        p.SetLayer(sponge->foamParticleLayer);
        p.AddComponent<FoamParticleManager>().Experience = experience;
        return p.AddComponent<platform::BoxCollider>();
    }
};

TEST_F(SpongeTest, StartsAtLevelOneOnTheFirstModel) {
    EXPECT_EQ(sponge->Level, 1);
    EXPECT_EQ(sponge->CurrentSponge.Get(), models[0]);
    EXPECT_TRUE(models[0]->activeSelf());
    EXPECT_FALSE(models[1]->activeSelf());
    EXPECT_FLOAT_EQ(water->GetComponent<platform::ParticleSystem>()->emissionRate, 0);
    EXPECT_EQ(bubble->transform().localScale(), Vec3(2.5f));
}

TEST_F(SpongeTest, NineOfTenTintsAndSwellsTheBubble) {
    platform::Collider& p = Particle(9);
    sponge->OnTriggerEnter(p);
    EXPECT_FALSE(p.enabled());
    EXPECT_FLOAT_EQ(sponge->CurrentExperience, 9);
    EXPECT_EQ(Tint(), platform::Color(1, 0.7f, 0.7f, 1));
    EXPECT_NEAR(bubble->transform().localScale().x, 4.75f, 1e-5f);
    EXPECT_FALSE(sponge->animationPlaying);
}

struct LevelUpCase {
    const char* name;
    float gained;
    int level;
    float left;
    bool animation;
};
void PrintTo(const LevelUpCase& c, std::ostream* os) { *os << c.name; }
class SpongeLevelUpTest : public SpongeTest, public testing::WithParamInterface<LevelUpCase> {};

TEST_P(SpongeLevelUpTest, ExperienceAtOnceLevelsUpAndDropsTheRemainder) {
    const LevelUpCase& c = GetParam();
    sponge->GainExperience(c.gained);
    EXPECT_EQ(sponge->Level, c.level);
    EXPECT_FLOAT_EQ(sponge->CurrentExperience, c.left);
    EXPECT_EQ(sponge->animationPlaying, c.animation);
    if (!c.animation) return;
    EXPECT_FLOAT_EQ(water->GetComponent<platform::ParticleSystem>()->emissionRate, 100);
    Frames(62);  // the 1 s swell back
    EXPECT_FALSE(sponge->animationPlaying);
    EXPECT_FLOAT_EQ(water->GetComponent<platform::ParticleSystem>()->emissionRate, 0);
    EXPECT_EQ(sponge->CurrentSponge.Get(), models[c.level - 1]);
    EXPECT_EQ(Tint(), platform::Color::White());
    EXPECT_TRUE(platform::Log::Contains("Skinned mesh renderer changed."));
}

INSTANTIATE_TEST_SUITE_P(LevelUps, SpongeLevelUpTest,
                         testing::Values(LevelUpCase{"below", 9.5f, 1, 9.5f, false},
                                         LevelUpCase{"exactlyOne", 10, 2, 0, true},
                                         LevelUpCase{"twoWithRemainderDropped", 25, 3, 0, true},
                                         LevelUpCase{"pastTheLastModel", 100, 4, 0, true}),
                         [](const testing::TestParamInfo<LevelUpCase>& i) { return std::string(i.param.name); });

TEST_F(SpongeTest, NoExperienceIsTakenDuringTheAnimation) {
    sponge->GainExperience(10);
    ASSERT_TRUE(sponge->animationPlaying);
    platform::Collider& p = Particle(5);
    sponge->OnTriggerEnter(p);
    EXPECT_FALSE(p.enabled());  // still eaten
    EXPECT_FLOAT_EQ(sponge->CurrentExperience, 0);
}

TEST_F(SpongeTest, ASpongeThatNeedsNoExperienceIsReportedAndNeverLoops) {
    sponge->NeededExperience = 0;
    sponge->GainExperience(5);
    EXPECT_EQ(sponge->Level, 1);
    sponge->Start();
    EXPECT_TRUE(platform::Log::Contains("NeededExperience must be above 0"));
}

}  // namespace
}  // namespace fill_test
