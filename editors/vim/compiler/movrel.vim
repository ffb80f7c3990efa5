" Vim compiler file
" Compiler:    Movrel, the help compiler
"
" Movrel names its source once, on a line "File NAME", and then writes one
" report line per finding: the line number left-aligned in 8 columns, a
" blank, the message from column 10 and the quoted source line.  Lines end
" with CR LF.  The quickfix text is everything from column 10, since the
" quoted line completes several messages (the missing "%END", the name of a
" file that cannot be opened).
"
" The two informational messages ("Successfully opened output file" and
" "Description found") are left out, so an empty quickfix list means a clean
" compilation and :cfirst goes straight to the first problem.
"
" Use :compiler movrel, then :make; for a project built by make, also
" :setlocal makeprg=make.

if exists("current_compiler")
  finish
endif
let current_compiler = "movrel"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

CompilerSet makeprg=Movrel\ %:S

" Each pattern comes first with the CR that ends every line of the report,
" so that it stays out of file names and messages, and again without it for
" reports whose line ends were already converted.  A literal CR after %f
" also lets the file name hold any character but CR.
let s:cr = "\r"
let s:efm = [
      \ '%-PFile %f' . s:cr,
      \ '%-PFile %f',
      \ '%-G%\d%\+%*[ ]Successfully opened output file "%.%#',
      \ '%-G%\d%\+%*[ ]Description found "%.%#',
      \ '%l%*[ ]%m' . s:cr,
      \ '%l%*[ ]%m',
      \ '%\%%(Runtime error %\)%\@=%m' . s:cr,
      \ '%\%%(Runtime error %\)%\@=%m',
      \ '%-G%.%#',
      \ ]
execute 'CompilerSet errorformat=' . escape(join(s:efm, ','), ' \|"')
unlet s:cr s:efm

let &cpo = s:cpo_save
unlet s:cpo_save
