// The title screen: shows the title picture, plays the title music, starts a match on F1 (F2:
// against the computer) and quits on F3. It owns the music, so set-up and game over switch it here.
#include "flow/GameStart.h"

#include <string>

#include "df/CellGrid.h"
#include "df/FieldSink.h"
#include "df/DisplayManager.h"
#include "df/EventKeyboard.h"
#include "df/GameManager.h"
#include "df/LogManager.h"
#include "df/Music.h"
#include "df/ResourceManager.h"
#include "df/WorldManager.h"
#include "flow/KeyLegend.h"

GameStart::GameStart()
    : title_music(nullptr),
      bgm_music(nullptr),
      seats(),
      cpu_level(CpuLevel::NORMAL),
      playing(),
      demo_enabled(false),
      demo_running(false) {
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  df::Sprite* p_sprite = resources.getSprite("gamestart");
  if (p_sprite) {
    setSprite(p_sprite, true);
    setSpriteSlowdown(2);
  } else {
    df::LogManager::getInstance().writeLog("GameStart::GameStart(): Warning! Sprite 'gamestart' not found");
  }
  setType("GameStart");
  registerInterest(df::KEYBOARD_EVENT);
  setLocation(df::CENTER_CENTER);

  // Music trouble must never keep the title screen from coming up.
  try {
    title_music = resources.getMusic("title music");
    playTitleMusic();
    bgm_music = resources.getMusic("bgm music");
  } catch (...) {
  }
}

GameStart::~GameStart() {}

// Only the picture (the view object's label and value are never shown), and over its list
// of controls the keys in force when they are not the default ones. While the title is up, the
// front end may show its notices too (e.g. that held keys are only guessed in this terminal).
int GameStart::draw() {
  df::DisplayManager::getInstance().allowFrontEndNotices();
  const int result = df::Object::draw();  // NOLINT(bugprone-parent-virtual-call)
  drawKeyLegend(getPosition());
  return result;
}

void GameStart::coverComputerOffer() {
  static const std::string OFFER = "F2  vs computer";
  df::DisplayManager& display = df::DisplayManager::getInstance();
  const df::CellGrid& grid = display.getGrid();
  const df::Vector corner = df::WorldManager::getInstance().getView().getCorner();
  for (int y = 0; y < grid.getHeight(); ++y) {
    const std::string::size_type x = grid.rowText(y).find(OFFER);
    if (x == std::string::npos) continue;
    display.drawString(corner + df::Vector(static_cast<float>(x), static_cast<float>(y)), std::string(OFFER.size(), ' '),
                       df::LEFT_JUSTIFIED, df::WHITE);
    return;
  }
}

int GameStart::eventHandler(const df::Event* p_e) {
  if (!p_e->isType(df::KEYBOARD_EVENT)) return 0;
  // Pressed, held and released all act: start() makes this screen inactive, so one press
  // starts one match.
  const df::EventKeyboard* p_key = static_cast<const df::EventKeyboard*>(p_e);
  switch (p_key->getKey()) {
    case df::Keyboard::F1:
      startWith(seats[1], seats[2]);
      break;
    case df::Keyboard::F2:
      startAgainstComputer();
      break;
    case df::Keyboard::F3:
      df::GameManager::getInstance().setGameOver(true);
      break;
    default:
      break;
  }
  return 1;
}

void GameStart::playTitleMusic() {
  if (title_music) title_music->play(true);
}

void GameStart::playBgmMusic() {
  if (bgm_music) bgm_music->play(true);
}

void GameStart::stopBgmMusic() {
  if (bgm_music) bgm_music->stop();
}

void GameStart::fields(df::FieldSink& sink) const {
  df::FieldSink::Hidden hidden(sink);
  ViewObject::fields(sink);
  sink.flag("title_music", title_music != nullptr);
  sink.flag("bgm_music", bgm_music != nullptr);
  for (const Seat& seat : seats) {
    sink.flag("seat_computer", seat.computer);
    sink.number("seat_level", static_cast<long long>(seat.level));
  }
  sink.number("cpu_level", static_cast<long long>(cpu_level));
  for (const Seat& seat : playing) {
    sink.flag("playing_computer", seat.computer);
    sink.number("playing_level", static_cast<long long>(seat.level));
  }
  sink.flag("demo_enabled", demo_enabled);
  sink.flag("demo_running", demo_running);
}
