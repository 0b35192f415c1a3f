# Generated assets: the sound set, written by nw_synth into the build's assets folder.
# A stamp file stands for the whole set; it is remade whenever the synthesizer changes.
set(NW_SOUNDS_DIR ${NW_GENERATED_ASSETS}/sounds)
# The synthesizer uses only the standard library: drop the game libraries the tools get by
# default, so the sounds (and the tests that wait for them) never wait for every area to build.
set_property(TARGET nw_synth PROPERTY LINK_LIBRARIES "")
add_custom_command(
  OUTPUT ${NW_SOUNDS_DIR}/.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${NW_SOUNDS_DIR}
  COMMAND nw_synth ${NW_SOUNDS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${NW_SOUNDS_DIR}/.stamp
  DEPENDS nw_synth
  COMMENT "Synthesizing the sound set into ${NW_SOUNDS_DIR}"
  VERBATIM)
add_custom_target(nw_assets ALL DEPENDS ${NW_SOUNDS_DIR}/.stamp)

# The game and the tests read the sounds; the test targets are defined after this file is
# included, so the dependencies are added at the end of the directory.
function(nw_assets_dependents)
  foreach(t nightward test_core test_prefs test_physics test_render test_ui test_game test_app)
    if(TARGET ${t})
      add_dependencies(${t} nw_assets)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL nw_assets_dependents)
