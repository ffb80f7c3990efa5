// The VS Code side of Helpls: starts the language server for every help
// source (language "helpsrc", files *.hsrc) and lets vscode-languageclient
// speak the protocol with it over standard input and output.
'use strict';
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('helpls').get('path') || 'Helpls';
  const server = { command, transport: TransportKind.stdio };
  client = new LanguageClient('helpls', 'Helpls', { run: server, debug: server }, {
    documentSelector: [{ scheme: 'file', language: 'helpsrc' }],
  });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
