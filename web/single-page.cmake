# Writes pounce-single.html: the page with its style, its scripts and the whole game (wasm and
# data embedded in pounce-single.js) inline, so it needs no server.
file(READ ${SOURCE_DIR}/index.html page)
file(READ ${SOURCE_DIR}/pounce-page.css style)
file(READ ${BUILD_DIR}/pounce-single.js game_script)
string(REPLACE "<link rel=\"stylesheet\" href=\"pounce-page.css\">" "<style>\n${style}</style>" page "${page}")
# A page opened from the disk has no offline copy to install and no icon file beside it.
string(REPLACE "<link rel=\"manifest\" href=\"pounce.webmanifest\">\n" "" page "${page}")
string(REPLACE "<link rel=\"icon\" href=\"pounce.svg\" type=\"image/svg+xml\">" "<link rel=\"icon\" href=\"data:,\">" page "${page}")
foreach(name pounce-status pounce-page pounce-online pounce-pads pounce-touch pounce-settings pounce-offline)
  file(READ ${SOURCE_DIR}/${name}.js page_script)
  # An inline script ends at the first "</script"; the code must not hold one.
  string(FIND "${page_script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "an inline script would end early: '</script' inside ${name}.js")
  endif()
  string(REPLACE "<script src=\"${name}.js\"></script>" "<script>\n${page_script}</script>" page "${page}")
endforeach()
string(FIND "${game_script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "an inline script would end early: '</script' inside the generated code")
endif()
string(REPLACE "<script src=\"pounce.js\"></script>" "<script>\n${game_script}</script>" page "${page}")
file(WRITE ${BUILD_DIR}/pounce-single.html "${page}")
