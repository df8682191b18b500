// One player's score display: counts the "score" events that name its player and,
// from the winning score on, starts a game-over screen with its player as the winner.
#include "flow/Points.h"

#include "df/FieldSink.h"
#include "df/LogManager.h"
#include "match/EventScore.h"
#include "flow/GameOver.h"

Points::Points(int player) : player(0), winning_score(10) {
  registerInterest(SCORE_EVENT);  // filed with the world manager, which delivers "score"
  this->player = player;
}

Points::~Points() {}

int Points::setPlayer(int player) {
  this->player = player;
  if (player == 1) {
    setLocation(df::TOP_LEFT);
    setViewString("Player 1: ");
    setColor(df::CYAN);
    return 1;
  }
  if (player == 2) {
    setLocation(df::TOP_RIGHT);
    setViewString("Player 2: ");
    setColor(df::RED);
    return 1;
  }
  return -1;
}

int Points::eventHandler(const df::Event* p_e) {
  if (df::ViewObject::eventHandler(p_e)) return 1;
  if (!p_e->isType(SCORE_EVENT)) return 0;
  // Only EventScore carries the "score" type.
  const EventScore* p_score = static_cast<const EventScore*>(p_e);
  if (p_score->getPlayer() != player) return 0;

  setValue(getValue() + 1);
  if (getValue() >= winning_score) {
    df::LogManager::getInstance().writeLog("Points::eventHandler(): END!!!");
    new GameOver(player);  // the world owns it
  }
  return 0;
}

void Points::fields(df::FieldSink& sink) const {
  sink.number("player", player);
  sink.number("winning_score", winning_score);
  ViewObject::fields(sink);
}
