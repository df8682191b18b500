// How late the computer sees: a move of the other cat a reaction time late, but a charge, which
// makes itself heard, sooner, and its own cat at once. A stunned computer in front of a cat that
// turns toward it runs; its stun over, it stops running away that very frame.
#include <gtest/gtest.h>

#include <vector>

#include "character/CharacterState.h"
#include "character/PlayerKeys.h"
#include "character/PowerState.h"
#include "cpu/ComputerPlayer.h"
#include "match/CpuLevel.h"
#include "cpu/FieldView.h"

namespace {

const int TURNS_AT = 40;  // the frame at which the other cat turns toward the computer

// Player two's computer stunned on the floor, the other cat 32 cells off, shuffling a little
// (so it is not read at once as a cat that keeps still) and facing away until TURNS_AT, then
// facing it, charging or not. Returns the first frame its computer holds a direction key.
int firstRunAfterTurn(CpuLevel level, bool charges) {
  ComputerPlayer player(2, level, 5);
  PlayerKeys two;
  keysInForce(2, two);
  for (int frame = 0; frame < TURNS_AT + 60; ++frame) {
    FieldView field;
    CatView& other = field.cats[1];
    other.present = true;
    other.x = frame % 2 == 0 ? 12.0f : 12.6f;
    other.y = 15;
    other.state = STANDING;
    other.airborne = false;
    other.can_jump = true;
    other.facing = frame >= TURNS_AT ? 1 : -1;
    other.power = frame >= TURNS_AT && charges ? CHARGING : READY;
    CatView& me = field.cats[2];
    me.present = true;
    me.x = frame % 2 == 0 ? 44.0f : 44.1f;  // a cat held still for long tries another way out
    me.y = 15;
    me.state = STANDING;
    me.airborne = false;
    me.power = DISABLED;
    std::vector<KeyPress> keys;
    player.play(field, keys);
    for (const KeyPress& key : keys) {
      if ((key.key == two.left || key.key == two.right) && key.action == df::KEY_PRESSED) {
        EXPECT_GE(frame, TURNS_AT) << cpuLevelName(level) << ": ran before the other cat turned";
        return frame;
      }
    }
  }
  return -1;
}

TEST(Hearing, AChargeIsNoticedSoonerThanATurn) {
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL}) {
    const LevelTuning& tuning = tuningOf(level);
    const int on_sight = firstRunAfterTurn(level, false);
    const int on_sound = firstRunAfterTurn(level, true);
    ASSERT_GT(on_sight, 0) << cpuLevelName(level);
    ASSERT_GT(on_sound, 0) << cpuLevelName(level);
    // It cannot act on what it has not yet seen or heard, and it thinks afresh every few frames.
    EXPECT_GE(on_sight - TURNS_AT, tuning.reaction_frames) << cpuLevelName(level);
    EXPECT_GE(on_sound - TURNS_AT, tuning.hearing_frames) << cpuLevelName(level);
    EXPECT_LE(on_sound - TURNS_AT, tuning.hearing_frames + tuning.think_every) << cpuLevelName(level);
    EXPECT_LT(on_sound, on_sight) << cpuLevelName(level);
  }
}

// Frames after its stun ends that player two's computer still holds the key it fled by, and
// whether it held it as the stun ended (it stands about now and then, stunned or not).
int framesStillFleeing(CpuLevel level, int stun_frames, bool* fleeing_at_end) {
  ComputerPlayer player(2, level, 3);
  PlayerKeys two;
  keysInForce(2, two);
  bool right = false;
  int after = 0;
  for (int frame = 0; frame < stun_frames + 12; ++frame) {
    FieldView field;
    CatView& other = field.cats[1];
    other.present = true;
    other.x = frame % 2 == 0 ? 20.0f : 20.6f;
    other.y = 15;
    other.state = STANDING;
    other.airborne = false;
    other.can_jump = true;
    other.facing = -1;  // away: no shot of its comes this way
    CatView& me = field.cats[2];
    me.present = true;
    me.x = frame % 2 == 0 ? 40.0f : 40.1f;
    me.y = 15;
    me.state = STANDING;
    me.airborne = false;
    me.can_jump = true;
    me.power = frame < stun_frames ? DISABLED : READY;
    std::vector<KeyPress> keys;
    player.play(field, keys);
    for (const KeyPress& key : keys) {
      if (key.key == two.right) right = key.action == df::KEY_PRESSED;
    }
    if (frame == stun_frames - 1) *fleeing_at_end = right;
    if (frame >= stun_frames && right) ++after;
  }
  return after;
}

TEST(Hearing, ItsOwnStunEndingItStopsRunningAwayAtOnce) {
  // The stun ends at each point of its every-few-frames thinking.
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL}) {
    int fled_to_the_end = 0;
    for (int stun_frames = 30; stun_frames < 30 + tuningOf(level).think_every; ++stun_frames) {
      bool at_end = false;
      const int fleeing = framesStillFleeing(level, stun_frames, &at_end);
      EXPECT_EQ(fleeing, 0) << cpuLevelName(level) << ", stun of " << stun_frames;
      if (at_end) ++fled_to_the_end;
    }
    EXPECT_GT(fled_to_the_end, 0) << cpuLevelName(level) << ": stunned, it runs away";
  }
}

}  // namespace
