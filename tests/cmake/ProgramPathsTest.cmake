# The paths that the test programs find from their own folder, with the checkout or the build folder
# reached through a link. A program sees its folder with every link resolved (/proc/self/exe), and
# joins the relative path to it without looking at the disk.
# Run as: cmake -DWORK=<scratch folder> -P ProgramPathsTest.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/ProgramPaths.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/checkout/tools/testserver" "${WORK}/elsewhere/deeper/build")
file(REAL_PATH "${WORK}" work)
file(CREATE_LINK "${work}/elsewhere/deeper/build" "${work}/checkout/build-link" SYMBOLIC)
file(CREATE_LINK "${work}/checkout" "${work}/checkout-link" SYMBOLIC)

# The program folder and the path as the build is configured with them; the folder the program
# really runs in; where the path must lead from there.
function(check givenFolder givenPath realFolder expected)
  set(TARVIK_BIN_DIR "${givenFolder}")
  tarvik_program_relative_path(relative "${givenPath}")
  # Joined as testsupport::FromProgramFolder joins it.
  cmake_path(APPEND realFolder "${relative}" OUTPUT_VARIABLE found)
  cmake_path(NORMAL_PATH found)
  string(REGEX REPLACE "(.)/$" "\\1" found "${found}")
  if(EXISTS "${found}")
    file(REAL_PATH "${found}" found)
  endif()
  if(NOT found STREQUAL expected)
    message(SEND_ERROR "From program folder \"${givenFolder}\" to \"${givenPath}\": \"${relative}\" leads "
                       "from \"${realFolder}\" to \"${found}\", not \"${expected}\"")
  endif()
endfunction()

# The build folder reached through a link to another depth; its program folder is not made yet.
check("${work}/checkout/build-link/bin" "${work}/checkout/tools/testserver"
      "${work}/elsewhere/deeper/build/bin" "${work}/checkout/tools/testserver")
check("${work}/checkout/build-link/bin" "${work}/checkout/build-link/screenshots"
      "${work}/elsewhere/deeper/build/bin" "${work}/elsewhere/deeper/build/screenshots")
check("${work}/checkout/build-link/bin" "${work}/checkout/build-link/bin"
      "${work}/elsewhere/deeper/build/bin" "${work}/elsewhere/deeper/build/bin")
# The checkout reached through a link, the build folder inside it.
check("${work}/checkout-link/build/bin" "${work}/checkout-link/tools/testserver"
      "${work}/checkout/build/bin" "${work}/checkout/tools/testserver")

file(REMOVE_RECURSE "${WORK}")
