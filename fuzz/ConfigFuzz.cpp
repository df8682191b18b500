// Fuzz target for the configuration reader: whatever the text, every setting stays within its
// range, each player has eight distinct keys of its own, and every warning names the file and a
// line of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "df/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using namespace df::Keyboard;
  df::Config defaults;
  defaults.keys_one = {W, S, Q, E, F, LEFTSHIFT, A, D};
  defaults.keys_two = {I, K, U, O, H, SEMICOLON, J, L};
  const df::Config config = df::Config::fromText(text, "df-config.txt", defaults);
  for (const std::vector<Key>* keys : {&config.keys_one, &config.keys_two}) {
    FUZZ_CHECK(keys->size() == static_cast<std::size_t>(df::PLAYER_KEY_COUNT));
    for (std::size_t i = 0; i < keys->size(); ++i) {
      const Key key = (*keys)[i];
      FUZZ_CHECK(key != UNDEFINED_KEY && key != FOCUSLOST && key != F1 && key != F2 && key != F3 && key != ESCAPE &&
                 key != RETURN);
      FUZZ_CHECK(std::count(keys->begin(), keys->end(), key) == 1);
    }
  }
  for (Key key : config.keys_one) {
    FUZZ_CHECK(std::find(config.keys_two.begin(), config.keys_two.end(), key) == config.keys_two.end());
  }
  FUZZ_CHECK(config.frame_time >= 1 && config.frame_time <= 1000);
  FUZZ_CHECK(config.window_horizontal_pixels >= 1 && config.window_horizontal_pixels <= 16384);
  FUZZ_CHECK(config.window_vertical_pixels >= 1 && config.window_vertical_pixels <= 16384);
  FUZZ_CHECK(config.window_horizontal_chars >= 1 && config.window_horizontal_chars <= 1000);
  FUZZ_CHECK(config.window_vertical_chars >= 1 && config.window_vertical_chars <= 1000);
  FUZZ_CHECK(config.window_title.size() <= 200);
  FUZZ_CHECK(config.sound_volume >= 0 && config.sound_volume <= 100);
  FUZZ_CHECK(config.music_volume >= 0 && config.music_volume <= 100);
  FUZZ_CHECK(config.frontend == "auto" || config.frontend == "window" || config.frontend == "terminal" ||
             config.frontend == "headless");
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  FUZZ_CHECK(config.warnings.size() <= lines);  // at most one warning a line
  for (const std::string& warning : config.warnings) {
    FUZZ_CHECK(warning.rfind("df-config.txt:", 0) == 0);
    FUZZ_CHECK(warning.size() < 400);  // bad text is quoted only in part
  }
  return 0;
}
