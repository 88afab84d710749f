# Install rules and the Debian package: the program, its manual page, the sample packs and the
# documents a Debian package carries.
include(GNUInstallDirs)

# The manual page and the changelog, compressed as Debian wants them.
set(corvalin_compressed)
foreach(pair "man/corvalin.1|corvalin.1.gz" "cmake/debian/changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${compressed}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/${source} -DDESTINATION=${CMAKE_BINARY_DIR}/${compressed}
            -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    VERBATIM)
  list(APPEND corvalin_compressed ${CMAKE_BINARY_DIR}/${compressed})
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${corvalin_compressed})

install(TARGETS corvalin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its plugins (SWORD, and cairo and pango for the cards) in ../lib/corvalin,
# whatever the system's library folder.
install(TARGETS corvalin_sword corvalin_cards LIBRARY DESTINATION lib/corvalin)
install(FILES ${CMAKE_BINARY_DIR}/corvalin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CORVALIN_SAMPLE_PACKS} DESTINATION ${CMAKE_INSTALL_DATADIR}/corvalin)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvalin)

set(CPACK_PACKAGE_NAME corvalin)
set(CPACK_PACKAGE_VENDOR "The corvalin developers")
set(CPACK_PACKAGE_CONTACT "The corvalin developers <maintainers@users.noreply.c-seed-7e2dcfef.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memorise Bible verses from memory packs in a terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "corvalin drills the Scripture Cards of a memory pack (*.PAK files of fixed\n"
    "441-byte records in code page 437, as on old DOS disks) in random order, from\n"
    "the reference to the verse or back, keeps a score, retests the missed cards,\n"
    "prints packs and edits them. Commands export packs as text, import text as\n"
    "packs, check packs and make pocket cards of them as a PDF to print and cut.\n"
    "Sample packs of King James verses come with it.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# Depends on exactly the libraries the program links (libncursesw6, libcups2, the C++ runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The printing system's library is loaded only when printing, SQLite only when a drill starts,
# and cairo, pango and fontconfig (with the typeface the cards are set in) only when cards are
# made, so the linker's list lacks them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcups2, libsqlite3-0, libcairo2, libpango-1.0-0, libpangocairo-1.0-0, libfontconfig1, fonts-dejavu-core")
# Verses are looked up in an installed Bible; without one the program says how to install it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sword-text-kjv")
set(CPACK_STRIP_FILES ON)
include(CPack)
