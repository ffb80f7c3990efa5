-- Run by run_nvim_test.sh in nvim --headless: opens helpls.hsrc as an
-- author does, with Helpls started by editors/nvim, and checks what the
-- author sees: the findings at their lines, the diagnostics following an
-- edit, go-to-definition moving the cursor, a rename changing every place.
-- Failures go to the file named by vim.g.out, one a line; "done" ends it.
local failures = {}
local function check(ok, what)
  if not ok then
    table.insert(failures, what)
  end
end

local function finish()
  table.insert(failures, 'done')
  vim.fn.writefile(failures, vim.g.out)
  vim.cmd('qa!')
end

local function wait(ms, condition)
  return vim.wait(ms, condition, 20)
end

-- "line:source:message" of every diagnostic, sorted.
local function shown()
  local list = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do
    table.insert(list, string.format('%d:%s:%s', d.lnum + 1, d.source or '?', d.message))
  end
  table.sort(list)
  return list
end

local function has(list, entry)
  for _, item in ipairs(list) do
    if item == entry then
      return true
    end
  end
  return false
end

require('helpls').setup({ cmd = { vim.g.helpls } })
vim.cmd('edit helpls.hsrc')
check(vim.bo.filetype == 'helpsrc', 'file type is ' .. vim.bo.filetype)

local duplicate = '8:Movrel:Duplicate Context label found'
local nowhere = '12:Movrel:Context for Keyword not found: no topic has label 77; readers are sent to topic 2, "Keys again"'
check(wait(10000, function() return has(shown(), duplicate) end), 'no diagnostics arrived: ' .. table.concat(shown(), ' | '))
local first = shown()
check(has(first, nowhere), 'missing ' .. nowhere .. ' in ' .. table.concat(first, ' | '))
local lint = 0
for _, d in ipairs(vim.diagnostic.get(0)) do
  if d.source == 'Helplint' then
    lint = lint + 1
    check(d.severity == vim.diagnostic.severity.WARN, 'a Helplint finding is not a warning')
  end
end
check(lint > 0, 'no Helplint finding shown')

-- Typing, as keys: mend the cross reference that led nowhere (77 -> 30).
vim.api.nvim_win_set_cursor(0, { 12, 14 })
vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes('cw30<Esc>', true, false, true), 'x', false)
check(vim.api.nvim_get_current_line() == 'See ~Nothing~:30 too.', 'typed: ' .. vim.api.nvim_get_current_line())
check(wait(10000, function() return not has(shown(), nowhere) end), 'the mended line is still reported')
check(has(shown(), duplicate), 'the duplicate label is no longer reported')

-- Go to definition from ~Files~:30 on line 4 (the cursor on "Files").
vim.api.nvim_win_set_cursor(0, { 4, 21 })
vim.lsp.buf.definition()
check(wait(10000, function() return vim.api.nvim_win_get_cursor(0)[1] == 10 end),
  'definition left the cursor on line ' .. vim.api.nvim_win_get_cursor(0)[1])

-- Rename the label of topic %30 everywhere at once.
vim.api.nvim_win_set_cursor(0, { 10, 1 })
vim.lsp.buf.rename('300')
check(wait(10000, function() return vim.api.nvim_buf_get_lines(0, 9, 10, true)[1] == '%300' end), 'the label line was not renamed')
local lines = vim.api.nvim_buf_get_lines(0, 0, -1, true)
check(lines[4] == 'Read ~Keys~:20 and ~Files~:300 first.', 'cross reference: ' .. lines[4])
check(lines[12] == 'See ~Nothing~:300 too.', 'cross reference: ' .. lines[12])

-- A source in the IDE's code page (box drawing and accents are bytes above
-- 127), with CR LF: read as such, served to Helpls as such, and written
-- back byte for byte but for the renamed label.
local function bytes(name)
  local file = io.open(name, 'rb')
  local data = file:read('*a')
  file:close()
  return data
end
local original = bytes('cp437.hsrc')
vim.cmd('edit cp437.hsrc')
check(vim.bo.fileencoding == 'cp437' and vim.bo.fileformat == 'dos',
  'cp437.hsrc read as ' .. vim.bo.fileencoding .. ', ' .. vim.bo.fileformat)
local text = vim.api.nvim_buf_get_lines(0, 0, 7, true)
check(text[3] == 'Café menu' and text[4] == '┌────────┐' and text[5] == '│ Müller │',
  'the buffer reads ' .. table.concat(text, ' | '))

-- The message names the topic readers get instead, its title decoded too.
local tea = '7:Movrel:Context for Keyword not found: no topic has label 77; readers are sent to topic 2, "Déjà vu"'
check(wait(10000, function() return has(shown(), tea) end), 'cp437.hsrc: ' .. table.concat(shown(), ' | '))
for _, d in ipairs(vim.diagnostic.get(0)) do
  if d.lnum == 6 and d.source == 'Movrel' then
    -- From the opening to the closing tilde: "é" is two bytes here, one on disk.
    local first, last = string.find(text[7], '~Thé~', 1, true)
    check(first ~= nil and d.col == first - 1 and d.end_col == last,
      string.format('the report marks bytes %d-%d of %q', d.col, d.end_col, text[7]))
  end
end

local hover = vim.lsp.buf_request_sync(0, 'textDocument/hover', {
  textDocument = { uri = vim.uri_from_bufnr(0) }, position = { line = 9, character = 10 },
}, 10000)
local said = ''
for _, answer in pairs(hover or {}) do
  if answer.result then
    said = said .. vim.inspect(answer.result.contents)
  end
end
check(said:find('Café menu', 1, true) and said:find('┌────────┐', 1, true) and said:find('│ Müller │', 1, true),
  'hover on ~Café~:10 shows ' .. said)

vim.api.nvim_win_set_cursor(0, { 8, 1 })
vim.lsp.buf.rename('31')
check(wait(10000, function() return vim.api.nvim_buf_get_lines(0, 7, 8, true)[1] == '%31' end),
  'the label line of cp437.hsrc was not renamed')
vim.cmd('write')
-- On disk "è" is the byte 138.
local expected = original:gsub('\r\n%%30\r\n', '\r\n%%31\r\n'):gsub('~Cr\138me~:30', '~Cr\138me~:31')
expected = expected:gsub('(Cr\138me +)30\r\n', '%131\r\n')
check(bytes('cp437.hsrc') == expected, 'cp437.hsrc was written as ' .. vim.inspect(bytes('cp437.hsrc')))

-- A source of another name, known by its %OUTFILE line, is read so too.
vim.cmd('edit guide.txt')
check(vim.bo.filetype == 'helpsrc' and vim.bo.fileencoding == 'cp437',
  'guide.txt read as ' .. vim.bo.filetype .. ', ' .. vim.bo.fileencoding)
check(vim.api.nvim_buf_get_lines(0, 3, 4, true)[1] == '┌────────┐', 'guide.txt reads ' .. vim.api.nvim_buf_get_lines(0, 3, 4, true)[1])

vim.cmd('edit new.hsrc')
check(vim.bo.fileencoding == 'cp437' and vim.bo.fileformat == 'dos',
  'a new source gets ' .. vim.bo.fileencoding .. ', ' .. vim.bo.fileformat)

finish()
