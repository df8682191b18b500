// The options screen in a terminal: O on the title opens it, the arrows and Enter drive it, Esc
// leaves it and writes the settings file the game read, its comments kept; the rooms' server is
// typed with the terminal's own ':'.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>
#include <string>

#include "PtyTerminal.h"
#include "TempDir.h"

namespace {

using testsupport::PtyTerminal;

const int WAIT_MS = 20000;

std::string tap(int code) {
  return "\x1b[" + std::to_string(code) + "u" + "\x1b[" + std::to_string(code) + ";1:3u";
}
// The arrows in the kitty protocol's legacy form: CSI 1 ; 1 A, with a release.
std::string arrow(char letter) {
  return std::string("\x1b[1;1") + letter + "\x1b[1;1:3" + letter;
}

TEST(OptionsInTerminal, TheScreenIsDrivenByKeysAndSavesTheFile) {
#ifndef POUNCE_GAME_BINARY
  GTEST_SKIP() << "the game is not part of this build";
#else
  testsupport::TempDir dir;
  dir.copyFromSource("tests/fixtures/game/sprites", "sprites");
  dir.copyFromSource("tests/fixtures/game/sounds", "sounds");
  dir.write("df-config.txt", "# played in a terminal\nfrontend = terminal\n# quieter\nmusic_volume = 50\n");
  PtyTerminal terminal{PtyTerminal::Options{}};
  std::string error;
  ASSERT_TRUE(terminal.start(POUNCE_GAME_BINARY, {}, dir.path(), error)) << error;
  ASSERT_TRUE(terminal.waitForText("O  options", WAIT_MS)) << terminal.screen().text();
  terminal.send(tap('o'));
  ASSERT_TRUE(terminal.waitForText("Up/Down move  Left/Right change  Enter set key/server  Esc save and leave", WAIT_MS))
      << terminal.screen().text();
  for (int i = 0; i < 9; ++i) terminal.send(arrow('B'));  // down to the music volume
  terminal.send(arrow('C'));                               // 60
  ASSERT_TRUE(terminal.waitForText("< 60 >", WAIT_MS)) << terminal.screen().text();
  for (int i = 0; i < 9; ++i) terminal.send(arrow('A'));  // back up to the jump row
  terminal.send(tap(13));                                  // Enter
  ASSERT_TRUE(terminal.waitForText("press the new key for player one's jump (Esc keeps W)", WAIT_MS))
      << terminal.screen().text();
  terminal.send(tap('z'));
  ASSERT_TRUE(terminal.waitForText("player one's jump: W is now Z", WAIT_MS)) << terminal.screen().text();
  terminal.send(arrow('A'));  // up from the first row to the last, the server's
  terminal.send(tap(13));
  for (const char c : std::string("p.x:9")) terminal.send(tap(c));
  ASSERT_TRUE(terminal.waitForText("[p.x:9_]", WAIT_MS)) << terminal.screen().text();
  terminal.send(tap(13));
  ASSERT_TRUE(terminal.waitForText("the rooms' server: none is now p.x:9", WAIT_MS)) << terminal.screen().text();
  terminal.send(tap(27));  // Esc: save and back to the title
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.screen().text().find("OPTIONS") == std::string::npos; },
                               WAIT_MS))
      << terminal.screen().text();
  EXPECT_TRUE(terminal.waitFor(
      [&] {
        return testsupport::readFile(dir.path() + "/df-config.txt") ==
               "# played in a terminal\nfrontend = terminal\n# quieter\nmusic_volume = 60\n"
               "keys_one = Z S Q E F LEFTSHIFT A D\nserver = p.x:9\n";
      },
      WAIT_MS))
      << testsupport::readFile(dir.path() + "/df-config.txt");
  terminal.send("\x1b[13~\x1b[13;1:3~");  // F3 quits
  int status = -1;
  ASSERT_TRUE(terminal.waitForExit(WAIT_MS, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

}  // namespace
