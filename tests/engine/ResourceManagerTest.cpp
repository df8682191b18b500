// Tests of the resource store: loading sprites, sounds and music under labels, the refusals
// (missing, malformed, duplicate, full) with their log lines, exact lookup and unloading.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "TempDir.h"
#include "df/LogManager.h"
#include "df/Music.h"
#include "df/ResourceManager.h"
#include "df/Sound.h"
#include "df/Sprite.h"
#include "audio/NullAudio.h"

namespace {

// Each test works on the one store instance, which the fixture starts on a null audio output and
// shuts down afterwards. A test writes small files into the temporary folder, loads them by
// relative path under a label, then checks the return code (0 or -1), the pointer found under that
// label and the log. The log is flushed while the store runs, so a line can be read back right
// after the call that wrote it. Sounds and music are also checked by asking the null output what
// is playing.
const char* const TWO_FRAMES = "frames 2\nwidth 3\nheight 1\ncolor red\nframe\n-o-\nframe\n=o=\nend\n";
const std::string OGG = testsupport::oggSound();

using enginetest::ResourceTest;

TEST_F(ResourceTest, LoadsASpriteUnderItsLabel) {
  dir.write("sprites/one_laser-spr.txt", TWO_FRAMES);
  ASSERT_EQ(0, resources().loadSprite("sprites/one_laser-spr.txt", "one_laser"));
  df::Sprite* laser = resources().getSprite("one_laser");
  ASSERT_NE(nullptr, laser);
  EXPECT_EQ("one_laser", laser->getLabel());
  EXPECT_EQ(2, laser->getFrameCount());
  EXPECT_EQ(df::RED, laser->getColor());
  EXPECT_EQ("=o=", laser->getFrame(1).getString());
  EXPECT_TRUE(logLines().empty());
}

// The near misses differ in case, by a trailing blank, by a missing last letter and by being
// empty, so a look-up that trimmed, folded case or matched prefixes would fail here. getSound()
// and getMusic(), in contrast, do log a miss.
TEST_F(ResourceTest, LookupIsExactAndAMissWritesNoLogLine) {
  dir.write("sprites/one_laser-spr.txt", TWO_FRAMES);
  ASSERT_EQ(0, resources().loadSprite("sprites/one_laser-spr.txt", "one_laser"));
  EXPECT_EQ(nullptr, resources().getSprite("One_laser"));
  EXPECT_EQ(nullptr, resources().getSprite("one_laser "));
  EXPECT_EQ(nullptr, resources().getSprite("one_lase"));
  EXPECT_EQ(nullptr, resources().getSprite(""));
  EXPECT_NE(nullptr, resources().getSprite("one_laser"));
  EXPECT_TRUE(logLines().empty());
}

// The sprites' version moves on with every change a kept look-up could miss, and only then.
TEST_F(ResourceTest, TheSpritesVersionMovesOnWhenASpriteComesOrGoesOnly) {
  dir.write("sprites/one_laser-spr.txt", TWO_FRAMES);
  // The steps form one history and must stay in this order: the duplicate is refused because the
  // first load is still in place, and the second unload finds nothing because the first removed
  // the sprite.
  struct Step {
    const char* name;
    std::function<void()> act;
    bool moves;
  } steps[] = {
      {"a load", [] { resources().loadSprite("sprites/one_laser-spr.txt", "one_laser"); }, true},
      {"a look-up", [] { resources().getSprite("one_laser"); }, false},
      {"a refused duplicate", [] { resources().loadSprite("sprites/one_laser-spr.txt", "one_laser"); }, false},
      {"a missing file", [] { resources().loadSprite("sprites/none-spr.txt", "none"); }, false},
      {"an unload", [] { resources().unloadSprite("one_laser"); }, true},
      {"an unload of nothing", [] { resources().unloadSprite("one_laser"); }, false},
      {"a load again", [] { resources().loadSprite("sprites/one_laser-spr.txt", "one_laser"); }, true},
      {"a shut-down", [] { resources().shutDown(); }, true},
  };
  for (const Step& step : steps) {
    const unsigned long before = resources().getSpritesVersion();
    step.act();
    // The version is not 0 even after the shut-down, so a caller whose remembered version starts
    // at 0 finds a mismatch at its first check.
    EXPECT_NE(0u, resources().getSpritesVersion()) << step.name;
    EXPECT_EQ(step.moves, resources().getSpritesVersion() != before) << step.name;
  }
}

TEST_F(ResourceTest, RefusesSpritesWithALogLineNamingFileAndReason) {
  // The misspelt field is on the third line, hence ':3:' in the message. The file is named twice
  // because the store puts its own prefix before the reader's message.
  dir.write("sprites/x-spr.txt", "frames 1\nwidth 1\ncolr red\nheight 1\nframe\nx\nend\n");
  EXPECT_EQ(-1, resources().loadSprite("sprites/x-spr.txt", "x"));
  EXPECT_EQ("ResourceManager::loadSprite(): cannot load 'sprites/x-spr.txt': sprites/x-spr.txt:3: unknown field 'colr'",
            lastLogLine());
  EXPECT_EQ(nullptr, resources().getSprite("x"));

  // A file that cannot be opened has no line to point at, so the message ends with the system's
  // error text, which depends on the C library.
  EXPECT_EQ(-1, resources().loadSprite("sprites/missing-spr.txt", "missing"));
  EXPECT_EQ("ResourceManager::loadSprite(): cannot load 'sprites/missing-spr.txt': sprites/missing-spr.txt: "
            "cannot open: No such file or directory",
            lastLogLine());
  EXPECT_EQ(nullptr, resources().getSprite("missing"));
  EXPECT_EQ(2u, logLines().size());
}

TEST_F(ResourceTest, ADuplicateLabelIsRefusedAndTheFirstSpriteKept) {
  dir.write("a-spr.txt", TWO_FRAMES);
  // Well-formed, so the label is the only ground for refusal, and one frame long, so the count of
  // 2 below proves the first sprite was kept.
  dir.write("b-spr.txt", "frames 1\nwidth 1\nheight 1\nframe\nb\nend\n");
  ASSERT_EQ(0, resources().loadSprite("a-spr.txt", "same"));
  EXPECT_EQ(-1, resources().loadSprite("b-spr.txt", "same"));
  EXPECT_EQ("ResourceManager::loadSprite(): cannot load 'b-spr.txt': label 'same' is already in use", lastLogLine());
  ASSERT_NE(nullptr, resources().getSprite("same"));
  EXPECT_EQ(2, resources().getSprite("same")->getFrameCount());
}

TEST_F(ResourceTest, HoldsAtMostMaxSpritesAndUnloadingMakesRoom) {
  dir.write("s-spr.txt", TWO_FRAMES);
  for (int i = 0; i < df::MAX_SPRITES; ++i) {
    ASSERT_EQ(0, resources().loadSprite("s-spr.txt", "s" + std::to_string(i))) << i;
  }
  // The label is unused, as a duplicate would be refused for another reason. The expected text
  // spells out 1000 and has to change with MAX_SPRITES.
  EXPECT_EQ(-1, resources().loadSprite("s-spr.txt", "one too many"));
  EXPECT_EQ("ResourceManager::loadSprite(): cannot load 's-spr.txt': 1000 sprites are loaded, the most there can be",
            lastLogLine());
  EXPECT_EQ(nullptr, resources().getSprite("one too many"));

  // Takes one out of the middle, then looks for its neighbour, which must still be found under its
  // own label once the gap is there.
  EXPECT_EQ(0, resources().unloadSprite("s500"));
  EXPECT_EQ(nullptr, resources().getSprite("s500"));
  EXPECT_NE(nullptr, resources().getSprite("s501"));
  // The label refused above now loads, so the failed attempt did not leave it reserved.
  EXPECT_EQ(0, resources().loadSprite("s-spr.txt", "one too many"));
  EXPECT_EQ(-1, resources().unloadSprite("s500"));
  EXPECT_EQ("ResourceManager::unloadSprite(): Sprite 's500' not found", lastLogLine());
}

TEST_F(ResourceTest, LoadsEachSoundFileUnderTwoLabelsAsTwoSounds) {
  dir.write("sounds/meow_1.ogg", OGG);
  ASSERT_EQ(0, resources().loadSound("sounds/meow_1.ogg", "one_meow_1"));
  ASSERT_EQ(0, resources().loadSound("sounds/meow_1.ogg", "two_meow_1"));
  df::Sound* one = resources().getSound("one_meow_1");
  df::Sound* two = resources().getSound("two_meow_1");
  ASSERT_NE(nullptr, one);
  ASSERT_NE(nullptr, two);
  EXPECT_NE(one, two);
  EXPECT_EQ("one_meow_1", one->getLabel());
  EXPECT_EQ("two_meow_1", two->getLabel());
  EXPECT_TRUE(logLines().empty());
}

TEST_F(ResourceTest, RefusesSoundsAndMusicWithTheReason) {
  // Begins like a WAV file but holds no Ogg Vorbis data, so it can be opened but not decoded.
  dir.write("sounds/noise.wav", "RIFF....WAVE");
  dir.write("sounds/meow_1.ogg", OGG);
  struct Case {
    // A plain function pointer lets one table hold both loaders. The lambdas below convert to it
    // only while they capture nothing, which works because resources() is static.
    int (*load)(const std::string&, const std::string&);
    const char* file;
    const char* label;
    std::string log;
  };
  auto sound = [](const std::string& f, const std::string& l) { return resources().loadSound(f, l); };
  auto music = [](const std::string& f, const std::string& l) { return resources().loadMusic(f, l); };
  // These two labels must be taken before the table runs, since its duplicate rows count on them.
  ASSERT_EQ(0, sound("sounds/meow_1.ogg", "one_meow_1"));
  ASSERT_EQ(0, music("sounds/meow_1.ogg", "title music"));
  const std::vector<Case> cases = {
      {sound, "sounds/none.ogg", "none",
       "ResourceManager::loadSound(): cannot load 'sounds/none.ogg': cannot open 'sounds/none.ogg'"},
      {sound, "sounds/noise.wav", "noise",
       "ResourceManager::loadSound(): cannot load 'sounds/noise.wav': 'sounds/noise.wav' is not an audio file that can be decoded (Ogg Vorbis)"},
      {sound, "sounds/meow_1.ogg", "one_meow_1",
       "ResourceManager::loadSound(): cannot load 'sounds/meow_1.ogg': label 'one_meow_1' is already in use"},
      {music, "sounds/none.ogg", "none",
       "ResourceManager::loadMusic(): cannot load 'sounds/none.ogg': cannot open 'sounds/none.ogg'"},
      {music, "sounds/meow_1.ogg", "title music",
       "ResourceManager::loadMusic(): cannot load 'sounds/meow_1.ogg': label 'title music' is already in use"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(-1, c.load(c.file, c.label)) << c.log;
    // Position 0 means the log line starts with the expected text and may go on after it; an empty
    // log gives npos and fails.
    EXPECT_EQ(0u, lastLogLine().find(c.log)) << lastLogLine();
  }
  EXPECT_EQ(nullptr, resources().getSound("noise"));
}

// A music file cut short (inside its last page, or just before it) still loads, since it plays up
// to the cut, but says so in one log line; the whole file loads without a word.
TEST_F(ResourceTest, MusicCutShortLoadsWithALogLine) {
  const std::string whole = testsupport::readFile(std::string(POUNCE_SOURCE_DIR) + "/sounds/title_music.ogg");
  // An Ogg page starts with the bytes 'OggS', so the last match is taken as the start of the last
  // page.
  const size_t last_page = whole.rfind("OggS");
  ASSERT_NE(last_page, std::string::npos);
  ASSERT_GT(last_page, 4096u);
  // size is the number of bytes kept. One byte short and last_page + 10 both end inside the last
  // page; last_page itself ends on a page boundary, where the missing end-of-stream mark gives the
  // cut away. Half the file may fall either way, so only the words common to both messages are
  // expected.
  const struct {
    size_t size;
    const char* said;
  } cases[] = {
      {whole.size(), nullptr},
      {whole.size() - 1, "it ends inside an Ogg page: the file seems cut short"},
      {last_page + 10, "it ends inside an Ogg page: the file seems cut short"},
      {last_page, "its last Ogg page does not end the stream: the file seems cut short"},
      {whole.size() / 2, "the file seems cut short"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string name = "music" + std::to_string(n) + ".ogg";
    // The counter moves on after both names have used it, giving pairs such as music0.ogg and m0.
    // A repeated label would be refused.
    const std::string label = "m" + std::to_string(n++);
    dir.write(name, whole.substr(0, c.size));
    const size_t lines_before = logLines().size();
    // A cut file still returns 0 and can be looked up; the warning is not a refusal, which would
    // read 'cannot load' and return -1.
    EXPECT_EQ(0, resources().loadMusic(name, label));
    EXPECT_NE(nullptr, resources().getMusic(label));
    if (c.said == nullptr) {
      EXPECT_EQ(logLines().size(), lines_before);
    } else {
      EXPECT_NE(lastLogLine().find("ResourceManager::loadMusic(): Warning! '" + name + "': "), std::string::npos)
          << lastLogLine();
      EXPECT_NE(lastLogLine().find(c.said), std::string::npos) << lastLogLine();
      EXPECT_NE(lastLogLine().find("it plays up to where it ends"), std::string::npos) << lastLogLine();
    }
  }
}

TEST_F(ResourceTest, WithoutAnAudioOutputSoundAndMusicLoadsFail) {
  resources().shutDown();
  // Started without an argument, the store has no output. The file itself is good, so that is the
  // only reason left for the refusals.
  ASSERT_EQ(0, resources().startUp());
  dir.write("sounds/meow_1.ogg", OGG);
  EXPECT_EQ(-1, resources().loadSound("sounds/meow_1.ogg", "one_meow_1"));
  EXPECT_EQ("ResourceManager::loadSound(): cannot load 'sounds/meow_1.ogg': no audio output", lastLogLine());
  EXPECT_EQ(-1, resources().loadMusic("sounds/meow_1.ogg", "bgm music"));
  EXPECT_EQ("ResourceManager::loadMusic(): cannot load 'sounds/meow_1.ogg': no audio output", lastLogLine());
}

TEST_F(ResourceTest, HoldsAtMostMaxSoundsAndMaxMusic) {
  dir.write("a.ogg", OGG);
  for (int i = 0; i < df::MAX_SOUNDS; ++i) ASSERT_EQ(0, resources().loadSound("a.ogg", "s" + std::to_string(i)));
  EXPECT_EQ(-1, resources().loadSound("a.ogg", "extra"));
  EXPECT_EQ("ResourceManager::loadSound(): cannot load 'a.ogg': 128 sounds are loaded, the most there can be",
            lastLogLine());
  // The music still fits while the sounds are full, so the two kinds are counted separately.
  for (int i = 0; i < df::MAX_MUSICS; ++i) ASSERT_EQ(0, resources().loadMusic("a.ogg", "m" + std::to_string(i)));
  EXPECT_EQ(-1, resources().loadMusic("a.ogg", "extra"));
  EXPECT_EQ("ResourceManager::loadMusic(): cannot load 'a.ogg': 128 music are loaded, the most there can be",
            lastLogLine());
}

TEST_F(ResourceTest, MissingSoundOrMusicLookupsWriteALogLine) {
  EXPECT_EQ(nullptr, resources().getSound("one_meow_99"));
  EXPECT_EQ("ResourceManager::getSound(): Sound 'one_meow_99' not found", lastLogLine());
  EXPECT_EQ(nullptr, resources().getMusic("x"));
  EXPECT_EQ("ResourceManager::getMusic(): Music 'x' not found", lastLogLine());
  dir.write("t.ogg", OGG);
  ASSERT_EQ(0, resources().loadMusic("t.ogg", "title music"));
  EXPECT_EQ(nullptr, resources().getMusic("Title music"));
  EXPECT_EQ("ResourceManager::getMusic(): Music 'Title music' not found", lastLogLine());
}

TEST_F(ResourceTest, UnloadingTellsTheAudioOutput) {
  dir.write("a.ogg", OGG);
  ASSERT_EQ(0, resources().loadSound("a.ogg", "one_jump_1"));
  ASSERT_EQ(0, resources().loadMusic("a.ogg", "bgm music"));
  // Both must be playing before the unload, or the silence checked after it would prove nothing.
  resources().getSound("one_jump_1")->play(true);
  resources().getMusic("bgm music")->play();
  ASSERT_TRUE(audio.isSounding("one_jump_1"));
  ASSERT_EQ(df::MUSIC_PLAYING, audio.musicStatus("bgm music"));

  EXPECT_EQ(0, resources().unloadSound("one_jump_1"));
  EXPECT_EQ(0, resources().unloadMusic("bgm music"));
  EXPECT_FALSE(audio.isSounding("one_jump_1"));
  audio.playSound("one_jump_1", false);  // an unloaded label no longer sounds
  EXPECT_FALSE(audio.isSounding("one_jump_1"));
  EXPECT_EQ(df::MUSIC_STOPPED, audio.musicStatus("bgm music"));
  EXPECT_EQ(nullptr, resources().getSound("one_jump_1"));
  EXPECT_EQ(-1, resources().unloadSound("one_jump_1"));
  EXPECT_EQ("ResourceManager::unloadSound(): Sound 'one_jump_1' not found", lastLogLine());
  EXPECT_EQ(-1, resources().unloadMusic("bgm music"));
  EXPECT_EQ("ResourceManager::unloadMusic(): Music 'bgm music' not found", lastLogLine());
  // The label is free again.
  EXPECT_EQ(0, resources().loadSound("a.ogg", "one_jump_1"));
}

TEST_F(ResourceTest, ShutDownStopsAndFreesEverything) {
  dir.write("a.ogg", OGG);
  dir.write("s-spr.txt", TWO_FRAMES);
  ASSERT_EQ(0, resources().loadSprite("s-spr.txt", "s"));
  ASSERT_EQ(0, resources().loadSound("a.ogg", "one_dash_1"));
  ASSERT_EQ(0, resources().loadMusic("a.ogg", "title music"));
  resources().getSound("one_dash_1")->play(true);
  resources().getMusic("title music")->play();

  // The null output belongs to the fixture and outlives this call, so it can still be asked what
  // is playing after the store has let go of it.
  resources().shutDown();
  EXPECT_FALSE(resources().isStarted());
  EXPECT_EQ(nullptr, resources().getAudio());
  EXPECT_FALSE(audio.isSounding("one_dash_1"));
  EXPECT_EQ(df::MUSIC_STOPPED, audio.musicStatus("title music"));

  // A second start on the same output comes up empty, with the old labels free again.
  ASSERT_EQ(0, resources().startUp(&audio));
  EXPECT_EQ(nullptr, resources().getSprite("s"));
  EXPECT_EQ(nullptr, resources().getSound("one_dash_1"));
  EXPECT_EQ(nullptr, resources().getMusic("title music"));
  EXPECT_EQ(0, resources().loadSprite("s-spr.txt", "s"));
}

}  // namespace
