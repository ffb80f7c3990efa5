" Help sources: *.hsrc, or any file whose first line is the %OUTFILE line.
autocmd BufNewFile,BufRead *.hsrc setfiletype helpsrc
autocmd BufRead * if getline(1) =~? '^%OUTFILE' | set filetype=helpsrc | endif
