" Vim syntax file
" Language:    help source for the Movrel help compiler
"
" What the compiler sees in a line is decided by its first character, so
" most items here are anchored at the start of a line:
"   %OUTFILE name       first line only; the name starts in column 10
"   %DESCRIPTION text   the text starts in column 14
"   %INDEX              opens an index section, up to the next "%" line
"   %label              opens a topic, up to the next "%" line; the line
"                       after it is the topic's title
"   %END                the end of the source; nothing after it is read
"   # ...               a comment outside topics; inside a topic the line
"                       is help text, so it is not shown as a comment there
" Inside topics, ~text~:label is a cross reference and two or more tildes in
" a row are literal tildes.  Index lines hold a keyword (before the first
" blank) and a label (after the last blank).

if exists("b:current_syntax")
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syn case ignore

" Lowest priority first: any "%" line that no later rule claims is a command
" the compiler rejects.
syn match helpsrcBadCommand /^%.*/
syn match helpsrcComment /^#.*/ contains=@Spell

" Column 9 after %OUTFILE and column 13 after %DESCRIPTION are separators,
" whatever they hold.
syn match helpsrcOutfile /\%1l^%OUTFILE/
syn match helpsrcOutName /\%1l\%(^%OUTFILE.\)\@<=.*/
syn match helpsrcCommand /^%DESCRIPTION/
syn match helpsrcDescription /\%(^%DESCRIPTION.\)\@<=.*/ contains=@Spell
syn match helpsrcEnd /^%END$/ nextgroup=helpsrcTrailer skipnl
syn region helpsrcTrailer start=/^/ end=/\%$/ contained

" A label: blanks, a sign, decimal digits or $ and hex digits, nothing else.
syn region helpsrcTopic matchgroup=helpsrcLabel
      \ start=/^% *[-+]\=\%(\d\+\|\$\x\+\)$/ end=/^\ze%/
      \ contains=helpsrcTitle,@helpsrcText
syn match helpsrcTitle contained
      \ /\%(^% *[-+]\=\%(\d\+\|\$\x\+\)\n\)\@<=.*/ contains=@helpsrcText

" A single tilde (no tilde on either side) delimits a cross reference; the
" text between two of them may hold groups of tildes.
syn cluster helpsrcText contains=helpsrcTildes,helpsrcXref,helpsrcXrefNoLabel,helpsrcXrefOpen,@Spell
syn match helpsrcTildes /\~\~\+/ contained
syn match helpsrcXrefOpen contained
      \ /\~\@<!\~\~\@!\%([^~]\|\~\~\+\)*$/
syn match helpsrcXrefNoLabel contained
      \ /\~\@<!\~\~\@!\%([^~]\|\~\~\+\)\{-}\~\@<!\~\~\@!\%(:\d\)\@!/
      \ contains=helpsrcTildes
syn match helpsrcXref contained
      \ /\~\@<!\~\~\@!\%([^~]\|\~\~\+\)\{-}\~\@<!\~\~\@!\ze:\d/
      \ contains=helpsrcTildes nextgroup=helpsrcXrefLabel
syn match helpsrcXrefLabel /:\d\+/ contained

syn region helpsrcIndex matchgroup=helpsrcCommand start=/^%INDEX.*$/ end=/^\ze%/
      \ contains=helpsrcComment,helpsrcIndexLine
syn match helpsrcIndexLine /^[^#%].*/ contained
      \ contains=helpsrcIndexKeyword,helpsrcIndexBadLabel,helpsrcIndexLabel
syn match helpsrcIndexKeyword /^[^ ]\+\ze / contained
syn match helpsrcIndexBadLabel /\%(^\| \)\zs[^ ]*$/ contained
syn match helpsrcIndexLabel /\%(^\| \)\zs[-+]\=\%(\d\+\|\$\x\+\)$/ contained

" Topics may be long; only a scan from the top tells topic from index text.
syn sync fromstart

hi def link helpsrcBadCommand   Error
hi def link helpsrcComment      Comment
hi def link helpsrcOutfile      PreProc
hi def link helpsrcOutName      String
hi def link helpsrcCommand      PreProc
hi def link helpsrcDescription  String
hi def link helpsrcEnd          PreProc
hi def link helpsrcTrailer      Comment
hi def link helpsrcLabel        Label
hi def link helpsrcTitle        Title
hi def link helpsrcTildes       SpecialChar
hi def link helpsrcXref         Underlined
hi def link helpsrcXrefLabel    Identifier
hi def link helpsrcXrefNoLabel  Error
hi def link helpsrcXrefOpen     Error
hi def link helpsrcIndexKeyword Identifier
hi def link helpsrcIndexLabel   Number
hi def link helpsrcIndexBadLabel Error

let b:current_syntax = "helpsrc"

let &cpo = s:cpo_save
unlet s:cpo_save
