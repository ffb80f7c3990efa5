;;; emacs_compile.el --- read a Movrel report the way M-x compile does  -*- lexical-binding: t -*-

;; emacs --batch -Q -l movrel.el -l emacs_compile.el REPORT OUT
;; Parses REPORT in a compilation-mode buffer and writes one line per error
;; to OUT: file|line|text from column 10.  Information entries are counted
;; apart: there must be one per "Successfully opened output file" and
;; "Description found" line, and nothing else may be information.

(let* ((report (nth 0 command-line-args-left))
       (out (nth 1 command-line-args-left))
       (errors '())
       (infos 0)
       (expected-infos 0))
  (setq command-line-args-left nil)
  (with-temp-buffer
    ;; Keep the CRs, as a process buffer without DOS decoding does.
    (let ((coding-system-for-read 'no-conversion))
      (insert-file-contents report))
    (compilation-mode)
    (compilation--ensure-parse (point-max))
    (goto-char (point-min))
    (while (not (eobp))
      (let* ((text (buffer-substring-no-properties (line-beginning-position) (line-end-position)))
             (text (string-trim-right text "\r"))
             (msg (get-text-property (point) 'compilation-message)))
        (when (string-match-p "^[0-9]+ +\\(Successfully opened output file\\|Description found\\) \"" text)
          (setq expected-infos (1+ expected-infos)))
        (when msg
          (let* ((loc (compilation--message->loc msg))
                 (file (caar (compilation--loc->file-struct loc)))
                 (line (or (compilation--loc->line loc) 0)))
            (if (= (compilation--message->type msg) 0)
                (setq infos (1+ infos))
              (push (format "%s|%d|%s" file line
                            (if (string-match "^[0-9]+ +" text) (substring text (match-end 0)) text))
                    errors)))))
      (forward-line 1)))
  (unless (and (= infos expected-infos) (> infos 0))
    (error "%d information entries, expected %d" infos expected-infos))
  (with-temp-file out
    (dolist (line (nreverse errors))
      (insert line "\n"))))
