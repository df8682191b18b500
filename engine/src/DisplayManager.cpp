// Draws characters, strings and sprite frames into the frame's cell grid in view coordinates, all
// rounded by toCell, and hands each finished grid to the front end's screen.
#include "df/DisplayManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "df/Frame.h"
#include "df/GameManager.h"
#include "df/WorldManager.h"
#include "df/platform/FrontEnd.h"

namespace df {

int toCell(float value) {
  double v = std::floor(static_cast<double>(value) + 0.5);
  // Far-off or invalid coordinates land well outside any grid instead of overflowing.
  if (!(v > -1.0e9)) return -1000000000;
  if (v > 1.0e9) return 1000000000;
  return static_cast<int>(v);
}

DisplayManager::DisplayManager() : m_grid(), m_shown() { setType("DisplayManager"); }
DisplayManager::~DisplayManager() = default;

DisplayManager& DisplayManager::getInstance() {
  static DisplayManager instance;
  return instance;
}

int DisplayManager::startUp() {
  const Config& config = GameManager::getInstance().getConfig();
  m_grid.resize(config.window_horizontal_chars, config.window_vertical_chars);
  m_shown.resize(config.window_horizontal_chars, config.window_vertical_chars);
  m_notices_allowed = false;
  m_notices_shown = false;  // a new screen starts with none
  m_notice_frames = 0;
  return Manager::startUp();
}

void DisplayManager::shutDown() {
  m_overlay = nullptr;
  Manager::shutDown();
}

namespace {
Vector toView(Vector world_pos) {
  Vector corner = WorldManager::getInstance().getView().getCorner();
  return world_pos - corner;
}
}  // namespace

int DisplayManager::drawCh(Vector world_pos, char ch, Color color) {
  if (!m_drawing) return 0;
  Vector v = toView(world_pos);
  m_grid.set(toCell(v.getX()), toCell(v.getY()), Cell{ch, color});
  return 0;
}

int DisplayManager::drawString(Vector world_pos, const std::string& str, Justification just, Color color) {
  if (!m_drawing) return 0;
  Vector v = toView(world_pos);
  float len = static_cast<float>(str.size());
  float start = v.getX();
  if (just == CENTER_JUSTIFIED) start = v.getX() - len / 2.0f;
  if (just == RIGHT_JUSTIFIED) start = v.getX() - len;
  int x = toCell(start);
  int y = toCell(v.getY());
  m_grid.setRun(x, y, str.data(), static_cast<int>(std::min<size_t>(str.size(), 1u << 30)), color);
  return 0;
}

int DisplayManager::drawFrame(Vector world_pos, const Frame& frame, Color color, char transparent) {
  int w = frame.getWidth();
  int h = frame.getHeight();
  if (w <= 0 || h <= 0) return -1;
  if (!m_drawing) return 0;
  Vector v = toView(world_pos);
  int left = toCell(v.getX() - static_cast<float>(w) / 2.0f);
  int top = toCell(v.getY() - static_cast<float>(h) / 2.0f);
  const size_t width = static_cast<size_t>(w);
  if (transparent == 0) {
    // Opaque: the frame's ready cells in this colour, a row at a time.
    const Cell* cells = frame.cells(color);
    for (int row = 0; row < h; ++row) m_grid.setCells(left, top + row, cells + static_cast<size_t>(row) * width, w);
    return 0;
  }
  // Row by row from the frame's text; a text shorter than w x h reads as blanks past its end.
  const std::string& text = frame.chars();
  for (int row = 0; row < h; ++row) {
    const size_t start = static_cast<size_t>(row) * width;
    const size_t held = start < text.size() ? std::min(width, text.size() - start) : 0;
    if (held > 0) m_grid.setRun(left, top + row, text.data() + start, static_cast<int>(held), color, transparent);
    if (held < width && transparent != ' ') {
      for (int col = static_cast<int>(held); col < w; ++col) m_grid.set(left + col, top + row, Cell{' ', color});
    }
  }
  return 0;
}

int DisplayManager::getHorizontal() const { return m_grid.getWidth(); }
int DisplayManager::getVertical() const { return m_grid.getHeight(); }
const CellGrid& DisplayManager::getGrid() const { return m_grid; }
const CellGrid& DisplayManager::getShownGrid() const { return m_shown; }

void DisplayManager::allowFrontEndNotices() {
  if (m_drawing) m_notices_allowed = true;
}

void DisplayManager::setDrawing(bool drawing) { m_drawing = drawing; }
bool DisplayManager::isDrawing() const { return m_drawing; }

void DisplayManager::setOverlay(std::function<void()> overlay) { m_overlay = std::move(overlay); }

void DisplayManager::showNotice(const std::string& line, int frames) {
  m_notice = line;
  m_notice_frames = frames;
}

void DisplayManager::swapBuffers() {
  if (m_overlay) m_overlay();
  if (m_notice_frames > 0 && m_grid.getHeight() > 0) {
    --m_notice_frames;
    const int width = m_grid.getWidth();
    const int row = m_grid.getHeight() - 1;
    const int start = std::max(0, (width - static_cast<int>(m_notice.size())) / 2);
    for (int x = 0; x < width; ++x) {
      const int i = x - start;
      const char ch = i >= 0 && i < static_cast<int>(m_notice.size()) ? m_notice[static_cast<size_t>(i)] : ' ';
      m_grid.set(x, row, Cell{ch, YELLOW});
    }
  }
  // The drawn grid becomes the shown one by exchange, not by copy.
  m_shown.swap(m_grid);
  FrontEnd& front_end = GameManager::getInstance().getFrontEnd();
  if (front_end.screen) {
    if (m_notices_allowed != m_notices_shown) front_end.screen->allowNotices(m_notices_allowed);
    m_notices_shown = m_notices_allowed;
    front_end.screen->present(m_shown);
  }
  m_notices_allowed = false;
  m_grid.clear();
}

}  // namespace df
