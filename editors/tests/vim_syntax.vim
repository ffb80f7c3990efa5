" Opens syntax.hsrc (g:source) with filetype detection and checks the syntax
" group at known places; failures go to g:out, which stays empty on success.
let v:errmsg = ''
filetype plugin on
syntax on
execute 'edit ' . fnameescape(g:source)
let s:load_error = v:errmsg

" [line, column, group]
let s:cases = [
      \ [1, 1, 'helpsrcOutfile'], [1, 10, 'helpsrcOutName'], [1, 9, ''],
      \ [2, 3, 'helpsrcComment'],
      \ [3, 1, 'helpsrcCommand'], [3, 13, ''], [3, 14, 'helpsrcDescription'],
      \ [4, 1, 'helpsrcLabel'], [5, 1, 'helpsrcTitle'],
      \ [6, 1, 'helpsrcTopic'], [6, 5, 'helpsrcXref'], [6, 13, 'helpsrcXref'],
      \ [6, 14, 'helpsrcXrefLabel'], [6, 15, 'helpsrcXrefLabel'], [6, 16, 'helpsrcTopic'],
      \ [6, 21, 'helpsrcXrefNoLabel'], [6, 30, 'helpsrcXrefNoLabel'], [6, 31, 'helpsrcTopic'],
      \ [7, 8, 'helpsrcTildes'], [7, 9, 'helpsrcTildes'], [7, 21, 'helpsrcXrefOpen'],
      \ [7, 25, 'helpsrcXrefOpen'],
      \ [8, 1, 'helpsrcTopic'],
      \ [9, 1, 'helpsrcLabel'], [10, 1, 'helpsrcTitle'],
      \ [11, 3, 'helpsrcTildes'], [11, 17, 'helpsrcXref'], [11, 20, 'helpsrcTildes'],
      \ [11, 25, 'helpsrcXrefLabel'],
      \ [12, 1, 'helpsrcBadCommand'],
      \ [13, 1, 'helpsrcCommand'], [14, 1, 'helpsrcComment'],
      \ [15, 1, 'helpsrcIndexKeyword'], [15, 9, 'helpsrcIndexLine'], [15, 12, 'helpsrcIndexLabel'],
      \ [16, 1, 'helpsrcIndexKeyword'], [16, 8, 'helpsrcIndexLine'], [16, 16, 'helpsrcIndexLabel'],
      \ [17, 12, 'helpsrcIndexBadLabel'],
      \ [18, 1, 'helpsrcEnd'], [19, 1, 'helpsrcTrailer'],
      \ ]

let s:failures = []
if s:load_error !=# ''
  call add(s:failures, 'loading the file gave: ' . s:load_error)
endif
if &filetype !=# 'helpsrc'
  call add(s:failures, 'filetype is "' . &filetype . '", not helpsrc')
endif
if &fileformat !=# 'dos'
  call add(s:failures, 'fileformat is ' . &fileformat)
endif
if get(b:, 'current_compiler', get(g:, 'current_compiler', '')) !=# 'movrel'
  call add(s:failures, 'the movrel compiler is not set')
endif
for [s:line, s:col, s:group] in s:cases
  let s:found = synIDattr(synID(s:line, s:col, 0), 'name')
  if s:found !=# s:group
    call add(s:failures, printf('line %d column %d: %s, expected %s (%s)',
          \ s:line, s:col, s:found ==# '' ? 'no group' : s:found, s:group, getline(s:line)))
  endif
endfor
call writefile(s:failures, g:out)
qall!
