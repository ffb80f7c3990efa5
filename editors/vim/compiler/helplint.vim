" Vim compiler file
" Compiler:    Helplint, the help checker
"
" Helplint writes its report in Movrel's form (a banner, "File NAME", then
" one report line per finding), so the error format is Movrel's; only the
" program differs.  Its own findings begin with "Warning: ".
"
" Use :compiler helplint, then :make.

if exists("current_compiler")
  finish
endif
runtime compiler/movrel.vim
let current_compiler = "helplint"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet makeprg=Helplint\ %:S
