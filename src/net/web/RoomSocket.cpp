// openRoomSocket: emscripten's WebSocket made and its three callbacks set, or the reason it
// could not be.
#include "net/web/RoomSocket.h"

#include "net/web/WebRoomLink.h"

EMSCRIPTEN_WEBSOCKET_T openRoomSocket(const std::string& url, void* p_user, const RoomSocketCallbacks& callbacks,
                                      const char* needed_for, std::string& error) {
  if (!emscripten_websocket_is_supported()) {
    error = std::string("this browser has no WebSockets, which ") + needed_for + " needs";
    return 0;
  }
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = url.c_str();
  attributes.protocols = WebRoomLink::SUBPROTOCOL;
  attributes.createOnMainThread = EM_TRUE;
  const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
  if (socket <= 0) {
    // The browser refuses the address itself (not ws:// or wss://, or a port it blocks).
    error = "cannot open a connection to the server " + url;
    return 0;
  }
  emscripten_websocket_set_onopen_callback(socket, p_user, callbacks.opened);
  emscripten_websocket_set_onmessage_callback(socket, p_user, callbacks.arrived);
  emscripten_websocket_set_onclose_callback(socket, p_user, callbacks.closed);
  return socket;
}
