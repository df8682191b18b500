# POUNCE_DEBIAN_HARDENING: the compiler and linker flags Debian builds its packages with, all of
# its hardening included (fortified functions, stack protector, PIE, full RELRO, -z now), asked
# of dpkg-buildflags so they follow the system's policy. The packaged build turns it on.
option(POUNCE_DEBIAN_HARDENING "Build with dpkg-buildflags' flags, hardening=+all (for the package)" OFF)
if(POUNCE_DEBIAN_HARDENING)
  find_program(POUNCE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${POUNCE_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(POUNCE_DEB_${kind} UNIX_COMMAND "${flags}")
  endforeach()
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${POUNCE_DEB_CXXFLAGS}>" "$<$<COMPILE_LANGUAGE:C>:${POUNCE_DEB_CFLAGS}>"
                      ${POUNCE_DEB_CPPFLAGS})
  add_link_options(${POUNCE_DEB_LDFLAGS})
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
