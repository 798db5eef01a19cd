# Paths that the test and benchmark programs find from their own folder.

# tarvik_real_path(<out> <path>): `path` with every symbolic link resolved, as the system resolves
# it. A path that does not exist yet (the program folder before the first build, a folder a build
# step makes) has its longest existing beginning resolved and the rest kept as given.
function(tarvik_real_path out path)
  set(existing "${path}")
  set(missing)
  while(NOT EXISTS "${existing}")
    cmake_path(GET existing PARENT_PATH parent)
    if(parent STREQUAL existing)
      break()
    endif()
    cmake_path(GET existing FILENAME name)
    if(NOT name STREQUAL "")
      list(PREPEND missing "${name}")
    endif()
    set(existing "${parent}")
  endwhile()
  file(REAL_PATH "${existing}" real)
  foreach(name IN LISTS missing)
    cmake_path(APPEND real "${name}")
  endforeach()
  cmake_path(NORMAL_PATH real)
  set(${out} "${real}" PARENT_SCOPE)
endfunction()

# tarvik_program_relative_path(<out> <path>): `path` relative to the program folder TARVIK_BIN_DIR,
# "." for the folder itself. Taken between the real paths of both, since a program finds its folder
# through /proc/self/exe, which has every link resolved: with the build folder reached through a
# link, the paths as given would lead elsewhere.
function(tarvik_program_relative_path out path)
  tarvik_real_path(folder "${TARVIK_BIN_DIR}")
  tarvik_real_path(target "${path}")
  file(RELATIVE_PATH relative "${folder}" "${target}")
  if(relative STREQUAL "")
    set(relative ".")
  endif()
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# tarvik_path_definitions(<target> <NAME> <path> [<NAME> <path>...]): for a test or benchmark program,
# defines each NAME as the path, found at run time from the program's own folder
# (testsupport::FromProgramFolder in tests/support/BuildPath.h, which the sources using NAME
# include). Absolute paths in the compile commands would differ from clone to clone, and the
# compiler cache would then build every source of the program anew in a fresh clone.
function(tarvik_path_definitions target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    tarvik_program_relative_path(relative "${path}")
    target_compile_definitions(${target} PRIVATE "${name}=testsupport::FromProgramFolder(\"${relative}\")")
  endwhile()
endfunction()
