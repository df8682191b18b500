// The replay's line at the bottom of the screen: where it is, how fast, and its controls.
#ifndef POUNCE_REPLAY_BAR_H
#define POUNCE_REPLAY_BAR_H

#include <string>

// "REPLAY 01:23/05:00 x1  Space pause  Left/Right 5 s  1-5 speed  Home  Esc": at most `width`
// characters; the controls shown are those that act now (Right steps one frame while paused).
std::string replayBar(long frame, long last_frame, int frame_ms, const char* speed, bool paused, int width);

#endif
