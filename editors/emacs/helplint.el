;;; helplint.el --- run Helplint, the help checker, from Emacs  -*- lexical-binding: t -*-

;;; Commentary:

;; Helplint writes its report in Movrel's form, so the entry of movrel.el
;; reads it; its own findings ("Warning: ...") are shown as warnings.
;;
;; Setup:
;;   (add-to-list 'load-path "PREFIX/share/helptools/emacs")
;;   (require 'helplint)
;; then M-x helplint in a help source's buffer.

;;; Code:

(require 'movrel)

(defcustom helplint-program "Helplint"
  "The Helplint program that `helplint' runs."
  :type 'string
  :group 'compilation)

;;;###autoload
(defun helplint (file)
  "Check the help source FILE with Helplint, in a compilation buffer."
  (interactive (list (or (buffer-file-name) (read-file-name "Help source: "))))
  (let ((default-directory (file-name-directory (expand-file-name file))))
    (compile (concat helplint-program " " (shell-quote-argument (file-name-nondirectory file))))))

(provide 'helplint)

;;; helplint.el ends here
