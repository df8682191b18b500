// A piece of music under a label, streamed by the audio output.
// play resumes a paused music where it was paused and starts a stopped one from its beginning.
#ifndef DF_MUSIC_H
#define DF_MUSIC_H

#include <string>

namespace df {

enum MusicStatus {
  MUSIC_STOPPED,
  MUSIC_PLAYING,
  MUSIC_PAUSED,
};

class Music {
 public:
  explicit Music(std::string label);
  ~Music();

  const std::string& getLabel() const;
  void play(bool loop = true);
  void pause();  // only a playing music pauses
  void stop();
  MusicStatus getStatus() const;

  // What of a music belongs to the world's state, as (name, field) pairs: what a saved state
  // copies, loads back and puts into a frame's checksum.
  template <class F>
  void savedFields(F&& f) {
    f("status", m_status);
  }

 private:
  std::string m_label;
  MusicStatus m_status;
};

}  // namespace df

#endif
