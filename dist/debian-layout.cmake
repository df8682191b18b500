# Run by CPack on the package's staging folder before the .deb is made: Debian keeps games'
# programs in /usr/games, so they move there from /usr/bin. The data, /usr/share/pounce, is found
# from either, being the same distance away.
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
