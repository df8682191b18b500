# Run by CPack on the package's staging folder before the .deb is made: Debian keeps games'
# programs in /usr/games, so they move there from /usr/bin (the room server too, and its unit is
# pointed there). The data, /usr/share/pounce, is found from either, being the same distance away.
set(staged "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(EXISTS "${staged}/bin")
  file(MAKE_DIRECTORY "${staged}/games")
  file(GLOB programs "${staged}/bin/*")
  foreach(program ${programs})
    get_filename_component(name "${program}" NAME)
    file(RENAME "${program}" "${staged}/games/${name}")
  endforeach()
  file(REMOVE_RECURSE "${staged}/bin")
endif()
# The server's unit names the program where the package keeps it.
set(unit "${staged}/lib/systemd/system/pounce-server.service")
if(EXISTS "${unit}")
  file(READ "${unit}" text)
  string(REGEX REPLACE "ExecStart=[^ ]*/pounce-server" "ExecStart=/usr/games/pounce-server" text "${text}")
  file(WRITE "${unit}" "${text}")
endif()
