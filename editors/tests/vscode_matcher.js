// node vscode_matcher.js VSCODE_DIR REPORT OUT
//
// Runs a Movrel report through the problem matchers of the extension's
// package.json the way VS Code's line collector uses them, and writes one
// line per problem to OUT: file|line|message.  The tasks.json example must
// carry the same patterns inline.
//
// The collector, as VS Code runs it: every line goes into a window as long
// as the longest pattern list; after each line every matcher whose pattern
// count fits the window's tail is tried on it, and the first that matches
// all its patterns becomes active.  While one is active, each new line must
// match its last (loop) pattern and yield a problem, or the matcher drops
// out and the window starts again empty.  A problem needs a file, a line
// and a non-empty message.
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert');

const [vscodeDir, reportPath, outPath] = process.argv.slice(2);
const pkg = JSON.parse(fs.readFileSync(path.join(vscodeDir, 'movrel-problem-matcher', 'package.json')));
const tasks = JSON.parse(fs.readFileSync(path.join(vscodeDir, 'tasks.json')));

const namedPatterns = new Map(pkg.contributes.problemPatterns.map(p => [p.name, p.patterns]));
const matchers = pkg.contributes.problemMatchers.map(m => {
  assert.ok(m.pattern.startsWith('$'), `${m.name}: pattern is not a named one`);
  const patterns = namedPatterns.get(m.pattern.slice(1));
  assert.ok(patterns, `${m.name}: no problem pattern ${m.pattern}`);
  return { name: m.name, patterns };
});

// The inline copy in tasks.json and the references of the make task.
const [compileTask, makeTask] = tasks.tasks;
assert.deepStrictEqual(compileTask.problemMatcher.map(m => m.pattern), matchers.map(m => m.patterns),
                       'tasks.json carries other patterns than package.json');
assert.deepStrictEqual(makeTask.problemMatcher, matchers.map(m => '$' + m.name));

for (const m of matchers) {
  m.regexps = m.patterns.map(p => new RegExp(p.regexp));
  m.patterns.forEach((p, i) => assert.strictEqual(!!p.loop, i === m.patterns.length - 1 && !!p.loop));
}

function fill(data, pattern, match) {
  for (const key of ['file', 'line', 'message']) {
    if (data[key] === undefined && pattern[key] !== undefined && match[pattern[key]] !== undefined) {
      data[key] = match[pattern[key]].trim();
    }
  }
}

function problemOf(data) {
  return data.file && data.line && data.message ? `${data.file}|${data.line}|${data.message}` : null;
}

const problems = [];
const windowSize = Math.max(...matchers.map(m => m.patterns.length));
let window = [];
let active = null;  // { matcher, data }

function tryMatchers() {
  for (let start = 0; start < window.length; start++) {
    for (const m of matchers.filter(m => m.patterns.length === window.length - start)) {
      const data = {};
      let ok = true;
      let last = null;
      m.regexps.forEach((re, i) => {
        if (!ok) return;
        const match = re.exec(window[start + i]);
        if (!match) { ok = false; return; }
        if (m.patterns[i].loop) {
          last = Object.assign({}, data);
          fill(last, m.patterns[i], match);
        } else {
          fill(data, m.patterns[i], match);
        }
      });
      if (!ok) continue;
      const loops = !!m.patterns[m.patterns.length - 1].loop;
      if (loops) active = { matcher: m, data };
      const problem = problemOf(last || data);
      if (problem) return problem;
    }
  }
  return null;
}

function collect(line) {
  if (active) {
    const m = active.matcher;
    const match = m.regexps[m.regexps.length - 1].exec(line);
    if (match) {
      const data = Object.assign({}, active.data);
      fill(data, m.patterns[m.patterns.length - 1], match);
      const problem = problemOf(data);
      if (problem) { problems.push(problem); return; }
    }
    active = null;
    window = [];
  }
  window.push(line);
  if (window.length > windowSize) window.shift();
  active = null;
  const problem = tryMatchers();
  if (problem) { problems.push(problem); window = []; }
}

// The task output reaches the matchers split at line ends; a CR before the
// LF stays on the line when the split is at LF only, so both splits count.
const text = fs.readFileSync(reportPath, 'latin1');
const outputs = [/\n/, /\r\n|\r|\n/].map(split => {
  problems.length = 0; window = []; active = null;
  text.replace(/\n$/, '').split(split).forEach(collect);
  return problems.slice();
});
assert.deepStrictEqual(outputs[1], outputs[0], 'splitting at CR changes the problems');
fs.writeFileSync(outPath, outputs[0].map(p => p + '\n').join(''));
