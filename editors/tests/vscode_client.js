// node vscode_client.js EXTENSION_DIR
//
// Checks the VS Code extension as packed and installed from the npm
// registry (run_vscode_test.sh does that first): its manifest names the
// language and the entry, the language client it needs resolves, and its
// activate() starts a LanguageClient on Helpls for help sources, with the
// program from the setting. VS Code itself is not here: 'vscode' and the
// client's constructor are stood in for, recording what the extension asks.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const Module = require('module');

const dir = path.resolve(process.argv[2]);
const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json')));

assert.ok(fs.existsSync(path.join(dir, pkg.main)), `main ${pkg.main} is missing`);
assert.ok(pkg.activationEvents.includes('onLanguage:helpsrc'), 'not activated for help sources');
const language = pkg.contributes.languages.find(l => l.id === 'helpsrc');
assert.ok(language && language.extensions.includes('.hsrc'), 'no helpsrc language for .hsrc');
assert.strictEqual(pkg.contributes.configuration.properties['helpls.path'].default, 'Helpls');
// Sources hold the IDE's code page with CR LF; VS Code's own default (UTF-8) would
// turn every box-drawing byte into a replacement character on the first save.
assert.deepStrictEqual(pkg.contributes.configurationDefaults['[helpsrc]'],
  { 'files.encoding': 'cp437', 'files.eol': '\r\n' });
const real = require.resolve('vscode-languageclient/node', { paths: [dir] });
assert.ok(real.startsWith(dir), 'vscode-languageclient is not installed with the extension');

const made = [];
class LanguageClient {
  constructor(id, name, server, client) {
    made.push({ id, name, server, client, started: false });
  }
  start() { made[made.length - 1].started = true; return Promise.resolve(); }
  stop() { return Promise.resolve(); }
  dispose() {}
}
const settings = { 'helpls.path': '/opt/help/bin/Helpls' };
const stand_ins = {
  vscode: {
    workspace: {
      getConfiguration: section => ({ get: key => settings[`${section}.${key}`] }),
    },
  },
  'vscode-languageclient/node': { LanguageClient, TransportKind: { stdio: 0 } },
};
const resolve = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
  return request in stand_ins ? request : resolve.call(this, request, ...rest);
};
for (const [name, exports] of Object.entries(stand_ins)) {
  require.cache[name] = { id: name, filename: name, loaded: true, exports };
}

const extension = require(path.join(dir, pkg.main));
const context = { subscriptions: [] };
extension.activate(context);
assert.strictEqual(made.length, 1, 'activate made no language client');
const [client] = made;
assert.ok(client.started, 'the client was not started');
assert.strictEqual(client.server.run.command, '/opt/help/bin/Helpls');
assert.strictEqual(client.server.run.transport, 0);
assert.deepStrictEqual(client.client.documentSelector, [{ scheme: 'file', language: 'helpsrc' }]);
assert.ok(context.subscriptions.length > 0, 'the client is not disposed with the extension');
console.log('ok');
