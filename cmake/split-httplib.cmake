# The HTTP library is one header of about 9,000 lines, and every unit that
# includes it compiles its whole implementation again: most of the Windows
# build's time. split_httplib() cuts it, as the library's own split does and as
# Debian builds it, into a declaring header and one source file in OUT: the text
# between its two marker lines is the implementation, which loses its `inline`.
function(split_httplib IN OUT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${IN})
  file(READ ${IN} text)
  set(marker "\n// ----------------------------------------------------------------------------\n")
  string(LENGTH "${marker}" mlen)
  string(FIND "${text}" "${marker}" first)
  string(FIND "${text}" "${marker}" last REVERSE)
  if(first EQUAL -1 OR first EQUAL last)
    message(FATAL_ERROR "${IN}: the implementation's marker lines were not found")
  endif()
  math(EXPR from "${first} + ${mlen}")
  math(EXPR size "${last} - ${from}")
  math(EXPR rest "${last} + ${mlen} - 1")
  string(SUBSTRING "${text}" 0 ${first} head)
  string(SUBSTRING "${text}" ${from} ${size} body)
  string(SUBSTRING "${text}" ${rest} -1 tail)
  string(REPLACE "inline " "" body "${body}")
  # Copied only when changed, so a new configure does not rebuild everything.
  file(WRITE ${OUT}/new/httplib.h "${head}${tail}")
  file(WRITE ${OUT}/new/httplib.cc "#include \"httplib.h\"\n\nnamespace httplib {\n${body}\n} // namespace httplib\n")
  configure_file(${OUT}/new/httplib.h ${OUT}/httplib.h COPYONLY)
  configure_file(${OUT}/new/httplib.cc ${OUT}/httplib.cc COPYONLY)
endfunction()
