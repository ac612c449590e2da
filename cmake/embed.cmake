# Writes the bytes of IN as a C++ array in OUT, behind server/page.h.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" body "${body}")
file(WRITE ${OUT} "#include \"page.h\"\nnamespace {\nconst unsigned char bytes[] = {\n${body}0};\n}\nstd::string_view page() { return {reinterpret_cast<const char*>(bytes), ${size}}; }\n")
