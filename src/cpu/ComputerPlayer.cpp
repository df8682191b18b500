// How the computer opponent plays: it stays out from under a cat above it and out of a laser's
// line, clings to a wall and jumps off it when cornered, charges a laser when the other cat is in
// line, and otherwise runs in, jumps and dives onto the other cat from above.
#include "cpu/ComputerPlayer.h"

#include <algorithm>
#include <cmath>

#include "character/CharacterState.h"
#include "character/PowerState.h"

namespace {

// What a player learns of the cats' moves by playing: the sizes and reaches that matter.
const float STOMP_HEIGHT = 6.0f;   // a dive scores only from at least this much higher
const float HOP_RANGE = 16.0f;     // near enough to jump straight up and dive from there
const int HOP_CHANCE = 35;         // percent of frames in hop range on which it hops
const float LASER_REACH = 45.0f;   // a laser hits a cat whose centre is this close in front
const float LASER_OVER = 6.5f;     // a cat this much higher than the shooter is above its laser
const float LASER_UNDER = 3.5f;    // ... and this much lower, below it
const int JUMP_CLEARS_AFTER = 7;   // steps a jump needs to rise over a laser fired level with it
const float DASH_LENGTH = 15.0f;   // a dash on the ground
const float CLOSE = 13.0f;         // a cat above nearer than this sideways is a danger
const int CHARGE_STEPS = 21;       // a charge fires in the 21st step from its key
const int STUN_STEPS = 81;         // a stun lasts this long from its last hit
const float NEAR_GAP = 4.0f;       // boxes this close count as tangled together
const int NEAR_LIMIT = 75;         // frames tangled without a knock-out before it gets away
const float CRAWL_STEP = 0.2f;     // a step while charging
const int HELD_LIMIT = 225;        // frames tangled with it, over the back-offs, before it crawls out
const int REST_LIMIT = 4;          // frames with the other cat on its head before it gets away
const int BACK_OFF = 24;           // frames it spends getting away
const int BOUNCES_READ = 3;        // jumps from one column in a row before it reads the rhythm
const float BOB_TOP = 5.0f;        // a cat bouncing in place this far up comes down by the top of a hop
const float JUMP_RISE = 10.0f;     // a jump from the floor rises this far
const float WALL_JUMP_RISE = 8.0f;  // ... and a wall jump this far
const float RESPAWN_CLEARANCE = 30.0f;  // sideways from the other's respawn point it waits
const int WILD_LASER_CHANCE = 100;  // percent: times it charges at a cat that fires at random

int sideOf(float dx) { return dx >= 0 ? 1 : -1; }

// Cat `me` moved to (x, y) touches the other cat: the engine refuses any move that ends so, whole.
bool touches(const CatView& me, float x, float y, const CatView& other) {
  return std::fabs(x - other.x) <= (me.width + other.width) / 2 + 0.05f &&
         std::fabs(y - other.y) <= (me.height + other.height) / 2 + 0.05f;
}

void hold(KeyIntent& in, int side) {
  in.left = side < 0;
  in.right = side > 0;
}

void dash(KeyIntent& in, int side) {
  in.dash_left = side < 0;
  in.dash_right = side > 0;
}

// The other cat faces `me` and `me` is level enough with it for its laser.
bool inLaserLine(const CatView& shooter, float mx, float my) {
  const float ahead = (mx - shooter.x) * (shooter.facing == 1 ? 1.0f : -1.0f);
  return ahead > 0 && ahead < LASER_REACH && my > shooter.y - LASER_OVER && my < shooter.y + LASER_UNDER;
}

}  // namespace

ComputerPlayer::ComputerPlayer(int player, CpuLevel level, unsigned int seed)
    : m_player(player),
      m_level(level),
      m_reader(),
      m_lapse(level, seed),
      m_tuning(tuningOf(level)),
      m_random(seed),
      m_hands(player),
      m_moves(),
      m_history(),
      m_seen_frames(0),
      m_think_in(0),
      m_kept(),
      m_error_x(0),
      m_error_y(0),
      m_last_state(FALLING),
      m_above_episode(false),
      m_above_dodge(false),
      m_laser_episode(false),
      m_laser_dodge(false),
      m_wall_plan(0),
      m_wall_wait(0),
      m_last_x(0),
      m_last_y(0),
      m_still_frames(0),
      m_unstick(0),
      m_unstick_side(1),
      m_flee_side(0),
      m_near_frames(0),
      m_rest_frames(0),
      m_held_frames(0),
      m_squeeze(0),
      m_squeeze_from(0),
      m_back_off(0),
      m_back_side(1),
      m_last_dir(0),
      m_turns(0),
      m_was_stunned(false),
      m_wild_next(0),
      m_bounces(0),
      m_bounce_x(0) {
  for (int i = 0; i < HISTORY; ++i) m_charge_age[i] = m_stun_age[i] = 0;
  for (int i = 0; i < WILD_SHOTS_KEPT; ++i) m_wild_shots[i] = -1;
}

int ComputerPlayer::player() const { return m_player; }

CpuLevel ComputerPlayer::level() const { return m_level; }

const MoveCounts& ComputerPlayer::moves() const { return m_moves; }

bool ComputerPlayer::playingDown() const { return m_lapse.loose(); }

// The other cat fires at nothing, again and again: the last WILD_SHOTS_KEPT shots it heard,
// each fired facing away from its own cat, within WILD_SHOTS_FRAMES. A player shoots at
// something; a cat that sprays shots about is beaten by being shot first and by never standing
// about in front of it.
bool ComputerPlayer::firesWildly() const {
  const long heard_by = m_seen_frames - m_tuning.hearing_frames;
  const long oldest = m_wild_shots[m_wild_next];
  const long newest = m_wild_shots[(m_wild_next + WILD_SHOTS_KEPT - 1) % WILD_SHOTS_KEPT];
  return oldest >= 0 && newest <= heard_by && heard_by - oldest < WILD_SHOTS_FRAMES;
}

