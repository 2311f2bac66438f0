# Installs the program where a desktop finds it, and packs the same tree as a
# .deb. Included at the end of the top-level CMakeLists.txt, so paths below are
# relative to the source root.

include(GNUInstallDirs)

install(TARGETS composite-motion RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The video encoder, loaded by the program from this folder beside its binary.
install(TARGETS cm_video LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/composite-motion)
# Stripped as Debian strips its binaries: the compilers' notes go too.
foreach(installed ${CMAKE_INSTALL_BINDIR}/composite-motion
                  ${CMAKE_INSTALL_LIBDIR}/composite-motion/$<TARGET_FILE_NAME:cm_video>)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
install(FILES packaging/composite-motion.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The variant file's MIME type; Debian's shared-mime-info trigger updates the
# database when the package is installed.
install(FILES packaging/composite-motion-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME composite-motion.xml)
# The theme looks an icon up by its bare name in each size folder.
install(FILES packaging/icons/composite-motion-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME composite-motion.png)
install(FILES packaging/icons/composite-motion.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Read before the copy built into the program (see app/translations.cpp).
install(FILES ${cm_qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/composite-motion/translations)
# What software centres show; the id is the reversed domain of the maintainers'
# address.
set(CM_APPSTREAM_ID example.c_seed_8024ba64.composite_motion)
install(FILES packaging/${CM_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog go compressed as Debian wants them: at the
# highest level, with no name or time stamp, so the same text packs the same.
set(cm_doc_dir ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${cm_doc_dir})
foreach(doc composite-motion.1 changelog)
  add_custom_command(OUTPUT ${cm_doc_dir}/${doc}.gz
                     COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc} > ${cm_doc_dir}/${doc}.gz
                     DEPENDS packaging/${doc} VERBATIM)
endforeach()
add_custom_target(cm_docs ALL DEPENDS ${cm_doc_dir}/composite-motion.1.gz ${cm_doc_dir}/changelog.gz)
install(FILES ${cm_doc_dir}/composite-motion.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# What lintian may not hold against the package, each with its reason.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME composite-motion)
# Debian's place, named after the package (CMAKE_INSTALL_DOCDIR is named after
# the project).
install(FILES packaging/copyright ${cm_doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/composite-motion)

set(CM_PACKAGE_MAINTAINER
    "Composite Motion maintainers <maintainers@users.noreply.c-seed-8024ba64.example>"
    CACHE STRING "Maintainer field of the .deb")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME composite-motion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Composite Motion")
set(CPACK_PACKAGE_CONTACT "${CM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D animation of the composite motion of a point")
# Debian wants the long description wrapped; CPack indents each line.
set(CPACK_PACKAGE_DESCRIPTION
    "A teaching aid for theoretical mechanics, in Russian and in English.\n\
A cart travels by a translational law while a disk on a frame on the cart\n\
turns by a rotational law; a point fixed on the disk is tracked and its\n\
coordinates are shown. The laws' coefficients and the point can be edited\n\
while it runs.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the binary links come from dpkg-shlibdeps. What it loads or
# reads without linking is named by hand: the Mesa drivers behind libGL, and a
# sans-serif font for the interface's text, since Qt brings none of its own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
# Qt's own catalogues, read at start-up, put its dialogs and menus in the
# interface's language; without them they speak English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
