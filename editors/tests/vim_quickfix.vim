" Loads g:report into the quickfix list with the compiler plugin g:compiler
" (movrel unless set) and writes one line per entry to g:out: file|line|text.
execute 'compiler ' . get(g:, 'compiler', 'movrel')
execute 'cfile ' . fnameescape(g:report)
let s:lines = []
for s:entry in getqflist()
  call add(s:lines, printf('%s|%d|%s', bufname(s:entry.bufnr), s:entry.lnum, s:entry.text))
endfor
call writefile(s:lines, g:out)
qall!
