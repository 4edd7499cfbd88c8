# The installed game: the binary, its content, icons, desktop entry and AppStream metainfo in the
# places GNUInstallDirs names, and a Debian package of them (cpack -G DEB).
include(GNUInstallDirs)

set(TIDEFANG_APP_ID "com.tidefang.game")  # also the game's AppId setting's default

# The icons in the hicolor theme's sizes, drawn by tidefang-icons (app/icon_maker.cpp).
set(TIDEFANG_ICON_SIZES 16 24 32 48 64 128 256 512)
set(TIDEFANG_ICON_DIR ${CMAKE_BINARY_DIR}/app/icons)
set(icon_files "")
foreach(size ${TIDEFANG_ICON_SIZES})
  list(APPEND icon_files ${TIDEFANG_ICON_DIR}/${size}.png)
endforeach()
file(GLOB_RECURSE icon_inputs CONFIGURE_DEPENDS ${TIDEFANG_CONTENT_DIR}/*)
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:tidefang-icons>
          ${TIDEFANG_CONTENT_DIR} ${TIDEFANG_ICON_DIR} ${TIDEFANG_ICON_SIZES}
  DEPENDS tidefang-icons ${icon_inputs}
  COMMENT "Drawing the desktop icons")
add_custom_target(tidefang_icons ALL DEPENDS ${icon_files})

set(TIDEFANG_HOMEPAGE "https://tidefang.example.com" CACHE STRING
    "Home page named in the AppStream metainfo; its screenshots are under <home page>/gallery/")
# The gallery shots the metainfo shows (docs/gallery/, written by scripts/gallery); the first is the default.
set(TIDEFANG_GALLERY_SHOTS city-flyover.png jungle-fight.png city-fight.png city-raid-fight.png)
foreach(shot IN LISTS TIDEFANG_GALLERY_SHOTS)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/docs/gallery/${shot})
    message(FATAL_ERROR "the metainfo names docs/gallery/${shot}, which is not there")
  endif()
endforeach()
set(TIDEFANG_SCREENSHOTS "")
foreach(shot IN ITEMS ${TIDEFANG_GALLERY_SHOTS})
  if(TIDEFANG_SCREENSHOTS STREQUAL "")
    string(APPEND TIDEFANG_SCREENSHOTS "    <screenshot type=\"default\">\n")
  else()
    string(APPEND TIDEFANG_SCREENSHOTS "    <screenshot>\n")
  endif()
  list(GET shot 0 file)
  string(APPEND TIDEFANG_SCREENSHOTS "      <image>${TIDEFANG_HOMEPAGE}/gallery/${file}</image>\n    </screenshot>\n")
endforeach()
set(TIDEFANG_SCREENSHOTS_XML "${TIDEFANG_SCREENSHOTS}")
set(TIDEFANG_METAINFO ${CMAKE_BINARY_DIR}/app/${TIDEFANG_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/app/desktop/${TIDEFANG_APP_ID}.metainfo.xml.in ${TIDEFANG_METAINFO} @ONLY)

install(TARGETS tidefang RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TIDEFANG_CONTENT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tidefang/content)
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/${TIDEFANG_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TIDEFANG_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${TIDEFANG_ICON_SIZES})
  install(FILES ${TIDEFANG_ICON_DIR}/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TIDEFANG_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
# A package ships stripped binaries (the debug information stays in the build tree).
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME tidefang)
set(CPACK_PACKAGE_VENDOR "The Tidefang developers")
set(CPACK_PACKAGE_CONTACT "The Tidefang developers <developers@tidefang.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sea creature action game in jungle and city quests")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, not linked: the system font and a GL driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
