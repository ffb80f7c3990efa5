;;; emacs_helpls.el --- checks Helpls in eglot, run by run_emacs_test.sh  -*- lexical-binding: t -*-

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
  (ignore-errors (eglot-shutdown (eglot-current-server)))
  (with-temp-file out
    (dolist (failure (reverse helpls-test-failures)) (insert failure "\n"))
    (insert "done\n")))

;;; emacs_helpls.el ends here
