# Window-system and sound bindings of the player: SDL2 for its own windows and the mixer, Xlib for
# windows other programs own. Only the programs link them; the core never does.
add_library(lumi_bindings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SdlWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11Host.cpp)
target_link_libraries(lumi_bindings PUBLIC SDL2::SDL2 SDL2_mixer::SDL2_mixer X11::X11 X11::Xext lumi_platform)
target_include_directories(lumi_bindings PUBLIC ${CMAKE_SOURCE_DIR}/src)
