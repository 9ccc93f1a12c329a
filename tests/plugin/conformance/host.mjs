// The plug-in host (viza-plugin-host) and plug-ins that talk to it, for the conformance suite.
import { spawn } from 'node:child_process';
import { before, after } from 'node:test';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import assert from 'node:assert/strict';
import WebSocket from 'ws';

const hostProgram = process.env.VIZA_PLUGIN_HOST;

// Long enough for a loaded 2-core machine; a wait past it is a hang, and the failure names it.
export const waitLimit = 30000;

// `promise`, or a failure naming `what` once `ms` have passed, after `giveUp` has run.
function within(promise, what, giveUp = () => {}, ms = waitLimit) {
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => {
      giveUp();
      reject(new Error(`${what}: gave up after ${ms / 1000} s`));
    }, ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

// A host still running when its test file is done (a test failed before stopping it) must not
// keep the file's process alive: hosts hold no reference on the event loop (every wait on them
// has a timer that does) and are killed when the process exits.
const running = new Set();
process.on('exit', () => {
  for (const host of running) host.kill();
});

export class Host {
  constructor(args = [], env = process.env) {
    assert.ok(hostProgram, 'VIZA_PLUGIN_HOST names the host program');
    this.child = spawn(hostProgram, args, { stdio: ['pipe', 'pipe', 'inherit'], env });
    running.add(this);
    this.child.unref();
    for (const pipe of [this.child.stdin, this.child.stdout]) pipe.unref();
    this.exited = new Promise((resolve) => {
      this.child.once('exit', (code, signal) => {
        running.delete(this);
        resolve({ code, signal });
      });
    });
    this.lines = [];
    this.waiters = [];
    this.ready = new Promise((resolve, reject) => {
      this.child.once('exit', (code) => reject(new Error(`the host ended (${code}) before it listened`)));
      createInterface({ input: this.child.stdout }).on('line', (line) => {
        if (line.startsWith('port ')) {
          this.port = Number(line.slice(5));
          resolve(this);
          return;
        }
        this.lines.push(JSON.parse(line));
        this.waiters = this.waiters.filter((waiter) => !waiter());
      });
    });
  }

  static async start(args = [], env = process.env) {
    const host = new Host(args, env);
    await within(host.ready, 'the host printed no port', () => host.kill());
    return host;
  }

  kill() {
    if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill('SIGKILL');
  }

  // The first printed line since `from` that `match` accepts.
  waitLine(match, { from = 0, timeout = 5000 } = {}) {
    return new Promise((resolve, reject) => {
      const look = () => {
        const found = this.lines.slice(from).find(match);
        if (found) {
          clearTimeout(timer);
          resolve(found);
          return true;
        }
        return false;
      };
      const timer = setTimeout(() => reject(new Error('no such line from the host')), timeout);
      if (!look()) this.waiters.push(look);
    });
  }

  signals(name) {
    return this.lines.filter((line) => line.signal === name);
  }

  // The signal line `name` number `index` (from 0), once the host has printed it.
  async signal(name, index) {
    await this.waitLine(() => this.signals(name).length > index);
    return this.signals(name)[index];
  }

  sent() {
    return this.lines.filter((line) => line.sent);
  }

  async command(command) {
    const from = this.lines.length;
    this.child.stdin.write(`${JSON.stringify(command)}\n`);
    await this.waitLine((line) => line.ack === command.command, { from });
  }

  // Every line the host printed before now has been read: its answer to a command comes after
  // them on the same pipe.
  sync() {
    return this.command({ command: 'sync' });
  }

  async stop() {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return;
    this.child.stdin.end();
    const { code } = await within(this.exited, 'the host did not end after its standard input closed', () =>
      this.kill());
    assert.equal(code, 0, 'the host ends cleanly');
  }
}

// One plug-in on its own socket; keeps what arrives and how the socket closed.
export class Plugin {
  constructor(port, { origin } = {}) {
    this.socket = new WebSocket(`ws://127.0.0.1:${port}`, origin === undefined ? {} : { origin });
    this.received = [];
    this.waiters = [];
    this.closed = new Promise((resolve) => {
      this.socket.on('close', (code, reason) => resolve({ code, reason: reason.toString() }));
    });
    this.socket.on('message', (data, isBinary) => {
      this.received.push({ text: data.toString(), binary: isBinary });
      this.waiters = this.waiters.filter((waiter) => !waiter());
    });
    this.socket.on('error', () => {});
  }

  static async open(port, options) {
    const plugin = new Plugin(port, options);
    await within(once(plugin.socket, 'open'), "the plug-in's socket did not open", () => plugin.socket.terminate());
    return plugin;
  }

  send(object) {
    this.socket.send(JSON.stringify(object));
  }

  // The frame at `index` (parsed), once it has arrived.
  frame(index, timeout = 5000) {
    return new Promise((resolve, reject) => {
      const look = () => {
        if (this.received.length > index) {
          clearTimeout(timer);
          resolve(this.received[index]);
          return true;
        }
        return false;
      };
      const timer = setTimeout(() => reject(new Error(`no frame ${index}`)), timeout);
      if (!look()) this.waiters.push(look);
    });
  }

  async message(index, timeout) {
    return JSON.parse((await this.frame(index, timeout)).text);
  }

  // Sends one request and returns the next message.
  async ask(object) {
    const index = this.received.length;
    this.send(object);
    return this.message(index);
  }

  // How the socket closed, once it has; `what` names the wait if it never does.
  whenClosed(what = 'the socket did not close') {
    return within(this.closed, what, () => this.socket.terminate());
  }

  close() {
    this.socket.close();
    return this.whenClosed('the closing handshake did not end');
  }
}

export function request(method, data = {}, id = 'r1', version = '1.2.0') {
  return { xWPlugin: version, Timestamp: Date.now(), Id: id, Type: 'Request', Method: method, Data: data };
}

// A message with its Timestamp checked (a whole number of milliseconds, close to now) and masked.
export function masked(message) {
  assert.equal(typeof message.Timestamp, 'number');
  assert.ok(Number.isInteger(message.Timestamp));
  assert.ok(Math.abs(Date.now() - message.Timestamp) < 60000, 'the timestamp is the time of sending');
  return { ...message, Timestamp: '<masked>' };
}

export function answer(type, method, data, id = 'r1') {
  return { Data: data, Id: id, Method: method, Timestamp: '<masked>', Type: type, xWPlugin: '1.2.0' };
}

export function error(method, errorType, id = 'r1', further = {}) {
  return answer('Error', method, { ErrorType: errorType, ...further }, id);
}

export const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One host and one plug-in for a whole test file: started before its first test, stopped after
// its last.
export function hostForFile() {
  const shared = {};
  before(async () => {
    shared.host = await Host.start();
    shared.plugin = await Plugin.open(shared.host.port);
  });
  after(async () => {
    try {
      await shared.plugin?.close();
    } finally {
      await shared.host?.stop();
    }
  });
  return shared;
}
