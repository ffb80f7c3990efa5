;;; emacs_helpls.el --- checks Helpls in eglot, run by run_emacs_test.sh  -*- lexical-binding: t; coding: utf-8 -*-

;; Opens helpls.hsrc with eglot and Helpls (named by HELPLS) and checks
;; what the author sees: Movrel's findings at their lines in flymake,
;; M-. on a cross reference moving point to the label line, and a rename of
;; a label changing its cross references.  Failures go to
;; the file named by the first argument, one a line; "done" ends it.

(require 'helpls)

(defvar helpls-test-failures nil)
(defun helpls-test-check (ok what)
  (unless ok (push what helpls-test-failures)))

(defun helpls-test-wait (seconds condition)
  "Wait up to SECONDS for CONDITION, letting the server's messages in."
  (let ((deadline (+ (float-time) seconds)))
    (while (and (not (funcall condition)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (funcall condition)))

(defun helpls-test-shown ()
  "Every flymake diagnostic as \"LINE:MESSAGE\"."
  (mapcar (lambda (d)
            (format "%d:%s" (line-number-at-pos (flymake-diagnostic-beg d))
                    (flymake-diagnostic-text d)))
          (flymake-diagnostics)))

(defun helpls-test-bytes (file)
  "The bytes of FILE, as a unibyte string."
  (with-temp-buffer
    (set-buffer-multibyte nil)
    (insert-file-contents-literally file)
    (buffer-string)))

(defun helpls-test-shows (entry)
  (seq-some (lambda (shown) (string-match-p (regexp-quote entry) shown)) (helpls-test-shown)))

(let ((out (car command-line-args-left))
      (helpls-program (getenv "HELPLS")))
  (setq eglot-server-programs (cons `(helpsrc-mode . (,helpls-program)) eglot-server-programs))
  (find-file "helpls.hsrc")
  (helpls-test-check (eq major-mode 'helpsrc-mode) (format "major mode is %s" major-mode))
  ;; What eglot-ensure does after the next command, which batch mode never runs.
  (apply #'eglot (eglot--guess-contact))
  (helpls-test-wait 15 (lambda () (eglot-current-server)))
  (helpls-test-check (eglot-current-server) "eglot did not start Helpls")
  (flymake-mode 1)
  (flymake-start)
  (helpls-test-check (helpls-test-wait 15 (lambda () (helpls-test-shows "8:Movrel: Duplicate Context label found")))
                     (format "no duplicate label at line 8: %S" (helpls-test-shown)))
  (helpls-test-check (helpls-test-shows "12:Movrel: Context for Keyword not found")
                     (format "no keyword report at line 12: %S" (helpls-test-shown)))
  ;; M-. on ~Files~:30 of line 4.
  (goto-char (point-min))
  (forward-line 3)
  (search-forward "Files")
  (let ((backend (xref-find-backend)))
    (helpls-test-check (eq backend 'eglot) (format "the xref backend is %s" backend))
    (when (eq backend 'eglot)
      (xref-find-definitions (xref-backend-identifier-at-point backend))))
  (helpls-test-check (helpls-test-wait 10 (lambda () (= (line-number-at-pos) 10)))
                     (format "definition left point on line %d" (line-number-at-pos)))
  ;; M-x eglot-rename on the label line of %30.
  (goto-char (point-min))
  (forward-line 9)
  (forward-char 1)
  (eglot-rename "300")
  (helpls-test-check (helpls-test-wait 10 (lambda () (save-excursion (goto-char (point-min)) (search-forward "~Files~:300" nil t))))
                     "the cross reference was not renamed")
  (helpls-test-check (save-excursion (goto-char (point-min)) (forward-line 9) (looking-at "%300\r?$"))
                     (format "the label line reads %S" (save-excursion (goto-char (point-min)) (forward-line 9)
                                                                        (buffer-substring (point) (line-end-position)))))
  ;; A source in the IDE's code page (box drawing and accents are bytes
  ;; above 127) with CR LF: read as such, handed to Helpls (whose JSON takes
  ;; no raw bytes), and written back byte for byte but for the renamed label.
  (let ((original (helpls-test-bytes "cp437.hsrc")))
    (find-file "cp437.hsrc")
    (helpls-test-check (eq buffer-file-coding-system 'cp437-dos)
                       (format "cp437.hsrc read as %s" buffer-file-coding-system))
    (let ((lines (split-string (buffer-substring-no-properties (point-min) (point-max)) "\n")))
      (helpls-test-check (equal (seq-subseq lines 2 5) '("Café menu" "┌────────┐" "│ Müller │"))
                         (format "the buffer reads %S" (seq-subseq lines 0 7))))
    (apply #'eglot (eglot--guess-contact))
    (flymake-mode 1)
    (flymake-start)
    (helpls-test-check (helpls-test-wait 15 (lambda () (helpls-test-shows "7:Movrel: Context for Keyword not found: no topic has label 77; readers are sent to topic 2, \"Déjà vu\"")))
                       (format "cp437.hsrc: %S" (helpls-test-shown)))
    (dolist (d (flymake-diagnostics))
      (when (= (line-number-at-pos (flymake-diagnostic-beg d)) 7)
        (helpls-test-check (equal (buffer-substring-no-properties (flymake-diagnostic-beg d) (flymake-diagnostic-end d))
                                  "~Thé~")
                           (format "the report marks %S"
                                   (buffer-substring-no-properties (flymake-diagnostic-beg d) (flymake-diagnostic-end d))))))
    (goto-char (point-min))
    (forward-line 7)
    (forward-char 1)
    (eglot-rename "31")
    (helpls-test-check (helpls-test-wait 10 (lambda () (save-excursion (goto-char (point-min)) (search-forward "~Crème~:31" nil t))))
                       "the cross reference in cp437.hsrc was not renamed")
    (save-buffer)
    ;; On disk "è" is the byte 138.
    (let ((expected (replace-regexp-in-string
                     "\\(Cr\x8ame +\\)30\r\n" "\\131\r\n"
                     (string-replace "~Cr\x8ame~:30" "~Cr\x8ame~:31"
                                     (string-replace "\r\n%30\r\n" "\r\n%31\r\n" original)))))
      (helpls-test-check (equal (helpls-test-bytes "cp437.hsrc") expected)
                         (format "cp437.hsrc was written as %S" (helpls-test-bytes "cp437.hsrc")))))
  ;; A source of another name, known by its first line.
  (find-file "guide.txt")
  (helpls-test-check (eq buffer-file-coding-system 'cp437-dos)
                     (format "guide.txt read as %s" buffer-file-coding-system))
  (helpls-test-check (save-excursion (goto-char (point-min)) (search-forward "┌────────┐" nil t))
                     "guide.txt: the box is not read as box drawing")
  (find-file "new.hsrc")
  (helpls-test-check (eq buffer-file-coding-system 'cp437-dos)
                     (format "a new source gets %s" buffer-file-coding-system))
  (dolist (server (hash-table-values eglot--servers-by-project))
    (dolist (s server) (ignore-errors (eglot-shutdown s))))
  (with-temp-file out
    (dolist (failure (reverse helpls-test-failures)) (insert failure "\n"))
    (insert "done\n")))

;;; emacs_helpls.el ends here
