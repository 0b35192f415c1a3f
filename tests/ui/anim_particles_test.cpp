// The particle emitter: emission over its duration, rising and fading particles, game time.
#include "ui_support.h"

#include "platform/Particles.h"

namespace {

TEST(Particles, EmitForTheDurationThenDieOutOnGameTime) {
    UiWorld w;
    ASSERT_EQ(w.Load(R"({ "objects": [ { "name": "Gas", "position": [0, 1, 0], "components": [
        { "type": "ParticleSystem", "rate": 20, "lifetime": 1, "speed": 1, "duration": 2, "spread": 0,
          "color": [0.5, 0.6, 0.4, 0.8] } ] } ] })"), "");
    auto& gas = w.Get<ParticleSystem>("Gas");
    // Frames is taken as 60 to the second: 30 of them are half a second, in which a rate of 20
    // would have left about 10 particles had the emitter not been waiting.
    w.Frames(30);
    EXPECT_FALSE(gas.IsPlaying()) << "waits for Play";
    EXPECT_TRUE(gas.LiveParticles().empty());
    gas.Play();
    w.Frames(30);
    EXPECT_TRUE(gas.IsPlaying());
    // Half a second at 20 per second gives 10, none yet past its 1 s lifetime; one more or less is
    // allowed for rounding at a frame's edge.
    EXPECT_NEAR(static_cast<int>(gas.LiveParticles().size()), 10, 1);
    for (const Particle& p : gas.LiveParticles()) {
        EXPECT_GE(p.position.y, 1.0f) << "smoke rises along the object's up axis";
        EXPECT_LE(p.position.y, 1.5f);
        EXPECT_LE(p.alpha, 0.8f);
        EXPECT_GT(p.alpha, 0.0f);
    }
    w.engine().GetTime().timeScale = 0.0f;
    const auto frozen = gas.LiveParticles().size();
    // A full second at normal speed would take the count from 10 to 20, so an unchanged count
    // shows that the scaled clock drives emission.
    w.Frames(60);
    EXPECT_EQ(gas.LiveParticles().size(), frozen) << "paused game time";
    w.engine().GetTime().timeScale = 1.0f;
    w.Frames(90);  // 2 s of emission in all: a full second of particles alive
    EXPECT_NEAR(static_cast<int>(gas.LiveParticles().size()), 20, 1);
    // The last particles are born as the 2 s end and live 1 s, so 60 frames would just reach their
    // death; two more clear the edge.
    w.Frames(62);
    EXPECT_TRUE(gas.LiveParticles().empty());
    EXPECT_FALSE(gas.IsPlaying());
}

}  // namespace

namespace {

TEST(Particles, ASceneAsksForNoMoreThanAFrameCanEmit) {
    const struct {
        const char* fields;
        const char* field;
    } cases[] = {
        {R"("rate": 1e9)", "rate"},  // one second of game took four
        {R"("rate": -1)", "rate"},
        {R"("maxParticles": 100000000)", "maxParticles"},
        {R"("lifetime": 1e30)", "lifetime"},
        {R"("lifetime": 0)", "lifetime"},
    };
    for (const auto& c : cases) {
        UiWorld w;
        // Each case adds one bad field to an otherwise plain emitter, so the error can only name
        // that field.
        const std::string error = w.Load(std::string(R"({ "objects": [ { "name": "Gas", "components": [ { "type": "ParticleSystem", )") +
                                         c.fields + " } ] } ] }");
        EXPECT_NE(error.find(std::string("ParticleSystem.") + c.field), std::string::npos) << c.fields << ": " << error;
    }
}

}  // namespace
