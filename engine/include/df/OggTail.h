// Whether an Ogg file ends where its stream ends: a music file cut short (a copy that stopped,
// a download that broke) still plays up to the cut, but the game says so in its log.
#ifndef DF_OGG_TAIL_H
#define DF_OGG_TAIL_H

#include <string>

namespace df {

// True when the file's last bytes are one whole Ogg page that marks the end of its stream.
// False, with what is wrong in `reason`, when the file ends inside a page or after a page that
// does not end the stream. It reads only the last 64 KiB or so of the file.
bool oggEndsWhole(const std::string& path, std::string& reason);

}  // namespace df

#endif
