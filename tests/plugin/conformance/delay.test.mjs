// DelayTest on the wire: answered by the adapter itself after its delay, overtaken by the
// answers to later requests, and never sent to a socket that closed meanwhile.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Host, Plugin, request, masked, answer, delay } from './host.mjs';

let host;
before(async () => {
  host = await Host.start();
});
after(async () => {
  await host.stop();
});

test('a delay test is answered after its delay with empty Data, and later requests overtake it', async () => {
  const plugin = await Plugin.open(host.port);
  const started = Date.now();
  plugin.send(request('DelayTest', { Delay: 300 }, 'slow'));
  plugin.send(request('GetConnectionStatus', {}, 'fast'));
  const first = await plugin.message(0);
  assert.equal(first.Id, 'fast');
  assert.ok(Date.now() - started < 300, 'the later request is answered at once');
  const second = masked(await plugin.message(1));
  assert.ok(Date.now() - started >= 290);
  assert.deepEqual(second, answer('Response', 'DelayTest', {}, 'slow'));
  assert.equal(host.signals('delayTestRequested').length, 0, 'no signal for the delay test');
  await plugin.close();
});

test('without Delay, or with one that is no whole number, the answer comes after a second', async () => {
  const plugin = await Plugin.open(host.port);
  for (const data of [{}, { Delay: 'soon' }, { Delay: 0.5 }]) {
    const started = Date.now();
    const reply = await plugin.ask(request('DelayTest', data));
    const waited = Date.now() - started;
    assert.equal(reply.Method, 'DelayTest');
    assert.ok(waited >= 950 && waited < 3000, `${JSON.stringify(data)} waited ${waited} ms`);
  }
  await plugin.close();
});

test('a negative delay is answered at once; an unregistered connection is answered too', async () => {
  const plugin = await Plugin.open(host.port);
  const started = Date.now();
  const reply = masked(await plugin.ask(request('DelayTest', { Delay: -1 }, 'neg')));
  assert.deepEqual(reply, answer('Response', 'DelayTest', {}, 'neg'));
  assert.ok(Date.now() - started < 500);
  await plugin.close();
});

test('a delay test whose socket closed is answered by nothing', async () => {
  const plugin = await Plugin.open(host.port);
  plugin.send(request('DelayTest', { Delay: 200 }, 'orphan'));
  await delay(50);
  await plugin.close();
  await delay(400);
  assert.equal(host.sent().filter((line) => line.sent.Id === 'orphan').length, 0);
  // The host is still well.
  const next = await Plugin.open(host.port);
  assert.equal((await next.ask(request('DelayTest', { Delay: 0 }))).Type, 'Response');
  await next.close();
});
