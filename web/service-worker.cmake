# Writes pounce-sw.js from its template: the list of the page's files and a name for this build
# taken from their contents, so any change to any of them makes browsers fetch the new build.
set(files index.html pounce-page.css pounce-status.js pounce-page.js pounce-online.js pounce-pads.js pounce-touch.js
          pounce-settings.js pounce-offline.js pounce.js pounce.wasm pounce.data pounce.webmanifest pounce.svg)
set(hashes "")
set(POUNCE_OFFLINE_FILES "'./'")
foreach(file ${files})
  file(SHA256 ${BUILD_DIR}/${file} hash)
  string(APPEND hashes "${hash}")
  string(APPEND POUNCE_OFFLINE_FILES ", '${file}'")
endforeach()
string(SHA256 whole "${hashes}")
string(SUBSTRING "${whole}" 0 16 POUNCE_BUILD_ID)
configure_file(${SOURCE_DIR}/pounce-sw.js.in ${BUILD_DIR}/pounce-sw.js @ONLY)
