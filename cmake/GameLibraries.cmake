# The game's module graph. Each game folder under src/ is one static library that links exactly the modules it
# includes; the graph has no cycles, and the include check (tools/include_check, run by the test suite) fails on an
# include that does not follow it. docs/architecture.md draws it.
#
# Classes register themselves by name (components, assets, asset loaders) from static objects in their own files, so
# a program that loads content must keep every object file of the registering libraries it depends on:
# pr_link_modules puts those object files into the program itself.

# Libraries whose classes register themselves by name.
set(PR_REGISTERING_LIBRARIES platform_motion platform_physics platform_content platform_render platform_canvas
    platform_audio platform_device)

# pr_game_module(folder [MODULES folder...] [PLATFORM platform_lib...]): the library game_<folder> from every .cpp
# of src/<folder>. MODULES are the game folders it includes (each already declared), PLATFORM the engine libraries.
function(pr_game_module folder)
  cmake_parse_arguments(M "" "" "MODULES;PLATFORM" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(game_${folder} STATIC ${sources})
  target_include_directories(game_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  set(libs "")
  foreach(m ${M_MODULES})
    if(NOT TARGET game_${m})
      message(FATAL_ERROR "module ${folder} needs module ${m}, which is not declared before it")
    endif()
    list(APPEND libs game_${m})
  endforeach()
  target_link_libraries(game_${folder} PUBLIC ${libs} ${M_PLATFORM})
  pr_declare_module(${folder} MODULES ${M_MODULES})
  set_property(GLOBAL APPEND PROPERTY PR_GAME_REGISTERING_LIBRARIES game_${folder})
endfunction()

# pr_declare_module(folder [MODULES folder...]): records the folder's allowed includes for the include check (every
# folder may include itself and the engine). pr_game_module calls it; src/app calls it for the program's library.
function(pr_declare_module folder)
  cmake_parse_arguments(M "" "" "MODULES" ${ARGN})
  list(JOIN M_MODULES " " deps)
  set_property(GLOBAL APPEND PROPERTY PR_MODULE_GRAPH "${folder}: platform ${deps}")
endfunction()

# Writes the graph for the include check: one line per folder, "folder: allowed folders...". The engine (platform)
# includes only itself.
function(pr_write_module_graph file)
  get_property(lines GLOBAL PROPERTY PR_MODULE_GRAPH)
  set(text "platform:\n")
  foreach(l ${lines})
    string(APPEND text "${l}\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
endfunction()

# pr_link_modules(target lib...): links the libraries and, whole, every registering library among them and among
# their dependencies, so that no registration is dropped; nothing outside their dependencies is linked.
function(pr_link_modules target)
  get_property(game_registering GLOBAL PROPERTY PR_GAME_REGISTERING_LIBRARIES)
  set(registering ${PR_REGISTERING_LIBRARIES} ${game_registering})
  set(todo ${ARGN})
  set(seen "")
  while(todo)
    list(POP_FRONT todo lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  target_link_libraries(${target} PRIVATE ${ARGN})
  foreach(lib ${seen})
    if(lib IN_LIST registering)
      # The library's object files go into the program itself, so none is dropped; the archive still brings the
      # library's own dependencies, and the linker never takes an object from it twice.
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()
