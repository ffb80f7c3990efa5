# awk -f check-report.awk MAP REPORT
#
# Movrel's exit code says nothing about the source, so the build reads the
# report: every report line other than "Successfully opened output file"
# and "Description found" is a problem.  The problems are printed as Movrel
# wrote them, under the report's "File " line; then once more in the same
# layout under the name of the part that holds each line (through MAP, from
# assemble.awk), so that an editor reading the build output leads to the
# file the author edits.  Exit code 1 when there was a problem.
FNR == NR {
  parts++
  start[parts] = $1 + 0
  name[parts] = substr($0, index($0, " ") + 1)
  next
}
{
  text = $0
  sub(/\r$/, "", text)
}
text ~ /^File / { file_line = $0; next }
text ~ /^[0-9]+ / || text ~ /^Runtime error / {
  if (text ~ /^[0-9]+ +(Successfully opened output file|Description found) "/) next
  if (problems == 0 && file_line != "") print file_line
  print
  problems++
  number[problems] = text ~ /^[0-9]/ ? text + 0 : 0
  message[problems] = substr(text, 10)
}
END {
  if (problems == 0) exit 0
  print "The same problems in the parts of the source:"
  shown = 0
  for (i = 1; i <= problems; i++) {
    n = number[i]
    part = 0
    for (p = 1; p <= parts; p++) if (start[p] <= n) part = p
    # Line 0 and the lines the Makefile writes itself lie in no part.
    if (n == 0 || part == 0 || name[part] ~ /^\(/) continue
    if (part != shown) { printf "File %s\r\n", name[part]; shown = part }
    printf "%-8d %s\r\n", n - start[part] + 1, message[i]
  }
  exit 1
}
