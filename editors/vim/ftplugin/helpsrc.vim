" Vim filetype plugin for help sources of the Movrel help compiler.

if exists("b:did_ftplugin")
  finish
endif
let b:did_ftplugin = 1

setlocal commentstring=#\ %s
let b:undo_ftplugin = "setlocal commentstring<"

" Movrel ends a line at CR LF or CR; a bare LF stays inside the line, so a
" source with Unix line ends reads as one long line.  New sources get CR LF;
" an existing one with bare LF is pointed out rather than rewritten.
if line('$') == 1 && getline(1) ==# '' && &modifiable
  setlocal fileformat=dos
elseif &fileformat ==# 'unix' && &modifiable
  echohl WarningMsg
  echomsg 'helpsrc: this file ends lines with a bare LF, which Movrel does not take as a line end; ":set fileformat=dos" and write it to fix'
  echohl None
endif

compiler movrel
