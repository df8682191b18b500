// The fingerprint of a game's data files: two players whose sprites or sounds differ would
// play different games, so the handshake compares this digest.
#ifndef POUNCE_DATA_DIGEST_H
#define POUNCE_DATA_DIGEST_H

#include <cstdint>
#include <string>

// A digest of every regular file under `folder`/sprites and `folder`/sounds: names relative
// to the folder in sorted order, each with its size and content. A file that cannot be read
// (or is larger than a data file can be) counts by its name and size only.
std::uint64_t dataDigest(const std::string& folder);

#endif
