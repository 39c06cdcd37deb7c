// The 2D physics under the games' loads: a fertiliser rain of falling pieces on a ground, a
// shooter field of moving triggers, the point query of the colour panel and the drawing board's
// ray, each on a screen with many other objects.

#include "engine/gfx/Camera.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kap;

// Plain objects around the physics, as a screen has them.
void AddClutter(Engine& engine, int count) {
    Object& root = engine.CreateRoot("Clutter");
    for (int i = 0; i < count; ++i)
        root.CreateChild("Item" + std::to_string(i));
}

// Pieces dropped in a grid over a wide ground; most of the run they rest on it.
void BM_RainStep(benchmark::State& state) {
    int pieces = static_cast<int>(state.range(0));
    Engine engine;
    PhysicsWorld::For(engine).SetPixelsPerUnit(100);
    AddClutter(engine, 500);
    Object& ground = engine.CreateRoot("Duenger_weg");
    ground.localPosition = {0, -600, 0};
    ground.AddComponent<BoxCollider2D>().size = {4000, 20};
    Object& rain = engine.CreateRoot("Duenger(Clone)");
    for (int i = 0; i < pieces; ++i) {
        Object& p = rain.CreateChild("Duenger");
        p.localPosition = {-1900.0f + static_cast<float>(i % 100) * 38, static_cast<float>(i / 100) * 40, 0};
        p.AddComponent<CircleCollider2D>().radius = 15;
        p.AddComponent<Rigidbody2D>();
    }
    for (auto _ : state)
        engine.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_RainStep)->Arg(20)->Arg(100)->Arg(400);

// Kinematic triggers crossing a field of static targets, as projectiles and shots do.
void BM_ShooterStep(benchmark::State& state) {
    int shots = static_cast<int>(state.range(0));
    Engine engine;
    AddClutter(engine, 500);
    Object& field = engine.CreateRoot("Canvas");
    for (int i = 0; i < 11; ++i) {
        Object& s = field.CreateChild("Schuss");
        s.localPosition = {-300.0f + 60 * static_cast<float>(i), 250, 0};
        s.AddComponent<BoxCollider2D>().size = {40, 40};
    }
    for (int i = 0; i < shots; ++i) {
        Object& p = field.CreateChild("projektil(Clone)");
        p.localPosition = {-350.0f + static_cast<float>(i * 7 % 700), static_cast<float>(i * 13 % 600) - 300, 0};
        p.localEulerAngles = {0, 0, static_cast<float>(i * 17 % 360)};
        auto& box = p.AddComponent<BoxCollider2D>();
        box.size = {12, 24};
        box.isTrigger = true;
        auto& body = p.AddComponent<Rigidbody2D>();
        body.bodyType = RigidbodyType2D::Kinematic;
        body.velocity = {0, (i % 2 ? 1.0f : -1.0f) * 300};
    }
    int frame = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        if (++frame % 120 == 0)  // turn them round before they leave the field
            for (auto& c : field.Children())
                if (auto* b = c->GetComponent<Rigidbody2D>())
                    b->velocity.y = -b->velocity.y;
    }
    state.SetItemsProcessed(state.iterations() * shots);
}
BENCHMARK(BM_ShooterStep)->Arg(10)->Arg(50)->Arg(200);

// A screen with colliders but nothing moving, and a screen whose colliders are all gone.
void BM_IdleStep(benchmark::State& state) {
    Engine engine;
    AddClutter(engine, 500);
    Object& swatch = engine.CreateRoot("BrushColor");
    swatch.AddComponent<BoxCollider2D>();
    if (state.range(0) == 0)
        swatch.SetActive(false);
    for (auto _ : state)
        engine.Step(1.0f / 60);
}
BENCHMARK(BM_IdleStep)->Arg(0)->Arg(1);

void BM_OverlapPoint(benchmark::State& state) {
    Engine engine;
    AddClutter(engine, 500);
    for (int i = 0; i < state.range(0); ++i) {
        Object& o = engine.CreateRoot("BrushColor" + std::to_string(i));
        o.localPosition = {static_cast<float>(i % 20) * 3, static_cast<float>(i / 20) * 3, 0};
        o.AddComponent<BoxCollider2D>().size = {2, 2};
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(OverlapPoint(engine, {7.5f, 4.2f}));
}
BENCHMARK(BM_OverlapPoint)->Arg(7)->Arg(100);

void BM_RaycastPlane(benchmark::State& state) {
    Camera::SetScreenSize(750, 1334);
    Engine engine;
    AddClutter(engine, 500);
    Object& camObject = engine.CreateRoot("Main Camera");
    camObject.localPosition = {0, 0, -10};
    Camera& cam = camObject.AddComponent<Camera>();
    Object& board = engine.CreateRoot("myDrawingController");
    board.localScale = {8, 8, 1};
    board.AddComponent<PlaneCollider>().size = {1, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(RaycastPlane(engine, cam, {400, 700}));
}
BENCHMARK(BM_RaycastPlane);

} // namespace

BENCHMARK_MAIN();
