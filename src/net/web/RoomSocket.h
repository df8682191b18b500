// Opening the page's WebSocket to a Pounce server's door, as the playing and the watching links
// both do: binary messages, the room subprotocol, the callbacks on the page's own thread.
#ifndef POUNCE_NET_WEB_ROOM_SOCKET_H
#define POUNCE_NET_WEB_ROOM_SOCKET_H

#include <emscripten/websocket.h>

#include <string>

struct RoomSocketCallbacks {
  em_websocket_open_callback_func opened;
  em_websocket_message_callback_func arrived;
  em_websocket_close_callback_func closed;
};

// The socket, with `p_user` given to each callback; 0 with the reason in `error` when the
// browser has no WebSockets (`needed_for` says what wanted one) or refuses the address.
EMSCRIPTEN_WEBSOCKET_T openRoomSocket(const std::string& url, void* p_user, const RoomSocketCallbacks& callbacks,
                                      const char* needed_for, std::string& error);

#endif
