// The scripts: the cheeses (standing, jumping, clinging and firing) are exact and never late;
// the three players who play to win share one plan and differ only in how well they see and press.
#include "ScriptedOpponent.h"

#include <algorithm>
#include <cmath>

#include "character/CharacterState.h"
#include "character/PowerState.h"

namespace {

const float LASER_REACH = 45.0f;  // a shot hits a cat centred this far in front of the shooter
const float LASER_OVER = 6.5f;    // ... no higher than this above the shooter
const float LASER_UNDER = 3.5f;   // ... and no lower than this below it
const float THREAT_REACH = 11.0f;  // a cat in the air above this near sideways can still dash over and dive

int sideOf(float dx) { return dx >= 0 ? 1 : -1; }

void hold(KeyIntent& in, int side) {
  in.left = side < 0;
  in.right = side > 0;
}

// Cat `me` at (x, y) is where a shot of `shooter` would hit it.
bool inLine(const CatView& shooter, float x, float y) {
  const float ahead = (x - shooter.x) * (shooter.facing == 1 ? 1.0f : -1.0f);
  return ahead > 0 && ahead < LASER_REACH && y > shooter.y - LASER_OVER && y < shooter.y + LASER_UNDER;
}

}  // namespace

const char* scriptName(Script script) {
  switch (script) {
    case Script::STILL:
      return "stand still";
    case Script::JUMPER:
      return "only jump";
    case Script::CLING_HIGH:
      return "cling high, fire";
    case Script::CLING_LOW:
      return "cling low, fire";
    case Script::NOVICE:
      return "novice";
    case Script::HUMAN:
      return "human-like";
    case Script::PERFECT:
      break;
  }
  return "frame-perfect";
}

ScriptedOpponent::ScriptedOpponent(int player, Script script, unsigned int seed)
    : m_player(player),
      m_script(script),
      m_random(seed),
      m_hands(player),
      m_history(),
      m_frames(0),
      m_delay(0),
      m_error_x(0),
      m_error_y(0),
      m_glance_in(0),
      m_drop_percent(script == Script::NOVICE ? 8 : 0),
      m_last(),
      m_charge_seen(0),
      m_dash_rest(0),
      m_flee_side(0),
      m_last_seen(0) {}

int ScriptedOpponent::player() const { return m_player; }

bool ScriptedOpponent::chance(int percent) { return m_random.next() % 100 < percent; }

FieldView ScriptedOpponent::seen() {
  if (--m_glance_in <= 0) {
    m_glance_in = 8;
    float spread = 0;
    if (m_script == Script::NOVICE) {
      m_delay = 9;  // 300 ms of 33 ms frames
      spread = 3;
    } else if (m_script == Script::HUMAN) {
      m_delay = 6 + m_random.next() % 3;  // 200 to 260 ms
      spread = 2;
    }
    m_error_x = (static_cast<float>(m_random.next() % 2001) / 1000.0f - 1.0f) * spread;
    m_error_y = (static_cast<float>(m_random.next() % 2001) / 1000.0f - 1.0f) * spread;
  }
  long back = m_delay;
  if (back > m_frames - 1) back = m_frames - 1;
  // A new, longer delay holds the picture still rather than show again what was already seen:
  // what a player sees never runs backwards.
  if (m_frames - 1 - back < m_last_seen) back = m_frames - 1 - m_last_seen;
  m_last_seen = m_frames - 1 - back;
  FieldView view = m_history[(m_frames - 1 - back) % HISTORY];
  // A player leads a moving cat: where the old picture and its speed put it now, give or take.
  CatView& other = view.cats[m_player == 1 ? 2 : 1];
  other.x += m_error_x + other.vx * static_cast<float>(back);
  other.y += m_error_y + other.vy * static_cast<float>(back);
  // Its own cat, under its own fingers, it follows as it goes: the lateness is in reacting to
  // the other cat and its shots.
  view.cats[m_player == 1 ? 1 : 2] = m_history[(m_frames - 1) % HISTORY].cats[m_player == 1 ? 1 : 2];
  return view;
}

