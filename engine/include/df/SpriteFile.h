// Parses the engine's text sprite format (see docs/sprite-format.md) strictly:
// a malformed file yields no sprite and one message naming the file, the line and the fault.
#ifndef DF_SPRITE_FILE_H
#define DF_SPRITE_FILE_H

#include <memory>
#include <string>

namespace df {

class Sprite;

class SpriteFile {
 public:
  // Parses text as if read from the file `origin`. On failure returns nullptr and sets error to
  // "<origin>:<line>: <what is wrong>" (line 0 when the fault is not on a line).
  static std::unique_ptr<Sprite> parse(const std::string& text, const std::string& origin,
                                       std::string& error);
  // Reads and parses the file. A missing one gives "<path>: cannot open: <reason>"; one that
  // fails the file check (a folder, FIFO or device, over MAX_SPRITE_FILE_BYTES) is never read
  // and gives "<path>: not read: <reason>".
  static std::unique_ptr<Sprite> load(const std::string& path, std::string& error);
  // Writes a sprite in the same format; parse(write(s)) gives back the same sprite.
  static std::string write(const Sprite& sprite);
};

}  // namespace df

#endif
