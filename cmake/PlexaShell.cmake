# The editor shell: what the application object, its windows and the desktop
# integration add to the targets of the top-level file.

include(GNUInstallDirs)

# Instances reach each other through local sockets (src/platform/CInstanceNotifier).
target_link_libraries(plexa_platform PRIVATE Qt6::Network)

# Toolbar and window icons, compiled into the editor.
file(GLOB PLEXA_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/icons/*.svg)
qt_add_resources(plexa_app plexa_icons PREFIX / BASE ${CMAKE_SOURCE_DIR}/resources FILES ${PLEXA_ICON_FILES})

# --- desktop integration (freedesktop) -------------------------------------
set(PLEXA_APP_ID "com.vantoro.Plexa")
set(PLEXA_MIME_TYPE "application/x-plexa-project")
set(PLEXA_DOC_ICON "application-x-plexa-project")
target_compile_definitions(plexa_app PRIVATE PLEXA_APP_ID="${PLEXA_APP_ID}")
# The window class X11 docks match the launcher by: Qt names it after the
# application name main() sets.
set(PLEXA_WM_CLASS "plexa")
# The maker's product page (the about box's), where the published metainfo's
# screenshot is served from.
set(PLEXA_PRODUCT_PAGE "https://www.vantoro.example/plexa/" CACHE STRING "The product page of the metainfo")
set(PLEXA_SCREENSHOT_URL "${PLEXA_PRODUCT_PAGE}screenshots/canvas.png" CACHE STRING
    "Where the screenshot the build makes (share/plexa/screenshots/canvas.png) is published")
# The release date is the date of the commit built (a reproducible date of the
# sources, never the day of the build), or SOURCE_DATE_EPOCH's.
execute_process(COMMAND git log -1 --format=%cs
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE PLEXA_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE git_result ERROR_QUIET)
if(NOT git_result EQUAL 0 OR NOT PLEXA_RELEASE_DATE MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
    string(TIMESTAMP PLEXA_RELEASE_DATE "%Y-%m-%d" UTC)
endif()

configure_file(${CMAKE_SOURCE_DIR}/packaging/plexa.desktop.in ${CMAKE_BINARY_DIR}/packaging/${PLEXA_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/plexa.thumbnailer.in ${CMAKE_BINARY_DIR}/packaging/plexa.thumbnailer @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/plexa.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${PLEXA_APP_ID}.metainfo.xml @ONLY)

install(TARGETS plexa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PLEXA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/plexa-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${PLEXA_APP_ID}.xml)
install(FILES ${CMAKE_BINARY_DIR}/packaging/plexa.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PLEXA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The screenshot of the metainfo: the editor's window with a fixture drawing,
# made by the editor itself on the offscreen platform.
set(PLEXA_SCREENSHOT ${CMAKE_BINARY_DIR}/packaging/screenshots/canvas.png)
# The runtime folder of the editor's start is private to its owner.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/screenshot-home/runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/packaging/screenshot-home/runtime
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(PLEXA_SCREENSHOT_FIXTURE ${CMAKE_SOURCE_DIR}/tests/data/projects/mixed300.PlexaProject)
add_custom_command(OUTPUT ${PLEXA_SCREENSHOT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/screenshots
            ${CMAKE_BINARY_DIR}/packaging/screenshot-home/config ${CMAKE_BINARY_DIR}/packaging/screenshot-home/data
            ${CMAKE_BINARY_DIR}/packaging/screenshot-home/cache
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            HOME=${CMAKE_BINARY_DIR}/packaging/screenshot-home
            XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/packaging/screenshot-home/config
            XDG_DATA_HOME=${CMAKE_BINARY_DIR}/packaging/screenshot-home/data
            XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/packaging/screenshot-home/cache
            XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/packaging/screenshot-home/runtime
            $<TARGET_FILE:plexa> --screenshot ${PLEXA_SCREENSHOT} ${PLEXA_SCREENSHOT_FIXTURE}
    DEPENDS plexa ${PLEXA_SCREENSHOT_FIXTURE}
    VERBATIM)
add_custom_target(plexa_screenshot ALL DEPENDS ${PLEXA_SCREENSHOT})
install(FILES ${PLEXA_SCREENSHOT} DESTINATION ${CMAKE_INSTALL_DATADIR}/plexa/screenshots)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/app.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${PLEXA_APP_ID}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/document.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes RENAME ${PLEXA_DOC_ICON}.svg)

# Fixed-size icons for desktops that do not scale SVG icons, rendered from the
# same pictures at build time when rsvg-convert is there.
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    foreach(size IN ITEMS 16 32 48 64 128 256)
        foreach(kind IN ITEMS app document)
            if(kind STREQUAL "app")
                set(name ${PLEXA_APP_ID})
                set(context apps)
            else()
                set(name ${PLEXA_DOC_ICON})
                set(context mimetypes)
            endif()
            set(png ${CMAKE_BINARY_DIR}/icons/${size}/${name}.png)
            add_custom_command(OUTPUT ${png}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
                COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/resources/icons/${kind}.svg
                DEPENDS ${CMAKE_SOURCE_DIR}/resources/icons/${kind}.svg
                VERBATIM)
            list(APPEND PLEXA_ICON_PNGS ${png})
            install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/${context})
        endforeach()
    endforeach()
    add_custom_target(plexa_icon_pngs ALL DEPENDS ${PLEXA_ICON_PNGS})
endif()

# The canvas window's own cursor pictures, compiled into the canvas layer.
file(GLOB PLEXA_CURSOR_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/cursors/*.svg)
qt_add_resources(plexa_canvas plexa_cursors PREFIX / BASE ${CMAKE_SOURCE_DIR}/resources FILES ${PLEXA_CURSOR_FILES})

# The item palette's pictures, compiled into the panels layer.
qt_add_resources(plexa_panels plexa_palette PREFIX / BASE ${CMAKE_SOURCE_DIR}/resources
                 FILES ${CMAKE_SOURCE_DIR}/resources/palette/palette.svg)
