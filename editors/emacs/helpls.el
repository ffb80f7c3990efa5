;;; helpls.el --- Helpls, the language server for help sources, in eglot  -*- lexical-binding: t -*-

;;; Commentary:

;; Helpls tells, while the author types, what Movrel and Helplint find in a
;; help source, and leads from a cross reference to its topic.  This file
;; gives *.hsrc files a major mode, `helpsrc-mode' (unless another file
;; already did), and tells eglot to start Helpls for it.
;;
;; Setup (eglot is in Emacs 29, and in Debian's elpa-eglot before that):
;;   (add-to-list 'load-path "PREFIX/share/helptools/emacs")
;;   (require 'helpls)
;;   (add-hook 'helpsrc-mode-hook #'eglot-ensure)
;; Then M-. goes to a topic, M-? lists what leads to it, and
;; M-x eglot-rename renames a label everywhere.

;;; Code:

(require 'eglot)
(require 'movrel)                       ; reads *.hsrc as code page 437

(defgroup helpls nil
  "The Helpls language server for help sources."
  :group 'tools)

(defcustom helpls-program "Helpls"
  "The Helpls program that eglot starts."
  :type 'string)

(unless (fboundp 'helpsrc-mode)
  (define-derived-mode helpsrc-mode text-mode "Helpsrc"
    "Major mode for help sources of the Movrel help compiler."
    (setq-local comment-start "# ")
    (setq-local comment-start-skip "^#+ *")))

(add-to-list 'auto-mode-alist (cons movrel-source-name 'helpsrc-mode))
(add-to-list 'eglot-server-programs `(helpsrc-mode . (,helpls-program)))

(provide 'helpls)

;;; helpls.el ends here
