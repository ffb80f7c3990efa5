-- Helpls in Neovim (0.7 or later): the language server for help sources,
-- started for every buffer of file type "helpsrc", one server per folder.
--
-- Setup, with the helpsrc runtime files of ../vim on 'runtimepath' (they
-- give *.hsrc the file type):
--   set runtimepath^=PREFIX/share/helptools/vim
--   set runtimepath^=PREFIX/share/helptools/nvim
--   lua require('helpls').setup()
-- Options: cmd (default { 'Helpls' }), and keys = false to leave the
-- buffer's keys alone (default: gd, gr, K and <leader>rn as below).

local M = {}

M.config = { cmd = { 'Helpls' }, keys = true }

local clients = {} -- folder -> client id (Neovim 0.7 has no vim.lsp.start)

local function map_keys(bufnr)
  local function map(lhs, fn, desc)
    vim.keymap.set('n', lhs, fn, { buffer = bufnr, desc = desc })
  end
  map('gd', vim.lsp.buf.definition, 'Go to the topic')
  map('gr', vim.lsp.buf.references, 'Places that lead to the topic')
  map('K', vim.lsp.buf.hover, 'The topic')
  map('<leader>rn', vim.lsp.buf.rename, 'Rename the label')
end

local function start(bufnr)
  local name = vim.api.nvim_buf_get_name(bufnr)
  local root = name ~= '' and vim.fn.fnamemodify(name, ':p:h') or vim.fn.getcwd()
  local config = {
    name = 'helpls',
    cmd = M.config.cmd,
    root_dir = root,
    on_attach = function(_, attached)
      if M.config.keys then
        map_keys(attached)
      end
    end,
  }
  local id = clients[root]
  if id == nil or vim.lsp.get_client_by_id(id) == nil then
    id = vim.lsp.start_client(config)
    clients[root] = id
  end
  if id then
    vim.lsp.buf_attach_client(bufnr, id)
  end
end

function M.setup(options)
  M.config = vim.tbl_extend('force', M.config, options or {})
  local group = vim.api.nvim_create_augroup('helpls', { clear = true })
  vim.api.nvim_create_autocmd('FileType', {
    group = group,
    pattern = 'helpsrc',
    callback = function(event)
      start(event.buf)
    end,
  })
end

return M