bool ComputerPlayer::chance(int percent) { return m_random.next() % 100 < percent; }

// A cat that has kept to one column for as long as it remembers (standing, bobbing up and down,
// clinging to a wall) does the same thing over and over: that it reads at once, as a player
// reads a rhythm, rather than a reaction time late.
bool ComputerPlayer::settled() const {
  if (m_seen_frames < HISTORY) return false;
  const CatView& last = m_history[(m_seen_frames - 1) % HISTORY];
  for (int i = 0; i < HISTORY; ++i) {
    const CatView& then = m_history[i];
    if (!then.present || std::fabs(then.x - last.x) > 0.5f) return false;
  }
  return true;
}

// A cat that keeps jumping straight up in one column, BOUNCES_READ times and more, comes down
// where it went up every time: that it reads as it reads a rhythm. A player jumping in place
// once or twice, as a way to wait, is not that.
bool ComputerPlayer::bouncesInPlace() const {
  // Read only by a level that reckons where a cat will be: the others meet it as any cat.
  return m_tuning.predicts && m_bounces >= BOUNCES_READ;
}

// Counts the other cat's jumps from one column; a step or a dash out of it, or a push against
// whatever holds it there, starts again.
void ComputerPlayer::countBounces(const CatView& seen, const CatView& before) {
  if (!seen.present || std::fabs(seen.x - m_bounce_x) > 0.5f || std::fabs(seen.vx) > 0.1f) {
    m_bounces = 0;
    m_bounce_x = seen.x;
  }
  const bool takes_off = seen.airborne && seen.vy < 0 && !(before.present && before.airborne && before.vy < 0);
  if (seen.present && takes_off) ++m_bounces;
}

long ComputerPlayer::seenIndex() const {
  if (settled()) return (m_seen_frames - 1) % HISTORY;
  long back = m_tuning.reaction_frames;
  if (back > m_seen_frames - 1) back = m_seen_frames - 1;
  // A charge and a shot make themselves heard: a player looks up at the sound sooner than it
  // notices a move, so then it sees the other cat as it was when the sound had reached it.
  long heard = m_tuning.hearing_frames;
  if (heard > m_seen_frames - 1) heard = m_seen_frames - 1;
  if (heard < back) {
    const CatView& then = m_history[(m_seen_frames - 1 - heard) % HISTORY];
    if (then.present && (then.power == CHARGING || then.state == FIRING)) back = heard;
  }
  return (m_seen_frames - 1 - back) % HISTORY;
}

// The other cat as it looked a reaction time ago (or as early as it has been seen).
const CatView& ComputerPlayer::seenOther() const { return m_history[seenIndex()]; }

int ComputerPlayer::chargeAge() const { return m_charge_age[seenIndex()]; }

int ComputerPlayer::stunAge() const { return m_stun_age[seenIndex()]; }

// How far off sideways a cat in the air is a danger: a level that leads its target counts in
// the air dash that a cat high enough can still make before it dives.
float ComputerPlayer::dangerReach(const CatView& other) const {
  if (!m_tuning.predicts || other.state == STOMPING) return CLOSE;
  return CLOSE + DASH_LENGTH * m_tuning.dash_reckoning;
}

bool ComputerPlayer::atWall(const FieldView& field, const CatView& other) const {
  return other.state == ON_WALL || roomOn(field, other, -1) < 1 || roomOn(field, other, 1) < 1;
}

bool ComputerPlayer::isTurret(const CatView& other) const {
  if (!other.present || other.power == DISABLED) return false;
  return other.state == ON_WALL || other.power == CHARGING || other.state == FIRING;
}

// Tangled with the other cat (one on the other's head, or the two pressing into each other) for
// long without a knock-out, or with the other cat resting on its head: it gets away, by a dash
// toward the open side, and keeps away a moment before it tries again.
bool ComputerPlayer::breakAway(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other) {
  if (!other.present) {
    m_near_frames = m_rest_frames = 0;
    return false;
  }
  const float gap_x = std::fabs(me.x - other.x) - (me.width + other.width) / 2;
  const float gap_y = std::fabs(me.y - other.y) - (me.height + other.height) / 2;
  m_near_frames = gap_x <= NEAR_GAP && gap_y <= NEAR_GAP ? m_near_frames + 1 : 0;
  // Even a corner of it on a corner of this one holds it up.
  const bool on_my_head = other.y < me.y && gap_x < 0 && gap_y < 0.3f && !me.airborne;
  m_rest_frames = on_my_head ? m_rest_frames + 1 : 0;
  if (m_back_off == 0 && (m_near_frames > NEAR_LIMIT || m_rest_frames > REST_LIMIT)) {
    int away = sideOf(me.x - other.x);
    if (roomOn(field, me, away) < DASH_LENGTH) away = -away;
    m_back_side = away;
    m_back_off = BACK_OFF;
    m_near_frames = m_rest_frames = 0;
  }
  if (m_back_off == 0) return false;
  --m_back_off;
  if (me.state == ON_WALL) {
    dash(in, me.wall_side == 1 ? -1 : 1);
    return true;
  }
  hold(in, m_back_side);
  if (m_back_off == BACK_OFF - 1 && me.power != DISABLED) dash(in, m_back_side);
  return true;
}

