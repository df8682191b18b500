// Measures one engine frame with many moving, colliding objects that bounce inside the world.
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

void BM_Frame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));

  std::string folder = (std::filesystem::temp_directory_path() / "pounce-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  df::Config config;
  config.frontend = "headless";
  config.has_random_seed = true;
  config.random_seed = 99;
  config.window_horizontal_chars = width;
  config.window_vertical_chars = height;
  df::GameManager& game = df::GameManager::getInstance();
  if (game.startUp(config, df::makeHeadlessFrontEnd()) != 0) {
    state.SkipWithError("engine did not start");
    return;
  }

  df::Sprite sprite(2);
  sprite.setWidth(3);
  sprite.setHeight(2);
  sprite.setColor(df::YELLOW);
  sprite.addFrame(df::Frame(3, 2, "/o\\\\o/"));
  sprite.addFrame(df::Frame(3, 2, "\\o//o\\"));
  for (int i = 0; i < count; ++i) {
    auto* p = new Bouncer(&sprite);
    p->setPosition(df::Vector(randomIn(2, static_cast<float>(width) - 2), randomIn(1.5f, static_cast<float>(height) - 1.5f)));
    float vx = randomIn(0.1f, 1.0f) * (std::rand() % 2 ? 1.0f : -1.0f);
    float vy = randomIn(0.05f, 0.5f) * (std::rand() % 2 ? 1.0f : -1.0f);
    p->setVelocity(df::Vector(vx, vy));
  }

  g_collisions = 0;
  long frames = 0;
  for (auto _ : state) {
    game.step();
    ++frames;
  }
  state.counters["collisions_per_frame"] =
      benchmark::Counter(frames > 0 ? static_cast<double>(g_collisions) / static_cast<double>(frames) : 0.0);
  state.counters["objects"] = benchmark::Counter(df::WorldManager::getInstance().getAllObjects().getCount());

  game.shutDown();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace

// objects, world width, world height (cells)
BENCHMARK(BM_Frame)->Args({20, 80, 24})->Args({1000, 80, 24})->Args({1000, 320, 96})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
