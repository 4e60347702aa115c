# What a Windows build needs around the compiler: every program in one folder
# with the DLLs and Qt plugins it loads beside it (so each runs as it is), and
# when cross-compiling, Wine to run the tests.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# GCC 12 warns of overlapping copies inside its own std::string at -O2
# ("literal" + std::string), a known false alarm of that release.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

# The compiler's own runtime DLLs, wherever this MinGW keeps them.
set(OSTRILO_DEPLOY_FILES "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
    list(APPEND OSTRILO_DEPLOY_FILES "${found}")
  endif()
endforeach()

# Call once the whole tree is read: Qt, when the build uses it, is found by
# then, and its DLLs and plugins are copied too.
function(ostrilo_add_deploy_target)
  set(files ${OSTRILO_DEPLOY_FILES})
  set(plugins "")
  if(Qt6_DIR)
    get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
    file(GLOB qt_dlls "${qt_prefix}/bin/Qt6*.dll")
    list(APPEND files ${qt_dlls})
    # The Qt installer and our own prefix keep them in plugins/, MSYS2 in share/qt6/plugins/.
    foreach(dir "${qt_prefix}/plugins" "${qt_prefix}/share/qt6/plugins")
      if(NOT plugins AND IS_DIRECTORY "${dir}/platforms")
        set(plugins "${dir}")
      endif()
    endforeach()
  endif()
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  foreach(file IN LISTS files)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endforeach()
  foreach(kind platforms styles imageformats iconengines)
    if(plugins AND IS_DIRECTORY "${plugins}/${kind}")
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory
           "${plugins}/${kind}" "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${kind}")
    endif()
  endforeach()
  add_custom_target(deploy ALL ${commands}
                    COMMENT "Copying the runtime DLLs and Qt plugins beside the programs" VERBATIM)
endfunction()

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(OSTRILO_WINE wine)
  if(OSTRILO_WINE)
    set(OSTRILO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    set(OSTRILO_WINE_FONTDIR "Z:\\usr\\share\\fonts\\truetype\\dejavu")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  else()
    message(STATUS "No Wine found: the Windows tests are built but cannot be run here")
  endif()
endif()