// Pressed against a wall by the other cat for long, the two boxes touching: no move gets it
// out, straight up included, while they touch. A charge slows its run to a crawl,
// and one crawling step toward the wall parts the boxes (the other cat's step is a whole one,
// refused); then a jump straight up rises clear, and from the air it plays as ever.
bool ComputerPlayer::squeezeOut(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other) {
  if (m_squeeze == 0) {
    if (m_held_frames <= HELD_LIMIT || !other.present || me.airborne || me.state != STANDING) return false;
    if (me.power != READY || !me.can_jump || other.airborne) return false;
    const int wall = sideOf(me.x - other.x);
    const float gap_x = std::fabs(me.x - other.x) - (me.width + other.width) / 2;
    const float room = roomOn(field, me, wall);
    if (gap_x > 0.05f || room <= CRAWL_STEP + 0.05f || room >= 1.6f) return false;
    if (std::fabs(me.y - other.y) > 1) return false;
    m_squeeze = 2;
    m_squeeze_from = me.x;
    in.charge = true;
    hold(in, wall);
    return true;
  }
  --m_squeeze;
  if (m_squeeze == 0 || !other.present) {
    m_squeeze = 0;
    return false;
  }
  // The crawl happened: up, with no direction held (a jump keeps the way the cat was going).
  if (std::fabs(me.x - m_squeeze_from) > 0.1f && me.can_jump && !me.airborne) {
    in.jump = true;
    // A dash now would cut the jump short, back beside the other cat: no getting away this time.
    m_near_frames = 0;
    m_back_off = 0;
  }
  m_squeeze = 0;
  return true;
}

// The other cat stands against `me`, level with it, on the side away from the wall `me` is at.
bool ComputerPlayer::boxedIn(const FieldView& field, const CatView& me, const CatView& other) const {
  if (!other.present || other.airborne || other.power == DISABLED) return false;
  const int toward = sideOf(other.x - me.x);
  const float gap_x = std::fabs(me.x - other.x) - (me.width + other.width) / 2;
  const float gap_y = std::fabs(me.y - other.y) - (me.height + other.height) / 2;
  return gap_x < 0.5f && gap_y < -2.0f && roomOn(field, me, -toward) < 1;
}

// Free cells between `me` and the wall on `side` (-1 left, 1 right).
float ComputerPlayer::roomOn(const FieldView& field, const CatView& me, int side) const {
  const float half = me.width / 2;
  return side < 0 ? me.x - half - field.left_wall : field.right_wall - (me.x + half);
}

// A laser of the other cat lies on `side` within a short run, at the height of `me`.
bool ComputerPlayer::laserAhead(const FieldView& field, const CatView& me, int side) const {
  for (int i = 0; i < field.laser_count; ++i) {
    const LaserView& laser = field.lasers[i];
    if (laser.owner_player == m_player) continue;
    if (me.y + me.height / 2 < laser.top || me.y - me.height / 2 > laser.bottom) continue;
    const float near_edge = side > 0 ? laser.left - (me.x + me.width / 2) : (me.x - me.width / 2) - laser.right;
    if (near_edge >= -1.0f && near_edge < 4.0f) return true;
  }
  return false;
}

// Letting go of a wall puts the cat two cells out without a look at what is there: on top of
// the other cat the two would be stuck in each other for good, so it keeps clinging then.
void ComputerPlayer::keepOffOther(KeyIntent& in, const CatView& other, const CatView& me) const {
  if (me.state != ON_WALL || !other.present) return;
  const int off = me.wall_side == 1 ? -1 : 1;
  if (!touches(me, me.x + 2.0f * static_cast<float>(off), me.y, other)) return;
  if (off < 0) {
    in.left = false;
  } else {
    in.right = false;
  }
}

// The same from the other side: a cat clinging to a wall may let go at any moment, two cells
// out; standing where that puts it would be the same standstill, so it steps back out of reach.
// A cat beside a wall in any state may be clinging a moment later. Coming down beside it is the
// same: a falling cat steers, and lands clear of where the other would drop.
void ComputerPlayer::keepClearOfDrop(KeyIntent& in, const FieldView& field, const CatView& other,
                                     const CatView& me) const {
  if (!other.present || me.state == ON_WALL) return;
  if (me.airborne && (me.state != FALLING || in.stomp)) return;
  // Clinging, or held still by its laser beside the wall, which gives it back its cling.
  const bool at_left = other.x - other.width / 2 - field.left_wall < 0.5f;
  const bool at_right = field.right_wall - (other.x + other.width / 2) < 0.5f;
  if (other.state != ON_WALL && !at_left && !at_right) return;
  const int off = other.state == ON_WALL ? (other.wall_side == 1 ? -1 : 1) : (at_left ? 1 : -1);
  const float drop_x = other.x + 2.0f * static_cast<float>(off);
  const float reach = (me.width + other.width) / 2 + 0.05f + 1.6f;  // one running step more
  const float fall = me.airborne ? 0.8f : 0.0f;  // a falling cat is a step lower by the next frame
  if (std::fabs(me.y + fall - other.y) > (me.height + other.height) / 2 + 0.05f) return;
  if (std::fabs(me.x - drop_x) >= reach) return;
  hold(in, off);
  in.dash_left = in.dash_right = false;
}

// One of its own lasers is still out.
bool ComputerPlayer::ownLaserOut(const FieldView& field) const {
  for (int i = 0; i < field.laser_count; ++i) {
    if (field.lasers[i].owner_player == m_player) return true;
  }
  return false;
}

