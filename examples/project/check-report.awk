# awk -f check-report.awk MAP REPORT
#
# Movrel's exit code says nothing about the source, so the build reads the
# report: every report line other than "Successfully opened output file"
# and "Description found" is a problem.  The problems are printed as Movrel
# wrote them, under the report's "File " line, so that an editor reading the
# build output finds them; then each line number is traced back to its part
# through MAP (from assemble.awk).  Exit code 1 when there was a problem.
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
}
END {
  if (problems == 0) exit 0
  print "Where the problems are in the parts:"
  for (i = 1; i <= problems; i++) {
    n = number[i]
    if (n == 0) { print "  line 0: the report names no source line"; continue }
    part = 0
    for (p = 1; p <= parts; p++) if (start[p] <= n) part = p
    if (part == 0) print "  line " n ": no part"
    else print "  line " n ": " name[part] ", line " (n - start[part] + 1)
  }
  exit 1
}
