# Installs the build into a fresh prefix and runs the installed game from another folder, on a scene
# that only the installed copy holds, so it passes only when the game finds its installed assets.
# -DBUILD_DIR=... -DPREFIX=... -DFIXTURE=<a scene file> -DVALIDATE=<desktop-file-validate or empty>
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/nightward share/nightward/scenes/MainGame.json share/nightward/sounds
          share/applications/nightward.desktop share/icons/hicolor/scalable/apps/nightward.svg)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()
configure_file(${FIXTURE} ${PREFIX}/share/nightward/scenes/OnlyInstalled.json COPYONLY)
file(MAKE_DIRECTORY ${PREFIX}/elsewhere)
foreach(scene OnlyInstalled MainGame)
  execute_process(COMMAND ${PREFIX}/bin/nightward --headless --scene ${scene} --seconds 1 --data-dir ${PREFIX}/saves
                  WORKING_DIRECTORY ${PREFIX}/elsewhere RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed game did not run ${scene} (${rc}): ${err}")
  endif()
endforeach()
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/nightward.desktop RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
  endif()
endif()