void ScriptedOpponent::play(const FieldView& field, std::vector<KeyPress>& out) {
  m_history[m_frames % HISTORY] = field;
  ++m_frames;
  KeyIntent in;
  const CatView& me_now = field.cat(m_player);
  switch (m_script) {
    case Script::STILL:
      break;
    case Script::JUMPER:
      in.jump = me_now.present;
      break;
    case Script::CLING_HIGH:
    case Script::CLING_LOW:
      if (me_now.present) in = cling(me_now, m_script == Script::CLING_HIGH);
      break;
    default: {
      const FieldView view = seen();
      const CatView& me = view.cat(m_player);
      const CatView& other = view.cat(m_player == 1 ? 2 : 1);
      if (me.present && me_now.present) in = fight(view, me, other);
      // Steering into the other cat's side while falling would stop the fall too: the engine
      // refuses the move whole, and the cat would hang there.
      if (me_now.state == FALLING && other.present) {
        const CatView& them = field.cat(m_player == 1 ? 2 : 1);
        const int side = in.right ? 1 : (in.left ? -1 : 0);
        const bool would_touch =
            side != 0 && std::fabs(me_now.x + 1.6f * static_cast<float>(side) - them.x) <= (me_now.width + them.width) / 2 + 0.1f &&
            std::fabs(me_now.y + 0.8f - them.y) <= (me_now.height + them.height) / 2 + 0.1f;
        if (would_touch) in.left = in.right = false;
      }
      break;
    }
  }
  if (m_drop_percent > 0 && chance(m_drop_percent)) in = m_last;  // this frame's change never happened
  m_last = in;
  m_hands.apply(in, out);
}

void ScriptedOpponent::letGo(std::vector<KeyPress>& out) { m_hands.releaseAll(out); }

// To the nearer wall on the ground; high, it jumps at it from a few cells off and catches it on
// the way up. On the wall no direction key is held, so every shot goes out across the field.
KeyIntent ScriptedOpponent::cling(const CatView& me, bool high) const {
  KeyIntent in;
  if (me.state == ON_WALL) {
    in.charge = true;
    return in;
  }
  if (me.airborne && me.state != JUMPING) return in;  // falls straight down to the floor
  const float middle = 40;
  const int side = me.x < middle ? -1 : 1;
  hold(in, side);
  const float gap = side < 0 ? me.x - me.width / 2 - 5 : 75 - (me.x + me.width / 2);
  if (high && !me.airborne && me.can_jump && gap < 6) in.jump = true;
  return in;
}

