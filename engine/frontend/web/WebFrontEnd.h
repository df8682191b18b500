// Builds the browser front end (canvas screen, page keys, WebAudio, page clock) and keeps
// plain pointers to its parts for the page's entry point.
#ifndef DF_WEB_FRONT_END_H
#define DF_WEB_FRONT_END_H

#include "df/platform/FrontEnd.h"
#include "web/WebAudio.h"
#include "web/WebKeys.h"
#include "web/WebScreen.h"

namespace df {

struct WebParts {
  WebScreen* screen;
  WebKeys* keys;
  WebAudio* audio;
};

// The pointers stay valid while the engine owns the front end (until GameManager::shutDown).
FrontEnd makeWebFrontEnd(WebParts* parts = nullptr);

}  // namespace df

#endif
