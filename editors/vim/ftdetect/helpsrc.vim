" Help sources: *.hsrc, or any file whose first line is the %OUTFILE line.
autocmd BufNewFile,BufRead *.hsrc setfiletype helpsrc
autocmd BufRead * if getline(1) =~? '^%OUTFILE' | call s:OtherSource() | endif

" A source holds the IDE's character set, code page 437: box drawing and
" accents are single bytes above 127, which 'fileencodings' would take for
" Latin-1.  Read *.hsrc as code page 437 (writing it back the same way), and
" give new ones code page 437 with CR LF.
autocmd BufReadPre *.hsrc let g:helpsrc_fileencodings = &fileencodings | set fileencodings=cp437
autocmd BufReadPost *.hsrc if exists('g:helpsrc_fileencodings') | let &fileencodings = g:helpsrc_fileencodings | unlet g:helpsrc_fileencodings | endif
autocmd BufNewFile *.hsrc setlocal fileencoding=cp437 fileformat=dos

" A source of another name, known by its first line, was read before its
" name said what it is: read it again as code page 437 (unless it is so
" already, or changed), so that it is also written back so.
function! s:OtherSource() abort
  if &fileencoding !=# 'cp437' && !&modified
    edit ++enc=cp437
  endif
  set filetype=helpsrc
endfunction
