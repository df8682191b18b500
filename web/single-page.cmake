# Writes pounce-single.html: the page with its style, its script and the whole game (wasm and
# data embedded in pounce-single.js) inline, so it needs no server.
file(READ ${SOURCE_DIR}/index.html page)
file(READ ${SOURCE_DIR}/pounce-page.css style)
file(READ ${SOURCE_DIR}/pounce-page.js page_script)
file(READ ${BUILD_DIR}/pounce-single.js game_script)
# An inline script ends at the first "</script"; the generated code must not hold one.
string(FIND "${game_script}${page_script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "an inline script would end early: '</script' inside the generated code")
endif()
string(REPLACE "<link rel=\"stylesheet\" href=\"pounce-page.css\">" "<style>\n${style}</style>" page "${page}")
string(REPLACE "<script src=\"pounce-page.js\"></script>" "<script>\n${page_script}</script>" page "${page}")
string(REPLACE "<script src=\"pounce.js\"></script>" "<script>\n${game_script}</script>" page "${page}")
file(WRITE ${BUILD_DIR}/pounce-single.html "${page}")
