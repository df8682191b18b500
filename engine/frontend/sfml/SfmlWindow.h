// The window shared by the window front end's screen and key source: it shows the cell grid
// with the font "df-font.ttf" and turns the window's key events into presses and releases.
#ifndef DF_SFML_WINDOW_H
#define DF_SFML_WINDOW_H

#include <SFML/Graphics.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "df/CellGrid.h"
#include "df/platform/KeySource.h"
#include "sfml/SfmlExposeWatch.h"

namespace df {

struct Config;

const std::string FONT_FILENAME = "df-font.ttf";

class SfmlWindow {
 public:
  // The first call opens the window; the screen and the key source both call it, and the
  // window closes with the last close. 0, or -1 with a one-line reason.
  int open(const Config& config, std::string& error);
  void close();
  bool isOpen() const;

  // Draws the frame: only the quads of cells that changed since the last present are rebuilt,
  // then the whole grid goes out in one draw call. After a resize every cell is rebuilt once,
  // with the font size chosen for the new cell size. A frame where no cell changed is not drawn
  // at all, unless the window needs its picture again (just opened, resized, exposed, focus
  // gained or lost).
  void present(const CellGrid& frame);
  // Presses and releases from the window's events; a lost focus releases every key that is down
  // and then reports FOCUSLOST (a press and its release). Notes the events after which the
  // window must be drawn again.
  void poll(std::vector<KeyInput>& out, bool& close_requested);

  // For tests and benchmarks: the font size chosen, the cell size in pixels at the window's
  // current size, how many cells the last present rebuilt and how many frames the window has
  // shown (drawn and swapped) since it opened.
  unsigned getCharacterSize() const;
  sf::Vector2f getCellSize() const;
  int getCellsRebuilt() const;
  long getFramesShown() const;

 private:
  int loadFont(std::string& error);
  // What a player does about a font file that is there but cannot be used.
  static std::string fontFix(const std::string& font);
  bool fits(unsigned size, float cell_width, float cell_height);
  void chooseCharacterSize(float cell_width, float cell_height);
  void layOut(int width, int height);
  void layOutBars();
  void setGlyph(int x, int y, Cell cell);
  void fitView(unsigned width, unsigned height);
  void releaseAll(std::vector<KeyInput>& out);

  int m_users = 0;
  // Made in open: any SFML graphics object connects to the X display when constructed, and
  // SFML ends the program when there is none.
  std::unique_ptr<sf::RenderWindow> m_window;
  sf::Font m_font;
  const sf::Texture* m_texture = nullptr;
  std::array<sf::Glyph, 256> m_glyphs;  // by character code, for the chosen size
  unsigned m_char_size = 0;
  float m_aspect = 1;       // the configured window's width over its height, kept when resized
  sf::FloatRect m_grid;     // where the grid lies in the window, in the window's own pixels
  bool m_layout_due = true; // the window's size changed since the grid was laid out
  int m_baseline = 0;       // from a cell's top to the glyphs' baseline
  sf::Color m_background;
  std::vector<float> m_column_x;  // cell edges on whole pixels, one more than the cells
  std::vector<float> m_row_y;
  sf::VertexArray m_vertices;     // every cell's glyph quad, row by row
  sf::VertexArray m_bars;         // black quads around the grid, where it leaves room
  CellGrid m_drawn;               // what m_vertices shows
  int m_rebuilt = 0;
  long m_shown = 0;
  bool m_redraw_due = true;  // the window needs its picture again, changed cells or not
  SfmlExposeWatch m_exposures;
  std::array<bool, Keyboard::KEY_COUNT> m_down{};
};

}  // namespace df

#endif
