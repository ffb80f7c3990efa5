;;; movrel.el --- compilation-mode support for the Movrel help compiler  -*- lexical-binding: t -*-

;;; Commentary:

;; Movrel names its source once, on a line "File NAME", and then writes one
;; report line per finding: the line number left-aligned in 8 columns, a
;; blank, the message from column 10 and the quoted source line, each line
;; ended by CR LF.  A report line carries no file name, so the entry below
;; takes it from the nearest "File " line above it.
;;
;; "Successfully opened output file" and "Description found" are shown as
;; information, which `next-error' passes over; the findings of Helplint,
;; which writes the same report ("Warning: ..."), as warnings; every other
;; report line is an error.  A "Runtime error" line (a failed read or
;; write) is an error of the file being compiled, without a line.
;;
;; Setup:
;;   (add-to-list 'load-path "PREFIX/share/helptools/emacs")
;;   (require 'movrel)
;; then M-x compile with "Movrel guide.hsrc" or "make".

;;; Code:

(require 'compile)

;; A help source holds the IDE's character set, code page 437, with CR LF
;; line ends.  Emacs reads *.hsrc so, whatever the language environment,
;; and any other file whose first line is a %OUTFILE line;
;; the line ends stay as the file has them (a lone LF, which Movrel keeps
;; inside a line, is then shown rather than turned into CR LF on saving),
;; and a new source gets CR LF.
(defconst movrel-source-name "\\.hsrc\\'"
  "File names of help sources.")

(add-to-list 'auto-coding-alist (cons movrel-source-name 'cp437))

(defun movrel-source-coding (size)
  "Code page 437 for a file of another name that begins with a %OUTFILE line.
SIZE is the length of the text read, from point."
  (when (and (>= size 8)
             (let ((case-fold-search t)) (looking-at "%OUTFILE")))
    'cp437))

(add-to-list 'auto-coding-functions #'movrel-source-coding)

(defun movrel-new-source-coding ()
  "Give a new help source code page 437 with CR LF line ends."
  (when (string-match-p movrel-source-name buffer-file-name)
    (setq buffer-file-coding-system 'cp437-dos))
  nil)

(add-hook 'find-file-not-found-functions #'movrel-new-source-coding)

(defun movrel-compilation-file ()
  "Return the source named by the last \"File \" line before this match."
  (save-excursion
    (save-match-data
      (goto-char (match-beginning 0))
      (if (re-search-backward "^File \\([^\r\n]+\\)" nil t)
          (match-string-no-properties 1)
        "*unknown*"))))

(defconst movrel-compilation-error-regexps
  '((movrel
     "^\\([0-9]+\\) +\\(?:\\(\\(?:Successfully opened output file\\|Description found\\) \"\\)\\|\\(Warning: \\)\\)?[^\r\n]*"
     movrel-compilation-file 1 nil (3 . 2))
    (movrel-runtime
     "^Runtime error [0-9]+ at [0-9A-F]+:[0-9A-F]+\\."
     movrel-compilation-file nil nil 2))
  "Entries for `compilation-error-regexp-alist-alist' that read Movrel's report.")

(dolist (entry movrel-compilation-error-regexps)
  (setf (alist-get (car entry) compilation-error-regexp-alist-alist) (cdr entry))
  (add-to-list 'compilation-error-regexp-alist (car entry)))

(provide 'movrel)

;;; movrel.el ends here