void ComputerPlayer::play(const FieldView& field, std::vector<KeyPress>& out) {
  m_reader.watch(field.cat(m_player), field.cat(m_player == 1 ? 2 : 1));
  // A cat that fires at random answers nothing: its late moves are no slowness to play down to.
  m_tuning = m_lapse.step(firesWildly() ? -1.0f : m_reader.lateness());
  const int other = m_player == 1 ? 2 : 1;
  const long now = m_seen_frames % HISTORY;
  const long before = (m_seen_frames + HISTORY - 1) % HISTORY;
  const CatView& seen = field.cat(other);
  const bool had = m_seen_frames > 0 && m_history[before].present;
  m_charge_age[now] = seen.present && seen.power == CHARGING ? (had ? m_charge_age[before] : 0) + 1 : 0;
  m_stun_age[now] = seen.present && seen.power == DISABLED ? (had ? m_stun_age[before] : 0) + 1 : 0;
  // A shot makes itself heard, and the way the shooter faces shows: the frames of the last few
  // fired away from its own cat.
  const CatView& mine = field.cat(m_player);
  const bool facing_away = mine.present && (mine.x - seen.x) * (seen.facing == 1 ? 1.0f : -1.0f) < 0;
  if (seen.present && seen.state == FIRING && !(had && m_history[before].state == FIRING) && facing_away) {
    m_wild_shots[m_wild_next] = m_seen_frames;
    m_wild_next = (m_wild_next + 1) % WILD_SHOTS_KEPT;
  }
  countBounces(seen, had ? m_history[before] : CatView());
  m_history[now] = seen;
  ++m_seen_frames;

  const CatView& me = field.cat(m_player);
  if (!me.present) {
    m_last_state = FALLING;
    m_above_episode = m_laser_episode = false;
    m_wall_plan = 0;
    m_hands.releaseAll(out);
    return;
  }
  if (me.state == ON_WALL && m_last_state != ON_WALL) {
    ++m_moves.wall_cling;
    m_wall_wait = 0;
  }
  // Two cats pressing into each other, or one resting on the other, can stand still for good:
  // after a while of that it tries another way. Waiting for the other cat to come back is
  // standing still on purpose, and so is waiting out a stun, keys let go, beyond the reach of
  // a shot whichever way the other cat turns: a way out tried then would lead back into it.
  const bool still = std::fabs(me.x - m_last_x) < 0.01f && std::fabs(me.y - m_last_y) < 0.01f;
  m_last_x = me.x;
  m_last_y = me.y;
  const CatView& them = field.cat(other);
  const bool waiting_out_stun = me.power == DISABLED && m_last_dir == 0 && them.present &&
                                std::fabs(me.x - them.x) > LASER_REACH + 1;
  m_still_frames =
      still && me.state != FIRING && !waiting_out_stun && field.cat(other).present ? m_still_frames + 1 : 0;
  if (m_still_frames > 24 && m_unstick == 0) {
    m_unstick = 12;
    m_unstick_side = m_random.next() % 2 == 0 ? -1 : 1;
    m_still_frames = 0;
  }
  // Stunned in the middle of a charge, a cat crawls until a charge of its own completes: it
  // sees its cat crawl, and charges to run again.
  const bool crawling = !me.airborne && std::fabs(me.vx) > 0.1f && std::fabs(me.vx) < 0.3f;
  const bool tangled = them.present &&
                       std::fabs(me.x - them.x) - (me.width + them.width) / 2 <= NEAR_GAP &&
                       std::fabs(me.y - them.y) - (me.height + them.height) / 2 <= NEAR_GAP;
  m_held_frames = tangled ? m_held_frames + 1 : 0;
  KeyIntent intent;
  if (squeezeOut(intent, field, me, field.cat(other))) {
    // a crawl and a jump, frame by frame
  } else if (m_unstick > 0) {
    --m_unstick;
    hold(intent, m_unstick_side);
    if (me.state == ON_WALL) hold(intent, me.wall_side == 1 ? -1 : 1);
    // Jumping up the other cat's side hangs it there: the engine lets it rise while the two
    // touch side by side, but not come down again.
    const CatView& them = field.cat(other);
    const bool beside_it = them.present && touches(me, me.x, me.y - 1, them) &&
                           std::fabs(me.y - them.y) < (me.height + them.height) / 2 - 1;
    if (m_unstick == 11) {
      if (me.airborne && me.state != ON_WALL) {
        intent.stomp = true;
      } else if (me.can_jump && me.state != ON_WALL && !beside_it) {
        intent.jump = true;
      } else {
        dash(intent, m_unstick_side);
      }
    }
    // Held by the other cat for long, it keeps to straight up and down: a step or a dash into
    // its side is refused whole, and a dash in the air would cut the jump short and carry it
    // back down beside the other cat, or onto the wall halfway up.
    const bool into_it = them.present && me.state != ON_WALL &&
                         touches(me, me.x + 1.6f * static_cast<float>(m_unstick_side), me.y, them);
    const bool held = m_held_frames > HELD_LIMIT;
    if (held && (into_it || me.airborne)) {
      intent.left = intent.right = false;
      intent.dash_left = intent.dash_right = false;
    } else if (m_unstick == 6) {
      dash(intent, m_unstick_side);
    }
  } else if (!breakAway(intent, field, me, field.cat(other))) {
    intent = decide(field, me);
  }
  if (crawling && me.power == READY) intent.charge = true;
  // Cornered for long, a jump goes straight up: one that keeps a step into the other cat is
  // refused whole, and one that keeps a step toward the wall clings to it halfway up.
  if (m_held_frames > HELD_LIMIT && intent.jump && !me.airborne) intent.left = intent.right = false;
  keepOffOther(intent, field.cat(other), me);
  keepClearOfDrop(intent, field, field.cat(other), me);
  steadyHands(intent);
  const KeyHands::Pressed pressed = m_hands.apply(intent, out);
  if (pressed.left || pressed.right) {
    const bool away_from_wall =
        me.state == ON_WALL && ((me.wall_side == 1 && pressed.left) || (me.wall_side == 0 && pressed.right));
    if (away_from_wall) {
      ++m_moves.wall_drop;
    } else if (me.state != ON_WALL) {
      ++m_moves.run;
    }
  }
  if (pressed.jump) ++m_moves.jump;
  if (pressed.stomp) ++m_moves.stomp;
  if (pressed.charge) ++m_moves.laser;
  if (pressed.dash_left || pressed.dash_right) {
    if (me.state == ON_WALL) {
      ++m_moves.wall_jump;
    } else {
      ++m_moves.dash;
    }
  }
  m_last_state = me.state;
}

