// A static block of the arena, platform or wall: a sprite, the default hard solidness
// and a type string by which the cats tell what they touched.
#include "arena/Terrain.h"

#include "df/FieldSink.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"

namespace {

// Sprite and type of a block of the given kind; the type is set even without a sprite.
void setUp(Terrain& block) {
  const char* label = block.kind == 1 ? "terrain_wall" : "terrain_simple";
  const char* type = block.kind == 1 ? "Terrain_Wall" : "Terrain_Platform";
  df::Sprite* p_sprite = df::ResourceManager::getInstance().getSprite(label);
  if (!p_sprite) {
    df::LogManager::getInstance().writeLog("Terrain::Terrain(): Warning! Sprite '%s' not found", label);
  } else {
    block.setSprite(p_sprite, true);
    block.setSpriteSlowdown(3);
  }
  block.setType(type);
}

}  // namespace

Terrain::Terrain() : kind(0) { setUp(*this); }

Terrain::Terrain(const std::string& kind) : kind(0) {
  if (kind == "wall") this->kind = 1;
  if (kind == "platform") this->kind = 0;
  setUp(*this);
}

Terrain::~Terrain() {}

int Terrain::eventHandler(const df::Event*) { return 0; }

void Terrain::fields(df::FieldSink& sink) const { sink.number("kind", kind); }
