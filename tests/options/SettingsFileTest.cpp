// Writing settings back: comments, blank lines, order and every other line stay as they were;
// only the lines of changed settings change (the first of a repeated key, the one in force);
// new ones go at the end; a read-only file, or one on a read-only disk, is refused and left whole.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "options/SettingsFile.h"

namespace {

TEST(SettingsFileTest, OnlyTheChangedLinesChange) {
  const std::string before =
      "# my settings\n"
      "\n"
      "frame_time = 33\n"
      "  sound_volume=80   \n"
      "keys_one = Z S Q E F LEFTSHIFT Q D  \n"
      "# player two as it was:\n"
      "# keys_two = I K U O H SEMICOLON J L\n"
      "sound_volume = 10\n"
      "window_title = Pounce = fun";
  const std::string after = updatedSettingsText(
      before, {{"sound_volume", "60"}, {"keys_two", "UPARROW DOWNARROW COMMA PERIOD RIGHTSHIFT SLASH LEFTARROW RIGHTARROW"},
               {"music_volume", "40"}});
  EXPECT_EQ(after,
            "# my settings\n"
            "\n"
            "frame_time = 33\n"
            "  sound_volume=60\n"
            "keys_one = Z S Q E F LEFTSHIFT Q D  \n"
            "# player two as it was:\n"
            "# keys_two = I K U O H SEMICOLON J L\n"
            "sound_volume = 10\n"
            "window_title = Pounce = fun\n"
            "keys_two = UPARROW DOWNARROW COMMA PERIOD RIGHTSHIFT SLASH LEFTARROW RIGHTARROW\n"
            "music_volume = 40\n");
  EXPECT_EQ(updatedSettingsText("a = 1\r\nb = 2\r\n", {{"b", "3"}, {"c", "4"}}), "a = 1\r\nb = 3\r\nc = 4\r\n");
  EXPECT_EQ(updatedSettingsText("", {{"cpu_level", "hard"}}), "cpu_level = hard\n");
  // The rooms' server: its line's value changes, a cleared one leaves the key with no value (no
  // server, as the file reads it), and a file without one gets it at its end.
  EXPECT_EQ(updatedSettingsText("# rooms\nserver = old.example:7780\nsound_volume = 50\n", {{"server", "play.example.org"}}),
            "# rooms\nserver = play.example.org\nsound_volume = 50\n");
  EXPECT_EQ(updatedSettingsText("server=old.example\n", {{"server", ""}}), "server=\n");
  EXPECT_EQ(updatedSettingsText("sound_volume = 50", {{"server", "10.0.0.2:7000"}}),
            "sound_volume = 50\nserver = 10.0.0.2:7000\n");
}

TEST(SettingsFileTest, TheFileIsReplacedWholeOrLeftAlone) {
  testsupport::TempDir dir;
  dir.write("df-config.txt", "# mine\nmusic_volume = 100\n");
  std::string error;
  ASSERT_TRUE(updateSettingsFile("df-config.txt", {{"music_volume", "30"}}, error)) << error;
  EXPECT_EQ(testsupport::readFile("df-config.txt"), "# mine\nmusic_volume = 30\n");
  EXPECT_FALSE(std::filesystem::exists("df-config.txt.new"));
  // A settings folder that does not exist yet is made.
  ASSERT_TRUE(updateSettingsFile("home/.config/pounce/df-config.txt", {{"cpu_player", "2"}}, error)) << error;
  EXPECT_EQ(testsupport::readFile("home/.config/pounce/df-config.txt"), "cpu_player = 2\n");

  // Read-only: by its mode, and on a read-only disk.
  ASSERT_EQ(chmod("df-config.txt", 0444), 0);
  EXPECT_FALSE(updateSettingsFile("df-config.txt", {{"music_volume", "20"}}, error));
  EXPECT_EQ(error, "'df-config.txt' is read-only");
  EXPECT_EQ(testsupport::readFile("df-config.txt"), "# mine\nmusic_volume = 30\n");
  std::filesystem::create_directory("ro");
  if (mount("tmpfs", "ro", "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  dir.write("ro/df-config.txt", "# on a disk that becomes read-only\n");
  ASSERT_EQ(mount("tmpfs", "ro", "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  EXPECT_FALSE(updateSettingsFile("ro/df-config.txt", {{"music_volume", "20"}}, error));
  EXPECT_EQ(error, "'ro/df-config.txt' is read-only");
  EXPECT_EQ(testsupport::readFile("ro/df-config.txt"), "# on a disk that becomes read-only\n");
  umount2("ro", MNT_DETACH);
  // A folder is no settings file.
  std::filesystem::create_directory("folder");
  EXPECT_FALSE(updateSettingsFile("folder", {{"music_volume", "20"}}, error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

}  // namespace