void ComputerPlayer::letGo(std::vector<KeyPress>& out) { m_hands.releaseAll(out); }

// Two choices that pull opposite ways can turn it about every frame, which no person does: after
// two turns in a row it lets go of both direction keys for a frame and chooses again.
void ComputerPlayer::steadyHands(KeyIntent& in) {
  const int dir = in.left == in.right ? 0 : (in.left ? -1 : 1);
  const bool turn = dir != 0 && dir == -m_last_dir;
  m_turns = turn ? m_turns + 1 : 0;
  if (m_turns > 2) {
    in.left = in.right = false;
    m_turns = 0;
  }
  m_last_dir = in.left == in.right ? 0 : (in.left ? -1 : 1);
}

KeyIntent ComputerPlayer::decide(const FieldView& field, const CatView& me) {
  // On the ground it thinks again only now and then; in the air every frame, as late and as
  // roughly as its level sees.
  // Its own cat it watches without delay: the moment its stun begins or ends it thinks afresh.
  const bool stun_changed = (me.power == DISABLED) != m_was_stunned;
  m_was_stunned = me.power == DISABLED;
  if (--m_think_in > 0 && !me.airborne && !stun_changed) return m_kept;
  m_think_in = m_tuning.think_every;
  if (m_tuning.sight_error > 0) {
    const float spread = m_tuning.sight_error;
    m_error_x = (static_cast<float>(m_random.next() % 2001) / 1000.0f - 1.0f) * spread;
    m_error_y = (static_cast<float>(m_random.next() % 2001) / 1000.0f - 1.0f) * spread / 2;
  }

  if (me.power != DISABLED) m_flee_side = 0;
  KeyIntent in;
  const CatView& other = seenOther();
  const int other_player = m_player == 1 ? 2 : 1;
  if (!other.present || !field.cat(other_player).present) {
    // Nobody to play against until the other cat is back: wait on the ground, toward the middle
    // but clear of where it comes back, or it falls straight onto this one's head. It comes
    // back at its respawn point whatever is there, and a cat in the air there would be stuck
    // inside it for good: so come down, and leave a wall by letting go of it rather than by a
    // wall jump, which carries high across the field.
    m_above_episode = m_laser_episode = false;
    const float middle = (field.left_wall + field.right_wall) / 2;
    const float rx = field.respawn_x[other_player];
    const float ry = field.respawn_y[other_player];
    const bool under_respawn = std::fabs(me.x - rx) < me.width + 1 && me.y - me.height / 2 < ry + me.height / 2 + 1;
    // Out of reach of a dive from there too: an air dash carries 15 cells.
    const float wait_at = rx + (rx < middle ? 1.0f : -1.0f) * RESPAWN_CLEARANCE;
    if (me.state == ON_WALL) {
      hold(in, me.wall_side == 1 ? -1 : 1);
    } else if (std::fabs(wait_at - me.x) > 2) {
      hold(in, sideOf(wait_at - me.x));
    }
    if (under_respawn && me.airborne && me.state != ON_WALL && me.state != STOMPING) {
      in.stomp = true;
      in.left = in.right = false;
    }
    m_kept = KeyIntent();
    m_kept.left = in.left;
    m_kept.right = in.right;
    return in;
  }

  // A cat that keeps still is judged well; the misjudging grows with its speed.
  const float moving = std::fabs(other.vx) + std::fabs(other.vy) > 0.1f ? 1.0f : 0.25f;
  float ox = other.x + m_error_x * moving;
  float oy = other.y + m_error_y * moving;
  if (m_tuning.predicts) {
    // A cat pushing against this one goes nowhere, whatever its legs do: a player sees it stay
    // put, and leads it no further (diving where it would be, it lands beside it every time).
    const CatView& before = m_history[(seenIndex() + HISTORY - 1) % HISTORY];
    const bool pushing = m_seen_frames > 1 && before.present && std::fabs(other.x - before.x) < 0.01f &&
                         touches(other, other.x + 1.6f * static_cast<float>(sideOf(other.vx)), other.y, me);
    ox += (pushing ? 0.0f : other.vx) * static_cast<float>(m_tuning.reaction_frames);
    oy += other.vy * static_cast<float>(m_tuning.reaction_frames);
  }

  // In front of a cat that fires at random it never stands about.
  const bool exposed = firesWildly() && other.power != DISABLED && inLaserLine(other, me.x, me.y);
  if (!me.airborne && !exposed && chance(m_tuning.hesitate_chance)) {
    m_kept = KeyIntent();
    return m_kept;
  }

  // A cat bouncing in one column comes down where it went up: beside that column there is
  // nothing to get away from, and the top of its bounce is the moment to hop. Cornered by it,
  // it still gets out, under it to the open side.
  const bool bobs_beside = bouncesInPlace() && std::fabs(ox - me.x) >= me.width &&
                           roomOn(field, me, sideOf(me.x - ox)) >= me.width;

  if (me.state == FIRING && !ownLaserOut(field)) {
    // A dash during its own shot leaves it held still after the shot has gone, until a dash
    // takes it out: toward the other cat, unless the wall is too near on that side.
    const int toward = sideOf(ox - me.x);
    dash(in, roomOn(field, me, toward) > DASH_LENGTH / 2 ? toward : -toward);
  } else if (me.state == FIRING) {
    // Held still by its own laser: only a dash gets it out from under a diving cat.
    const bool diving_on_me = other.y < me.y - 4 && std::fabs(ox - me.x) < CLOSE && other.airborne;
    if (diving_on_me && me.power != DISABLED && chance(m_tuning.dodge_above_chance)) {
      const int away = sideOf(me.x - ox);
      dash(in, roomOn(field, me, away) > DASH_LENGTH / 2 ? away : -away);
      ++m_moves.dodge_above;
    }
  } else if (me.power == DISABLED) {
    flee(in, field, me, other, ox);
    m_kept = KeyIntent();
    m_kept.left = in.left;
    m_kept.right = in.right;
    return in;
  } else if (boxedIn(field, me, other)) {
    // Held between a wall and the other cat, no move of its own gets it out: it shoots the
    // other cat (from a wall a shot goes out across the field), which stunned cannot shoot back.
    // Held there for long on its feet, it stops shooting (its laser holds it still) to crawl out
    // instead; clinging, it has no crawl.
    m_above_episode = m_laser_episode = false;
    if (me.power == READY && (m_held_frames <= HELD_LIMIT || me.state == ON_WALL)) in.charge = true;
    if (me.state != ON_WALL) hold(in, sideOf(other.x - me.x));
  } else if (other.y < me.y - 4 && std::fabs(ox - me.x) < dangerReach(other) && other.airborne && !bobs_beside) {
    if (!m_above_episode) {
      m_above_episode = true;
      m_above_dodge = chance(m_tuning.dodge_above_chance);
      if (m_above_dodge) ++m_moves.dodge_above;
    }
    if (m_above_dodge) {
      dodgeAbove(in, field, me, ox);
    } else {
      playOnGround(in, field, me, other, ox, oy);
    }
  } else if (isTurret(other) && atWall(field, other) && playAgainstTurret(in, field, me, other, ox, oy)) {
    m_above_episode = m_laser_episode = false;
  } else if ((other.power == CHARGING || other.state == FIRING) && inLaserLine(other, me.x, me.y)) {
    m_above_episode = false;
    if (!m_laser_episode) {
      m_laser_episode = true;
      m_laser_dodge = chance(m_tuning.dodge_laser_chance);
      if (m_laser_dodge) ++m_moves.dodge_laser;
    }
    if (m_laser_dodge) {
      dodgeLaser(in, field, me, other, ox, oy);
    } else if (me.state == ON_WALL) {
      playOnWall(in, me, ox, oy);
    } else if (me.airborne) {
      playInAir(in, me, other, ox, oy);
    } else {
      playOnGround(in, field, me, other, ox, oy);
    }
  } else {
    m_above_episode = false;
    m_laser_episode = false;
    if (me.state == ON_WALL) {
      playOnWall(in, me, ox, oy);
    } else if (me.airborne) {
      playInAir(in, me, other, ox, oy);
    } else {
      playOnGround(in, field, me, other, ox, oy);
    }
  }

  m_kept = KeyIntent();
  m_kept.left = in.left;
  m_kept.right = in.right;
  return in;
}

