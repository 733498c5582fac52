# Libraries whose classes register themselves by name (components, assets, asset loaders). Programs that load content
# link them whole so that no registration is dropped by the linker.
set(PR_REGISTERING_LIBRARIES "")
foreach(lib platform_motion platform_physics platform_content platform_render platform_canvas platform_audio
            platform_device game_framework game_ui game_runner game_merge game_clicker game_merge_runner
            game_ball_clicker game_arcade_idle game_devtools)
  if(TARGET ${lib})
    list(APPEND PR_REGISTERING_LIBRARIES ${lib})
  endif()
endforeach()

# pr_link_game(target): links every registering library whole, plus the engine core and preference store.
function(pr_link_game target)
  foreach(lib ${PR_REGISTERING_LIBRARIES})
    # The library's object files go into the program itself, so none is dropped; the archive still brings the
    # library's own dependencies, and the linker never takes an object from it twice.
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
  target_link_libraries(${target} PRIVATE platform_core platform_prefs)
endfunction()
