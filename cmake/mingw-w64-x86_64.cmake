# Cross-compiles for 64-bit Windows with Debian's MinGW-w64. The posix-thread
# compilers, because the Qt for MinGW is built with them and std::thread needs
# them. Qt comes from OSTRILO_QT_MINGW, or else from where
# scripts/build-qt-windows.sh puts it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

if(DEFINED ENV{OSTRILO_QT_MINGW} AND NOT "$ENV{OSTRILO_QT_MINGW}" STREQUAL "")
  set(OSTRILO_QT_MINGW "$ENV{OSTRILO_QT_MINGW}")
else()
  get_filename_component(OSTRILO_QT_MINGW "${CMAKE_CURRENT_LIST_DIR}/../build/qt6-mingw" ABSOLUTE)
endif()
# try_compile reads this file again, in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTRILO_QT_MINGW)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${OSTRILO_QT_MINGW}")
list(APPEND CMAKE_PREFIX_PATH "${OSTRILO_QT_MINGW}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, rcc and uic are the build machine's own. Debian splits its Qt's CMake
# files from the rest of /usr, so the folder is named too.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
