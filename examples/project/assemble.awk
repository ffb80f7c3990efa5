# awk -v first=LINE -v last=LINE -v map=MAPFILE -f assemble.awk PART...
#
# Joins the parts of a help source into one, every line ended by CR LF
# (Movrel does not end a line at a bare LF, so parts saved either way come
# out right), with the optional lines FIRST before and LAST after them.
# MAP receives one line per part: the number of its first line in the
# joined source, a blank, its name.
function emit(text) { printf "%s\r\n", text; lines++ }
BEGIN {
  if (first != "") { print 1, "(written by the Makefile)" > map; emit(first) }
}
FNR == 1 { print lines + 1, FILENAME > map }
{ sub(/\r$/, ""); emit($0) }
END {
  if (last != "") { print lines + 1, "(written by the Makefile)" > map; emit(last) }
}
