# cmake -DGZIP=... -DIN=... -DOUT=... -P Gzip.cmake
# OUT is IN compressed as Debian wants its manual pages and changelogs: at the highest level, with
# neither the file's name nor its time inside, so that the same input gives the same bytes.
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND "${GZIP}" -9 -n -c "${IN}" OUTPUT_FILE "${OUT}.part" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}.part")
  message(FATAL_ERROR "gzip ${IN} failed (${rc})")
endif()
file(RENAME "${OUT}.part" "${OUT}")