// One plan for the three players who play to win: keep from under the other cat and out of its
// shot, dive on it from above, shoot it when level and far.
KeyIntent ScriptedOpponent::fight(const FieldView& field, const CatView& me, const CatView& other) {
  KeyIntent in;
  if (m_dash_rest > 0) --m_dash_rest;
  if (!other.present) {
    // Waits for it in the middle, clear of where it comes back. A cat that comes back where
    // this one is would be stuck inside it for good, so in the air at that height it keeps
    // out of the way of the marker there rather than drift across it.
    const float aim = (field.respawn_x[1] + field.respawn_x[2]) / 2;
    const int them = m_player == 1 ? 2 : 1;
    const float rx = field.respawn_x[them];
    const float clear = me.width + 2;
    const bool at_its_height = me.airborne && me.y < field.respawn_y[them] + me.height + 2;
    if (at_its_height && std::fabs(me.x - rx) < clear) {
      hold(in, sideOf(me.x - rx));
    } else if (std::fabs(me.x - aim) > 3) {
      const int way = sideOf(aim - me.x);
      const bool across_it = at_its_height && std::fabs(me.x + 1.6f * static_cast<float>(way) - rx) < clear;
      if (!across_it) hold(in, way);
    }
    return in;
  }
  const float dx = other.x - me.x;
  const float adx = std::fabs(dx);
  const float up = other.y - me.y;  // how far above the other cat it is
  const int toward = sideOf(dx);
  m_charge_seen = other.power == CHARGING ? m_charge_seen + 1 : 0;

  if (me.power == DISABLED) {
    // Away from it, and once cornered out past it to the open side, keeping to the way chosen
    // until that wall is near: turning about at every step would leave it standing in the corner.
    const float room_left = me.x - me.width / 2 - field.left_wall;
    const float room_right = field.right_wall - me.x - me.width / 2;
    const float room_ahead = m_flee_side < 0 ? room_left : room_right;
    if (m_flee_side == 0 || room_ahead < 2) {
      m_flee_side = -toward;
      if ((m_flee_side < 0 ? room_left : room_right) < 2) m_flee_side = toward;
    }
    hold(in, m_flee_side);
    return in;
  }
  m_flee_side = 0;
  if (me.state == ON_WALL) {
    in.dash_left = me.wall_side == 1;
    in.dash_right = me.wall_side != 1;
    return in;
  }
  if (me.state == FIRING) {
    // Its shot held it still; a dash frees it once the shot is gone.
    bool own_out = false;
    for (int i = 0; i < field.laser_count; ++i) own_out = own_out || field.lasers[i].owner_player == m_player;
    if (!own_out) {
      in.dash_left = toward < 0;
      in.dash_right = toward > 0;
    }
    return in;
  }
  const bool shot_coming = (other.power == CHARGING || other.state == FIRING) && inLine(other, me.x, me.y);
  if (me.airborne) {
    if (me.state == STOMPING) return in;
    // Where the other cat will be when a dive from here meets it.
    const float fall_frames = std::max(1.0f, (up - 8.0f) / 2.0f + 1.0f);
    const float meet_dx = std::fabs(dx + other.vx * fall_frames);
    if (up >= 6.5f && meet_dx < 6.5f) {
      in.stomp = true;
      return in;
    }
    if (up >= 7 && adx >= 6 && adx < 30 && me.state != DASHING && m_dash_rest == 0 && chance(40)) {
      in.dash_left = toward < 0;
      in.dash_right = toward > 0;
      m_dash_rest = 10;
      return in;
    }
    if (adx > 1) hold(in, toward);
    return in;
  }
  // On the ground. A cat coming down on it: out from under, by a dash when right under it.
  if (other.airborne && up < -4 && adx < THREAT_REACH) {
    int away = -toward;
    const float room = away < 0 ? me.x - me.width / 2 - field.left_wall : field.right_wall - me.x - me.width / 2;
    if (room < me.width) away = toward;
    if (adx < 5 && m_dash_rest == 0) {
      in.dash_left = away < 0;
      in.dash_right = away > 0;
      m_dash_rest = 10;
    } else {
      hold(in, away);
    }
    return in;
  }
  if (shot_coming) {
    // Over the shot: a jump timed for the charge's end, or at once when it is already out.
    if (me.can_jump && (other.state == FIRING || m_charge_seen + m_delay >= 11)) in.jump = true;
    hold(in, toward);
    return in;
  }
  // A stunned cat is there to be dived on, not shot again.
  const bool stunned = other.power == DISABLED;
  if (stunned && adx < 16 && me.can_jump) {
    in.jump = true;
    if (adx > 10) hold(in, toward);
    return in;
  }
  if (!stunned && me.power == READY && std::fabs(up) < 2.5f && !other.airborne && adx > 15 && adx < 40 && chance(4)) {
    hold(in, toward);
    in.charge = true;
    return in;
  }
  if (me.power == CHARGING) {
    hold(in, toward);
    return in;
  }
  const bool side_by_side = adx < (me.width + other.width) / 2 + 0.5f && std::fabs(up) < me.height;
  if (side_by_side) {
    hold(in, -toward);
    return in;
  }
  if (adx < 14 && me.can_jump && chance(50)) in.jump = true;
  hold(in, toward);
  return in;
}
