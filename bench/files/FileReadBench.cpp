// Measures the file check (stat, non-blocking open, fstat) and a checked read against parsing
// the same sprite from memory, on the largest sprite the game ships.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "df/FileCheck.h"
#include "df/Sprite.h"
#include "df/SpriteFile.h"

namespace {

const std::string SPRITE = std::string(POUNCE_SOURCE_DIR) + "/sprites/gamestart-spr.txt";

void BM_CheckFile(benchmark::State& state) {
  std::string reason;
  for (auto _ : state) {
    benchmark::DoNotOptimize(df::checkFile(SPRITE, df::MAX_SPRITE_FILE_BYTES, reason));
  }
}
BENCHMARK(BM_CheckFile);

void BM_ReadCheckedFile(benchmark::State& state) {
  std::string text;
  std::string reason;
  for (auto _ : state) {
    benchmark::DoNotOptimize(df::readCheckedFile(SPRITE, df::MAX_SPRITE_FILE_BYTES, text, reason));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadCheckedFile);

void BM_ParseSpriteFromMemory(benchmark::State& state) {
  std::string text;
  std::string reason;
  df::readCheckedFile(SPRITE, df::MAX_SPRITE_FILE_BYTES, text, reason);
  std::string error;
  for (auto _ : state) {
    std::unique_ptr<df::Sprite> sprite = df::SpriteFile::parse(text, SPRITE, error);
    benchmark::DoNotOptimize(sprite.get());
  }
}
BENCHMARK(BM_ParseSpriteFromMemory);

void BM_LoadSpriteFile(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    std::unique_ptr<df::Sprite> sprite = df::SpriteFile::load(SPRITE, error);
    benchmark::DoNotOptimize(sprite.get());
  }
}
BENCHMARK(BM_LoadSpriteFile);

}  // namespace

BENCHMARK_MAIN();
