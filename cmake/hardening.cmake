# Release builds are hardened as Debian hardens its packages, with the flags
# dpkg-buildflags (dpkg-dev) gives when every hardening feature is on (bind-now
# is off by default): fortified functions, the strong stack protector, read-only
# relocations bound at start-up. Only the hardening flags are taken: the
# optimisation stays CMake's Release one, and no source path is remapped, so
# the tests still find their files. Included before any target is made, so
# every target, tests and benchmarks too, is built as the package is.

if(NOT CM_SANITIZE)
  find_program(CM_DPKG_BUILDFLAGS dpkg-buildflags)
  if(CM_DPKG_BUILDFLAGS)
    set(env "DEB_BUILD_MAINT_OPTIONS=hardening=+all qa=-all reproducible=-all optimize=-all"
            "DEB_CFLAGS_MAINT_STRIP=-g -O2" "DEB_CXXFLAGS_MAINT_STRIP=-g -O2")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${CM_DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(CM_HARDENING_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    add_compile_options("$<$<CONFIG:Release>:${CM_HARDENING_CPPFLAGS};${CM_HARDENING_CXXFLAGS}>")
    add_link_options("$<$<CONFIG:Release>:${CM_HARDENING_LDFLAGS}>")
  else()
    message(WARNING "dpkg-buildflags (dpkg-dev) not found: the Release build is not hardened")
  endif()
endif()
