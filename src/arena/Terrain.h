// A static block of the arena: a platform to stand on or a wall to cling to.
// It registers for nothing and declines every event; characters tell the kinds by type.
#ifndef POUNCE_TERRAIN_H
#define POUNCE_TERRAIN_H

#include <string>

#include "df/Object.h"

class Terrain : public df::Object {
 public:
  Terrain();                          // a platform
  explicit Terrain(const std::string& kind);  // "wall" a wall, anything else a platform
  ~Terrain() override;
  int eventHandler(const df::Event* p_e) override;
  // Its own fields under their trace names, after the engine's: for a frame's checksum and
  // the trace.
  void fields(df::FieldSink& sink) const;

  int kind;  // 0 platform, 1 wall
};

#endif
