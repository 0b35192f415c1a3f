# Installs the build into PREFIX (emptied first) and plays MainGame for a second as a player would
# (no --data-dir), from a folder outside both trees, with HOME and the XDG folders inside PREFIX.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${PREFIX} failed (${rc})")
endif()

set(home ${PREFIX}/home)
set(elsewhere ${PREFIX}/elsewhere)
file(MAKE_DIRECTORY ${home} ${elsewhere})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_DATA_HOME=${home}/data XDG_CACHE_HOME=${home}/cache
          XDG_STATE_HOME=${home}/state
          ${PREFIX}/bin/nightward --headless --scene MainGame --seconds 1
  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game exited ${rc}:\n${out}\n${err}")
endif()
if(err MATCHES "not found|cannot|no such")
  message(FATAL_ERROR "the installed game missed something:\n${err}")
endif()
file(GLOB navmeshes ${home}/cache/nightward/navcache/*)
if(NOT navmeshes)
  message(FATAL_ERROR "no navmesh cached under XDG_CACHE_HOME (${home}/cache/nightward/navcache)")
endif()
if(EXISTS ${home}/data/nightward/navcache)
  message(FATAL_ERROR "the navmesh cache is among the saves (${home}/data/nightward/navcache)")
endif()
if(NOT EXISTS ${home}/state/nightward/nightward.log)
  message(FATAL_ERROR "no log in XDG_STATE_HOME (${home}/state/nightward/nightward.log)")
endif()
message(STATUS "installed into ${PREFIX}; MainGame ran from ${elsewhere}")
