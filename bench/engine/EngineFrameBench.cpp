// Measures one engine frame with many moving, colliding objects that bounce inside the world,
// and the collision look-up of such a world on its own.
// Runs in a temporary folder so the engine's log file lands there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "df/Config.h"
#include "df/EventCollision.h"
#include "df/EventStep.h"
#include "df/Frame.h"
#include "df/GameManager.h"
#include "df/Object.h"
#include "df/ObjectList.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "headless/HeadlessFrontEnd.h"

namespace {

long g_collisions = 0;

// A 3 x 2 SOFT object that turns round whenever its next move would take its box outside.
class Bouncer : public df::Object {
 public:
  explicit Bouncer(df::Sprite* sprite) {
    setType("Bouncer");
    setSolidness(df::SOFT);
    setSprite(sprite);
    registerInterest(df::STEP_EVENT);
  }
  int eventHandler(const df::Event* p_e) override {
    if (p_e->getType() == df::COLLISION_EVENT) {
      ++g_collisions;
      return 1;
    }
    if (p_e->getType() != df::STEP_EVENT) return 0;
    df::Box world = df::WorldManager::getInstance().getBoundary();
    df::Box next = getWorldBox(predictPosition());
    df::Vector v = getVelocity();
    float left = next.getCorner().getX(), top = next.getCorner().getY();
    if (left < 0 || left + next.getHorizontal() > world.getHorizontal()) v.setX(-v.getX());
    if (top < 0 || top + next.getVertical() > world.getVertical()) v.setY(-v.getY());
    setVelocity(v);
    return 1;
  }
};

float randomIn(float low, float high) {
  return low + (high - low) * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

// A headless engine in a temporary folder with `count` bouncers packed into a width x height world.
class PackedWorld {
 public:
  PackedWorld(benchmark::State& state, int count, int width, int height) : m_sprite(2) {
    m_folder = (std::filesystem::temp_directory_path() / "pounce-bench-XXXXXX").string();
    if (mkdtemp(m_folder.data()) == nullptr) {
      state.SkipWithError("no temporary folder");
      return;
    }
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);

    df::Config config;
    config.frontend = "headless";
    config.has_random_seed = true;
    config.random_seed = 99;
    config.window_horizontal_chars = width;
    config.window_vertical_chars = height;
    if (df::GameManager::getInstance().startUp(config, df::makeHeadlessFrontEnd()) != 0) {
      state.SkipWithError("engine did not start");
      return;
    }
    m_started = true;

    m_sprite.setWidth(3);
    m_sprite.setHeight(2);
    m_sprite.setColor(df::YELLOW);
    m_sprite.addFrame(df::Frame(3, 2, "/o\\\\o/"));
    m_sprite.addFrame(df::Frame(3, 2, "\\o//o\\"));
    std::srand(1);  // the C library's own starting seed, as before any srand
    for (int i = 0; i < count; ++i) {
      auto* p = new Bouncer(&m_sprite);
      p->setPosition(df::Vector(randomIn(2, static_cast<float>(width) - 2),
                                randomIn(1.5f, static_cast<float>(height) - 1.5f)));
      float vx = randomIn(0.1f, 1.0f) * (std::rand() % 2 ? 1.0f : -1.0f);
      float vy = randomIn(0.05f, 0.5f) * (std::rand() % 2 ? 1.0f : -1.0f);
      p->setVelocity(df::Vector(vx, vy));
    }
  }
  ~PackedWorld() {
    if (m_started) df::GameManager::getInstance().shutDown();
    if (!m_previous.empty()) std::filesystem::current_path(m_previous);
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  PackedWorld(const PackedWorld&) = delete;
  PackedWorld& operator=(const PackedWorld&) = delete;
  bool started() const { return m_started; }

 private:
  df::Sprite m_sprite;
  std::string m_folder;
  std::filesystem::path m_previous;
  bool m_started = false;
};

void BM_Frame(benchmark::State& state) {
  PackedWorld world(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
  if (!world.started()) return;
  df::GameManager& game = df::GameManager::getInstance();
  g_collisions = 0;
  long frames = 0;
  for (auto _ : state) {
    game.step();
    ++frames;
  }
  state.counters["collisions_per_frame"] =
      benchmark::Counter(frames > 0 ? static_cast<double>(g_collisions) / static_cast<double>(frames) : 0.0);
  state.counters["objects"] = benchmark::Counter(df::WorldManager::getInstance().getAllObjects().getCount());
}

// The collision look-up alone: every object asks what it would touch at its next position,
// as the world update does for each move, without moving anything or calling handlers.
void BM_CollisionLookUp(benchmark::State& state) {
  PackedWorld world(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
  if (!world.started()) return;
  df::WorldManager& manager = df::WorldManager::getInstance();
  df::ObjectList all = manager.getAllObjects();
  std::vector<df::Object*> objects;
  for (int i = 0; i < all.getCount(); ++i) objects.push_back(all.at(i));
  long hits = 0, rounds = 0;
  for (auto _ : state) {
    for (df::Object* p : objects) hits += manager.getCollisions(p, p->predictPosition()).getCount();
    ++rounds;
  }
  state.counters["hits_per_round"] =
      benchmark::Counter(rounds > 0 ? static_cast<double>(hits) / static_cast<double>(rounds) : 0.0);
}

}  // namespace

// objects, world width, world height (cells)
BENCHMARK(BM_Frame)->Args({20, 80, 24})->Args({1000, 80, 24})->Args({1000, 320, 96})->Unit(benchmark::kMicrosecond);
// objects, world width, world height (cells); one round is one look-up per object
BENCHMARK(BM_CollisionLookUp)->Args({1000, 80, 24})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