// A cat at a wall that shoots whatever comes into its line. Below its line it is shot first,
// and stomped while stunned. In its line it is kept out of reach: from there a jump straight up
// rises over the line and air dashes carry over the shot to dive on it; a cat too high for a
// dive from the floor is reached from the far wall, by a wall jump. False when the ordinary
// play will do (the cat is stunned, or it is in the air on its way in).
bool ComputerPlayer::playAgainstTurret(KeyIntent& in, const FieldView& field, const CatView& me,
                                       const CatView& other, float ox, float oy) {
  if (me.airborne && me.state != ON_WALL) return false;
  const float adx = std::fabs(ox - me.x);
  const int toward = sideOf(ox - me.x);
  const bool in_band = me.y > oy - LASER_OVER - 0.5f && me.y < oy + LASER_UNDER + 0.5f;
  const bool faces_me = sideOf(me.x - other.x) == (other.facing == 1 ? 1 : -1);
  // Highest it can get by a jump from the floor, and the height a dive onto the cat needs.
  const float apex = field.floor_top - me.height / 2 - JUMP_RISE;
  const bool too_high = apex > oy - (me.height + other.height) / 2 - 0.5f;
  if (me.state == ON_WALL) {
    // On the far wall, high enough: the wall jump carries it over the line.
    const int off = me.wall_side == 1 ? -1 : 1;
    if (off == toward && me.y - WALL_JUMP_RISE < oy - (me.height + other.height) / 2 - 0.5f) {
      dash(in, off);
    } else if (off == toward) {
      hold(in, off);  // too low on it: let go and try again
    } else {
      return false;
    }
    return true;
  }
  if (!in_band || !faces_me) {
    // Out of its line: shoot it from here when it is in the line of this cat's own shot.
    const bool my_line = oy > me.y - LASER_OVER + 0.5f && oy < me.y + LASER_UNDER - 0.5f;
    if (my_line && adx < LASER_REACH - 3 && adx > 10) {
      if (me.power == READY && chance(m_tuning.laser_chance / 2)) in.charge = true;
      hold(in, toward);
      if (me.power == READY && !in.charge) in.left = in.right = false;
      return true;
    }
    if (me.power == CHARGING) {
      hold(in, toward);
      return true;
    }
    if (my_line && adx <= 10) {
      hold(in, -toward);
      return true;
    }
    return false;
  }
  if (too_high) {
    // Over to the far wall and up it: a jump from a few cells off catches it near the top.
    const int away = -toward;
    hold(in, away);
    if (roomOn(field, me, away) < 13 && std::fabs(me.vx) > 1 && me.can_jump) in.jump = true;
    return true;
  }
  if (adx < LASER_REACH + 2) {
    hold(in, -toward);
    if (roomOn(field, me, -toward) < 1) return false;
    return true;
  }
  // Out of reach: stand still, then straight up.
  if (std::fabs(me.vx) < 0.01f && me.can_jump) in.jump = true;
  return true;
}

