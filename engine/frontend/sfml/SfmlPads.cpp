// Reads every connected joystick's buttons and axes into the pads' standard buttons.
#include "sfml/SfmlPads.h"

#include <SFML/Window/Joystick.hpp>

namespace df {

namespace {

// Joystick button numbers of an Xbox-style pad on Linux, in the order of Pad::Button where
// the pad has the button (-1: the button comes from an axis or is not there).
const int BUTTON_NUMBERS[Pad::BUTTON_COUNT] = {0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 9, 10, -1, -1, -1, -1, 8};

const float AXIS_PRESSED = 50;  // SFML's axes run from -100 to 100

// Pads whose driver gives the d-pad as buttons put them after the eleven above: left, right,
// up, down.
const unsigned DPAD_BUTTONS_FROM = 11;
const Pad::Button DPAD_BUTTONS[] = {Pad::DPADLEFT, Pad::DPADRIGHT, Pad::DPADUP, Pad::DPADDOWN};

float axis(unsigned id, sf::Joystick::Axis which) {
  return sf::Joystick::hasAxis(id, which) ? sf::Joystick::getAxisPosition(id, which) : 0;
}

}  // namespace

void SfmlPads::poll(std::vector<PadState>& pads) {
  pads.clear();
  sf::Joystick::update();
  for (unsigned id = 0; id < sf::Joystick::Count; ++id) {
    if (!sf::Joystick::isConnected(id)) continue;
    PadState state;
    state.id = static_cast<int>(id);
    state.name = sf::Joystick::getIdentification(id).name.toAnsiString();
    const unsigned count = sf::Joystick::getButtonCount(id);
    for (int b = 0; b < Pad::BUTTON_COUNT; ++b) {
      const int number = BUTTON_NUMBERS[b];
      if (number >= 0 && static_cast<unsigned>(number) < count) {
        state.buttons[static_cast<size_t>(b)] = sf::Joystick::isButtonPressed(id, static_cast<unsigned>(number));
      }
    }
    state.buttons[Pad::LEFTTRIGGER] = axis(id, sf::Joystick::Z) > AXIS_PRESSED;
    state.buttons[Pad::RIGHTTRIGGER] = axis(id, sf::Joystick::R) > AXIS_PRESSED;
    state.buttons[Pad::DPADLEFT] = axis(id, sf::Joystick::PovX) < -AXIS_PRESSED;
    state.buttons[Pad::DPADRIGHT] = axis(id, sf::Joystick::PovX) > AXIS_PRESSED;
    state.buttons[Pad::DPADUP] = axis(id, sf::Joystick::PovY) < -AXIS_PRESSED;
    state.buttons[Pad::DPADDOWN] = axis(id, sf::Joystick::PovY) > AXIS_PRESSED;
    if (count >= DPAD_BUTTONS_FROM + 4) {
      for (unsigned i = 0; i < 4; ++i) {
        if (sf::Joystick::isButtonPressed(id, DPAD_BUTTONS_FROM + i)) state.buttons[DPAD_BUTTONS[i]] = true;
      }
    }
    state.stick_x = axis(id, sf::Joystick::X) / 100;
    state.stick_y = axis(id, sf::Joystick::Y) / 100;
    pads.push_back(state);
  }
}

}  // namespace df
