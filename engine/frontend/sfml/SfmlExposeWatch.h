// Tells the window when X has lost part of its picture (uncovered, mapped, restored), which SFML
// does not report: a connection of its own asks X for the window's Expose events.
#ifndef DF_SFML_EXPOSE_WATCH_H
#define DF_SFML_EXPOSE_WATCH_H

namespace df {

class SfmlExposeWatch {
 public:
  SfmlExposeWatch() = default;
  ~SfmlExposeWatch();
  SfmlExposeWatch(const SfmlExposeWatch&) = delete;
  SfmlExposeWatch& operator=(const SfmlExposeWatch&) = delete;

  // Starts watching the X window `window`; false when no connection to the display could be made.
  bool start(unsigned long window);
  void stop();
  bool watching() const;
  // True when the window was exposed since the last call; reads only what X has already sent.
  bool exposed();

 private:
  void* m_display = nullptr;  // the watch's own X connection
};

}  // namespace df

#endif