// Stunned: no jump, dash or dive, only running; keep clear of the other cat. It keeps to the
// way it chose until that wall is near, and when cornered it runs out under the other cat:
// turning about at every step near a wall would keep it standing where the other dives.
void ComputerPlayer::flee(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other, float ox) {
  if (me.state == ON_WALL) return;  // running is no use on a wall
  const int away = sideOf(me.x - ox);
  const bool cornered = roomOn(field, me, away) < me.width;
  // Running toward the other cat, past the moment of passing under it, is no escape.
  const bool toward_it = m_flee_side != away && std::fabs(me.x - ox) > 3;
  if (m_flee_side == 0 || roomOn(field, me, m_flee_side) < 2 || (!cornered && toward_it)) {
    m_flee_side = cornered ? -away : away;
  }
  // Out of the line of its next shot as well, with a margin: a laser reaches further than a dive.
  const bool in_its_line = other.present && inLaserLine(other, me.x + 3.0f * static_cast<float>(sideOf(other.x - me.x)), me.y);
  if (std::fabs(ox - me.x) < 30 || in_its_line) hold(in, m_flee_side);
}

// A cat above and close: get sideways out from under it, by a dash when it is right on top.
void ComputerPlayer::dodgeAbove(KeyIntent& in, const FieldView& field, const CatView& me, float ox) {
  int away = sideOf(me.x - ox);
  // Cornered: the way out is under it, to the open side.
  if (roomOn(field, me, away) < me.width) away = -away;
  if (me.state == ON_WALL) {
    const int off = me.wall_side == 1 ? -1 : 1;
    dash(in, off);
    return;
  }
  if (std::fabs(ox - me.x) < me.width && me.state != DASHING && chance(m_tuning.dash_chance)) {
    dash(in, away);
    return;
  }
  hold(in, away);
}

// The other cat is charging or firing with `me` in line: leap over the shot and dive on the
// shooter when near, else run out of reach, or rise over the shot just as it comes.
void ComputerPlayer::dodgeLaser(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other,
                                float ox, float oy) {
  const float adx = std::fabs(ox - me.x);
  const int toward = sideOf(ox - me.x);
  const int away = -toward;
  // When the shot goes, from how long it has watched the charge: its own count of frames.
  const long late = (m_seen_frames - 1 - seenIndex() + HISTORY) % HISTORY;  // frames old its picture is
  const int steps_left = other.power == CHARGING ? CHARGE_STEPS - chargeAge() - static_cast<int>(late) : 0;

  if (me.state == ON_WALL) {
    // A wall jump rises over the shot and carries toward the shooter.
    if (steps_left <= JUMP_CLEARS_AFTER + 2) dash(in, me.wall_side == 1 ? -1 : 1);
    return;
  }
  if (me.airborne) {
    playInAir(in, me, other, ox, oy);
    // Falling into the shot: a dash keeps the height and carries over the shooter.
    if (!in.stomp && me.state == FALLING && other.state == FIRING && me.y > other.y - LASER_OVER - 3 &&
        chance(m_tuning.dash_chance)) {
      dash(in, toward);
      in.left = in.right = false;
    }
    return;
  }
  if (other.state == FIRING) {
    // The shot is out and has missed so far: keep out of it.
    if (!laserAhead(field, me, away)) hold(in, away);
    return;
  }
  if (adx < 2 * DASH_LENGTH) {
    hold(in, toward);
    if (steps_left <= JUMP_CLEARS_AFTER + 1 && me.can_jump) in.jump = true;
    return;
  }
  const float to_safety = LASER_REACH - adx + 1;
  if (roomOn(field, me, away) > to_safety && to_safety < DASH_LENGTH && chance(m_tuning.dash_chance)) {
    dash(in, away);
    return;
  }
  hold(in, away);
  if (steps_left <= JUMP_CLEARS_AFTER && me.can_jump) in.jump = true;
}

// Clinging to a wall: jump off it at the other cat when it is in reach, drop off now and
// then, and never cling for long.
void ComputerPlayer::playOnWall(KeyIntent& in, const CatView& me, float ox, float oy) {
  const int off = me.wall_side == 1 ? -1 : 1;
  ++m_wall_wait;
  m_wall_plan = 0;
  const float out = (ox - me.x) * off;  // how far out from the wall the other cat is
  const bool in_reach = out > 4 && out < 26 && oy > me.y - 4;
  if (in_reach || m_wall_wait > 20) {
    if (chance(m_tuning.wall_jump_chance) || m_wall_wait > 20) {
      dash(in, off);
    } else {
      hold(in, off);  // let go and drop
    }
    return;
  }
  hold(in, -off);  // keep pressing into the wall
}

