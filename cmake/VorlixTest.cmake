# SPDX-License-Identifier: GPL-3.0-or-later
# Registers one test program per source file, run headless on the offscreen platform.
# The session bus is one that is not there: a test never reaches the desktop it runs on (the tests
# of what the program tells the desktop start a private bus of their own). The language is the
# source language, English, whatever the developer's is.
set(VORLIX_TEST_NO_BUS "unix:path=/nonexistent/vorlix-test-bus")
function(vorlix_add_test source)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE Qt6::Test vorlix_warnings ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_BINARY_DIR}/tests/generated)
    # VORLIX_TEST_LAUNCHER_<name>, when set, is a command that runs the test program.
    add_test(NAME ${name} COMMAND ${VORLIX_TEST_LAUNCHER_${name}} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-data/${name};XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-config/${name};QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=${VORLIX_TEST_NO_BUS};LC_ALL=C.UTF-8;LANGUAGE=;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"
        TIMEOUT 300)
endfunction()

# Every Test*.cpp in a folder becomes a test program linked with the given libraries.
function(vorlix_add_tests_in folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/Test*.cpp)
    foreach(source ${sources})
        vorlix_add_test(${source} ${ARGN})
    endforeach()
endfunction()
