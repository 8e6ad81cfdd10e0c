# The program's libraries as scripts/check-layers reads them: one line per
# library with its folder, its sources and the libraries it links. The check
# runs when CMake configures, so a circle or an include of a library that is
# not linked stops the configuration with the file named.

# The libraries of the folders below `dir`, tests, benchmarks and tools left out.
function(zt_collect_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found)
  foreach(target ${targets})
    get_target_property(kind ${target} TYPE)
    if(kind MATCHES "^(STATIC|OBJECT|INTERFACE)_LIBRARY$" AND target MATCHES "^zt_")
      list(APPEND found ${target})
    endif()
  endforeach()
  foreach(sub ${subdirs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${sub})
    if(NOT rel MATCHES "^(tests|bench|tools)(/|$)")
      zt_collect_libraries(${sub} more)
      list(APPEND found ${more})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(zt_check_layers)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  zt_collect_libraries(${CMAKE_SOURCE_DIR} libraries)
  set(layout "")
  foreach(target ${libraries})
    get_target_property(kind ${target} TYPE)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    foreach(var sources links)
      if(NOT ${var})
        set(${var} "")
      endif()
    endforeach()
    # Generated sources (moc, rcc) are no part of the graph.
    list(FILTER sources EXCLUDE REGEX "\\$<|${CMAKE_BINARY_DIR}")
    string(APPEND layout "${target}\t${kind}\t${folder}\t${sources}\t${links}\n")
  endforeach()
  set(file ${CMAKE_BINARY_DIR}/layers.tsv)
  file(WRITE ${file} "${layout}")
  # The graph goes to <build>/libraries.dot; docs/libraries.dot is its copy in the tree.
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-layers ${file} ${CMAKE_SOURCE_DIR}
                          --dot ${CMAKE_BINARY_DIR}/libraries.dot
                  RESULT_VARIABLE rc ERROR_VARIABLE faults)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The libraries break their layers:\n${faults}")
  endif()
endfunction()
