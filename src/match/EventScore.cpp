// The "score" event: made by a stomping cat as a local value, naming the player who scored,
// and handed to the score displays through the world manager.
#include "match/EventScore.h"

EventScore::EventScore(int player) : player(player) { setType(SCORE_EVENT); }

EventScore::~EventScore() {}

int EventScore::getPlayer() const { return player; }
