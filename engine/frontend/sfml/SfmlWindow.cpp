// Opening and closing the shared window, choosing the font size, and its events:
// presses and releases (key repeat off), lost focus, resizing and the close button.
#include "sfml/SfmlWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "df/Config.h"
#include "df/FileCheck.h"
#include "df/Locations.h"
#include "df/LogManager.h"
#include "sfml/SfmlDisplayProbe.h"
#include "sfml/SfmlErrorLog.h"
#include "sfml/SfmlKeyMap.h"

namespace df {

int SfmlWindow::open(const Config& config, std::string& error) {
  if (m_users > 0) {
    ++m_users;
    return 0;
  }
  if (config.window_horizontal_pixels <= 0 || config.window_vertical_pixels <= 0 ||
      config.window_horizontal_chars <= 0 || config.window_vertical_chars <= 0) {
    error = "the window needs a positive size in pixels and in cells";
    return -1;
  }
  SfmlErrorLog::install();
  if (!displayAvailable(error)) return -1;
  // Mesa's software renderer (llvmpipe, where there is no GPU) otherwise starts a rasterizer
  // thread per core and wakes them all for every frame: for a grid of a few thousand quads that
  // costs more than the drawing. A value the player set is kept; GPU drivers ignore it.
  setenv("LP_NUM_THREADS", "0", 0);
  m_aspect = static_cast<float>(config.window_horizontal_pixels) /
             static_cast<float>(config.window_vertical_pixels);
  if (loadFont(error) != 0) return -1;

  Color background = config.background_color;
  if (background < BLACK || background > WHITE) background = BLACK;
  static const sf::Color COLORS[] = {sf::Color::Black, sf::Color::Red,     sf::Color::Green,
                                     sf::Color::Yellow, sf::Color::Blue,   sf::Color::Magenta,
                                     sf::Color::Cyan,  sf::Color::White};
  m_background = COLORS[background];

  m_window = std::make_unique<sf::RenderWindow>();
  m_window->create(sf::VideoMode(static_cast<unsigned>(config.window_horizontal_pixels),
                                static_cast<unsigned>(config.window_vertical_pixels)),
                  sf::String::fromUtf8(config.window_title.begin(), config.window_title.end()),
                  sf::Style::Titlebar | sf::Style::Close | sf::Style::Resize);
  if (!m_window->isOpen()) {
    error = "cannot create a window on this display";
    m_window.reset();
    return -1;
  }
  m_window->setKeyRepeatEnabled(false);
  m_window->setVerticalSyncEnabled(false);
  fitView(m_window->getSize().x, m_window->getSize().y);
  layOut(config.window_horizontal_chars, config.window_vertical_chars);
  m_down.fill(false);
  m_shown = 0;
  m_redraw_due = true;
  // Without the watch a frame that changed nothing is drawn anyway, as the window cannot know
  // when X has lost its picture.
  if (!m_exposures.start(m_window->getSystemHandle())) {
    LogManager::getInstance().writeLog("SfmlWindow::open(): cannot watch the window's exposures: every frame is drawn");
  }
  m_users = 1;
  LogManager::getInstance().writeLog(
      "SfmlWindow::open(): %dx%d pixels, %dx%d cells, font size %u", config.window_horizontal_pixels,
      config.window_vertical_pixels, config.window_horizontal_chars, config.window_vertical_chars,
      m_char_size);
  return 0;
}

int SfmlWindow::loadFont(std::string& error) {
  const std::string font = Locations::current().fontFile();
  if (font.empty()) {
    error = "no font: neither '" + FONT_FILENAME + "' in the working or data folder nor " +
            Locations::current().system_font + " (install fonts-dejavu-core)";
    return -1;
  }
  std::string reason;
  if (!checkReadableFile(font, MAX_FONT_FILE_BYTES, reason)) {
    error = "cannot open the font '" + font + "': " + reason + "; " + fontFix(font);
    return -1;
  }
  if (!m_font.loadFromFile(font)) {
    error = "the font '" + font + "' is not a font file SFML can read; " + fontFix(font);
    return -1;
  }
  return 0;
}

std::string SfmlWindow::fontFix(const std::string& font) {
  const std::string& system_font = Locations::current().system_font;
  if (font == system_font) return "reinstall fonts-dejavu-core";
  return "remove it to use " + system_font + ", or put a TrueType font there";
}

void SfmlWindow::close() {
  if (m_users == 0) return;
  if (--m_users > 0) return;
  m_exposures.stop();
  m_window->close();
  m_window.reset();
  m_texture = nullptr;
  m_drawn = CellGrid();
}

bool SfmlWindow::isOpen() const { return m_users > 0 && m_window && m_window->isOpen(); }

unsigned SfmlWindow::getCharacterSize() const { return m_char_size; }

sf::Vector2f SfmlWindow::getCellSize() const {
  if (m_drawn.getWidth() == 0 || m_drawn.getHeight() == 0) return sf::Vector2f(0, 0);
  return sf::Vector2f(m_grid.width / static_cast<float>(m_drawn.getWidth()),
                      m_grid.height / static_cast<float>(m_drawn.getHeight()));
}

int SfmlWindow::getCellsRebuilt() const { return m_rebuilt; }

long SfmlWindow::getFramesShown() const { return m_shown; }

// One view pixel is one window pixel, so glyphs are drawn at the size they were made for and
// never scaled. The grid keeps the configured proportions and sits in the middle, with bars
// around it; the next present lays it out afresh for this size.
void SfmlWindow::fitView(unsigned width, unsigned height) {
  if (width == 0 || height == 0) return;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float grid_w = std::min(w, std::round(h * m_aspect));
  const float grid_h = std::min(h, std::round(w / m_aspect));
  const sf::FloatRect grid(std::floor((w - grid_w) / 2), std::floor((h - grid_h) / 2), grid_w, grid_h);
  m_window->setView(sf::View(sf::FloatRect(0, 0, w, h)));
  // The window reports its first size too: the same grid needs no new layout.
  if (grid != m_grid) m_layout_due = true;
  m_grid = grid;
}

void SfmlWindow::releaseAll(std::vector<KeyInput>& out) {
  for (int k = 0; k < Keyboard::KEY_COUNT; ++k) {
    if (!m_down[k]) continue;
    m_down[k] = false;
    out.push_back({static_cast<Keyboard::Key>(k), KEY_RELEASED});
  }
}

void SfmlWindow::poll(std::vector<KeyInput>& out, bool& close_requested) {
  if (!isOpen()) return;
  if (m_exposures.exposed()) m_redraw_due = true;
  sf::Event event;
  while (m_window->pollEvent(event)) {
    switch (event.type) {
      case sf::Event::Closed:
        close_requested = true;
        break;
      case sf::Event::Resized:
        fitView(event.size.width, event.size.height);
        m_redraw_due = true;
        break;
      case sf::Event::GainedFocus:
        m_redraw_due = true;
        break;
      case sf::Event::LostFocus:
        m_redraw_due = true;
        releaseAll(out);
        out.push_back({Keyboard::FOCUSLOST, KEY_PRESSED});
        out.push_back({Keyboard::FOCUSLOST, KEY_RELEASED});
        break;
      case sf::Event::KeyPressed: {
        const Keyboard::Key key = keyFromSfml(event.key.code);
        if (key == Keyboard::UNDEFINED_KEY || m_down[key]) break;
        m_down[key] = true;
        out.push_back({key, KEY_PRESSED});
        break;
      }
      case sf::Event::KeyReleased: {
        const Keyboard::Key key = keyFromSfml(event.key.code);
        if (key == Keyboard::UNDEFINED_KEY || !m_down[key]) break;
        m_down[key] = false;
        out.push_back({key, KEY_RELEASED});
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace df