// In the air: dive when high enough above the other cat and close enough sideways, close in
// by an air dash when it is well above but off to the side, else steer toward it.
void ComputerPlayer::playInAir(KeyIntent& in, const CatView& me, const CatView& other, float ox, float oy) {
  if (me.state == STOMPING) return;
  const float dx = ox - me.x;
  const float adx = std::fabs(dx);
  const float above = oy - me.y;
  // Diving now meets it from high enough: straight down, with the reach that its level allows
  // for the other cat's getting away. Resting on its head already, any dive scores.
  const bool on_its_head = touches(me, me.x, me.y + 2, other) && above >= STOMP_HEIGHT;
  if (above >= STOMP_HEIGHT + 1 && (adx <= m_tuning.stomp_reach || on_its_head)) {
    in.stomp = true;
    return;
  }
  // Clear above it, a dash keeps the height and closes in; the dive follows when over it.
  // A cat that keeps still (on a wall, or on the floor) is worth a longer flight of dashes.
  // Over a cat that fires at random the air is the one safe place: it always dashes on from there.
  const float flight = other.airborne ? 2 * DASH_LENGTH : 4 * DASH_LENGTH;
  const bool still_target = !other.airborne && std::fabs(other.vx) < 0.1f;
  if (above > (me.height + other.height) / 2 + 0.3f && adx > m_tuning.stomp_reach + 1 && adx < flight && me.state != DASHING &&
      other.state != STOMPING && (still_target || firesWildly() || chance(m_tuning.dash_chance))) {
    dash(in, sideOf(dx));
    return;
  }
  // Steering into the other cat's side would stop the fall as well: the move is refused whole.
  const float step = 1.6f * static_cast<float>(sideOf(dx));
  if (adx > 1 && !touches(me, me.x + step, me.y + 0.8f, other)) hold(in, sideOf(dx));
}

// On the ground: the way to score is from above, so run in and jump; charge a laser when the
// other cat stands in line at a distance; head for a wall when cornered.
void ComputerPlayer::playOnGround(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other,
                                  float ox, float oy) {
  const float dx = ox - me.x;
  const float adx = std::fabs(dx);
  const int toward = sideOf(dx);

  if (me.power == CHARGING) {
    hold(in, toward);  // keep facing it: the shot goes the way the cat faces when it fires
    return;
  }

  // Cornered with the other cat coming: cling to the wall behind and jump off it at the other.
  if (m_wall_plan > 0) {
    --m_wall_plan;
    hold(in, -toward);
    return;
  }
  const int behind = -toward;
  // Not when the other cat runs this way: pressed against this one at the wall, it would leave
  // no room for the wall jump or anything else.
  const bool coming_on = std::fabs(other.vx) > 0.1f && sideOf(other.vx) == behind;
  if (roomOn(field, me, behind) < 8 && adx < 24 && adx > 10 && !coming_on && chance(m_tuning.wall_jump_chance / 4)) {
    m_wall_plan = 12;
    hold(in, behind);
    return;
  }

  const bool stunned = other.power == DISABLED && stunAge() < STUN_STEPS - 12;
  const bool level = std::fabs(oy - me.y) <= m_tuning.aim_band;
  // A level that leads its target also shoots at a cat coming down to its own height: the shot
  // goes off twenty steps after the key, by when a falling cat has landed.
  const bool landing_level = m_tuning.predicts && other.state == FALLING && other.vy > 0 &&
                             std::fabs(field.floor_top - other.height / 2 - me.y) <= m_tuning.aim_band;
  // A cat that fires at random is shot first, whenever it is in line: stunned, it cannot fire.
  const int shoot_chance = firesWildly() ? std::max(m_tuning.laser_chance, WILD_LASER_CHANCE) / 4 : m_tuning.laser_chance / 4;
  if (!stunned && ((level && !other.airborne) || landing_level) && me.power == READY && adx > 14 && adx < 38 &&
      chance(shoot_chance)) {
    hold(in, toward);
    in.charge = true;
    return;
  }

  if (laserAhead(field, me, toward)) return;  // wait for the shot to end

  // Near enough: stand, jump straight up beside it, then dash over it and dive.
  const float reach = HOP_RANGE + (stunned ? 2.0f : 0.0f);
  // Rising level with a cat already in the air gains nothing: wait for it to come down. The
  // moment of a hop is left a little to chance, so two alike players fall out of step.
  // A cat going straight up and down in one place is met the same way, as it comes down.
  // One that keeps bouncing there is met only near the top: hopping as it lands would rise
  // level with it as it goes up again, in step with it.
  const bool bobbing = other.airborne && std::fabs(other.vx) < 0.1f && other.vy > 0 && adx > me.width &&
                       (other.y < me.y - BOB_TOP || !bouncesInPlace());
  if (adx <= reach && me.can_jump && (!other.airborne || bobbing) &&
      (chance(HOP_CHANCE) || (firesWildly() && other.power != DISABLED && inLaserLine(other, me.x, me.y)))) {
    if (touches(me, me.x, me.y - 1, other)) {
      hold(in, -toward);  // side by side: a step back first, or the jump is refused
      // A cat pressing after it would keep touching at every step, into the wall: a dash parts them.
      if (roomOn(field, me, -toward) > DASH_LENGTH / 2 && me.power == READY) dash(in, -toward);
    } else {
      in.jump = true;
    }
    return;
  }
  if (!touches(me, me.x + 1.6f * static_cast<float>(toward), me.y, other)) hold(in, toward);
  if (adx > 25 && chance(m_tuning.dash_chance / 5)) dash(in, toward);
}
