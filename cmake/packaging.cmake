# What the Debian package installs, and the package itself (CPack's DEB
# generator). Included by CMakeLists.txt when QB_PACKAGING is on; make package
# drives it (see the Makefile).
#
# Layout: the program and its `uninstall` helper live together in
# /usr/lib/quillbrook (the removal screen looks for the helper beside the
# running program), /usr/bin/quillbrook links to the program, and the desktop
# files sit where the desktop looks for them.

set(QB_DESKTOP_ID "app.quillbrook.Quillbrook")
set(QB_PROGRAM_DIR "lib/quillbrook")
set(QB_PKG_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(QB_PKG_OUT "${CMAKE_BINARY_DIR}/packaging")
set(QB_RELEASE_DATE "2026-12-17" CACHE STRING "Date of this version's release (metainfo)")
file(MAKE_DIRECTORY "${QB_PKG_OUT}")

find_program(QB_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QB_GZIP gzip REQUIRED)

install(TARGETS quillbrook RUNTIME DESTINATION "${QB_PROGRAM_DIR}")
install(PROGRAMS "${QB_PKG_DIR}/uninstall" DESTINATION "${QB_PROGRAM_DIR}")
# A relative link, made here and installed as a link.
file(CREATE_LINK "../${QB_PROGRAM_DIR}/quillbrook" "${QB_PKG_OUT}/quillbrook" SYMBOLIC)
install(FILES "${QB_PKG_OUT}/quillbrook" DESTINATION bin)

install(FILES "${QB_PKG_DIR}/${QB_DESKTOP_ID}.desktop" DESTINATION share/applications)
configure_file("${QB_PKG_DIR}/${QB_DESKTOP_ID}.metainfo.xml.in" "${QB_PKG_OUT}/${QB_DESKTOP_ID}.metainfo.xml" @ONLY)
install(FILES "${QB_PKG_OUT}/${QB_DESKTOP_ID}.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${QB_PKG_DIR}/${QB_DESKTOP_ID}.mime.xml" DESTINATION share/mime/packages RENAME "${QB_DESKTOP_ID}.xml")
install(FILES "${QB_PKG_DIR}/copyright" DESTINATION share/doc/quillbrook)

# Generated files: PNG icons drawn from the SVG, the compressed changelog and
# manual page (gzip -n: no name or time inside, so the package is the same
# from one build to the next).
set(QB_GENERATED "")
install(FILES "${QB_PKG_DIR}/icons/${QB_DESKTOP_ID}.svg" DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png "${QB_PKG_OUT}/icons/${size}/${QB_DESKTOP_ID}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QB_PKG_OUT}/icons/${size}"
    COMMAND "${QB_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${QB_PKG_DIR}/icons/${QB_DESKTOP_ID}.svg"
    DEPENDS "${QB_PKG_DIR}/icons/${QB_DESKTOP_ID}.svg" VERBATIM)
  install(FILES "${png}" DESTINATION "share/icons/hicolor/${size}x${size}/apps")
  list(APPEND QB_GENERATED "${png}")
endforeach()
foreach(pair "changelog:share/doc/quillbrook/changelog.gz" "quillbrook.1:share/man/man1/quillbrook.1.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 src)
  list(GET pair 1 dest)
  get_filename_component(dest_dir "${dest}" DIRECTORY)
  get_filename_component(dest_name "${dest}" NAME)
  add_custom_command(OUTPUT "${QB_PKG_OUT}/${dest_name}"
    COMMAND "${QB_GZIP}" -9 -n -c "${QB_PKG_DIR}/${src}" > "${QB_PKG_OUT}/${dest_name}"
    DEPENDS "${QB_PKG_DIR}/${src}")
  install(FILES "${QB_PKG_OUT}/${dest_name}" DESTINATION "${dest_dir}")
  list(APPEND QB_GENERATED "${QB_PKG_OUT}/${dest_name}")
endforeach()
add_custom_target(qb_package_files DEPENDS ${QB_GENERATED})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# cpack installs what is already built: it must not build every target
# (the tests included) first. make package builds the program and these
# files itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbrook)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillbrook developers <help@${QB_MAKER_DOMAIN}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QB_MAKER_ORIGIN}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "encrypted vault for VA disability claim records")
# The synopsis is the summary above; CPack indents this text and turns the
# empty line into the " ." of the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillbrook keeps a veteran's disability claim file on this computer:
documents with their page text, conditions and ratings, a symptom journal,
appointments, deadlines and records requests. It works out the combined
rating, the estimated monthly compensation and the housing allowance,
prints summaries as PDF and makes encrypted backups.

Everything is encrypted with a key derived from the master password.
Nothing leaves the computer unless the user asks.")
# The shared libraries the program links (WebKitGTK 4.1, GTK, Tesseract,
# libsecret, OpenSSL, libargon2, libsodium, libqrencode, ICU...) are found by
# dpkg-shlibdeps; what the program starts or reads at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tesseract-ocr-eng, xdg-utils")
# A keyring for the remembered sign-in; pkexec for removing the package from
# the program's removal screen (without it the screen's helper names the
# command to run).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
