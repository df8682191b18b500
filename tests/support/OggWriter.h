// Writes a short Ogg Vorbis tone with libvorbis, so the sound tests have a real file to decode
// without shipping one.
#ifndef POUNCE_TEST_OGG_WRITER_H
#define POUNCE_TEST_OGG_WRITER_H

#include <string>

namespace testsupport {

// A mono tone of `seconds` at 22050 Hz; false when the file cannot be written.
bool writeOggTone(const std::string& path, double seconds, double frequency = 440.0);

}  // namespace testsupport

#endif
