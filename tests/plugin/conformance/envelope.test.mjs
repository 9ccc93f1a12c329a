// The envelope on the wire: what every answer looks like, the four refusals, the plug-in's
// own Id and the token a registration binds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Plugin, hostForFile, request, masked, answer, error } from './host.mjs';

const shared = hostForFile();

test('{} is refused as InvalidApi with an empty Id and Method Invalid', async () => {
  const index = shared.plugin.received.length;
  shared.plugin.socket.send('{}');
  assert.deepEqual(masked(await shared.plugin.message(index)), error('Invalid', 'InvalidApi', ''));
});

test('text that is not JSON, and an array, are refused the same way and the socket stays open', async () => {
  for (const frame of ['hello {', '[1,2]', '"text"']) {
    const index = shared.plugin.received.length;
    shared.plugin.socket.send(frame);
    assert.deepEqual(masked(await shared.plugin.message(index)), error('Invalid', 'InvalidApi', ''), frame);
  }
  assert.equal(shared.plugin.socket.readyState, shared.plugin.socket.OPEN);
});

test('each envelope field is checked in order, and the error repeats the Id and Method read', async () => {
  const base = request('GetScenes', {}, 'e-1');
  const cases = [
    [{ ...base, xWPlugin: undefined }, error('GetScenes', 'InvalidApi', 'e-1')],
    [{ ...base, xWPlugin: 1 }, error('GetScenes', 'InvalidApi', 'e-1')],
    [{ ...base, xWPlugin: '2.0.0' }, error('GetScenes', 'UnsupportedVersion', 'e-1', { Version: '2.0.0' })],
    [{ ...base, xWPlugin: '0.9' }, error('GetScenes', 'UnsupportedVersion', 'e-1', { Version: '0.9' })],
    [{ ...base, xWPlugin: 'v1' }, error('GetScenes', 'UnsupportedVersion', 'e-1', { Version: 'v1' })],
    [{ ...base, xWPlugin: '2.0.0', Type: 'Response' }, error('GetScenes', 'UnsupportedVersion', 'e-1', { Version: '2.0.0' })],
    [{ ...base, Type: 'request' }, error('GetScenes', 'InvalidType', 'e-1')],
    [{ ...base, Type: 'Response' }, error('GetScenes', 'InvalidType', 'e-1')],
    [{ ...base, Type: 'Event', Method: 'Nope' }, error('Invalid', 'InvalidType', 'e-1')],
    [{ ...base, Method: 'getScenes' }, error('Invalid', 'InvalidMethod', 'e-1')],
    [{ ...base, Method: 'NotifyEnabledChanged' }, error('NotifyEnabledChanged', 'InvalidMethod', 'e-1')],
    [{ ...base, Method: 'NotifyLaunchButtonClicked' }, error('NotifyLaunchButtonClicked', 'InvalidMethod', 'e-1')],
    [{ ...base, Method: 'UnknownMethod' }, error('UnknownMethod', 'InvalidMethod', 'e-1')],
    [{ ...base, Method: 'Invalid' }, error('Invalid', 'InvalidMethod', 'e-1')],
  ];
  for (const [sent, expected] of cases) {
    assert.deepEqual(masked(await shared.plugin.ask(sent)), expected, JSON.stringify(sent));
  }
});

test('versions with major 1 pass, and every answer is written as 1.2.0', async () => {
  for (const version of ['1', '1.0', '1.0.0', '1.9.9', '1.2.0-beta', '1.99']) {
    const reply = await shared.plugin.ask(request('GetConnectionStatus', {}, version, version));
    assert.equal(reply.Type, 'Response', version);
    assert.equal(reply.Id, version);
    assert.equal(reply.xWPlugin, '1.2.0');
  }
});

test('an Id that is no string comes back empty; extra keys and a missing or odd Data are ignored', async () => {
  const cases = [
    { ...request('GetConnectionStatus'), Id: 7 },
    { ...request('GetConnectionStatus'), Id: undefined },
    { ...request('GetConnectionStatus', {}, ''), Extra: [1], data: {} },
    { ...request('GetConnectionStatus', {}, ''), Data: 'text' },
    { ...request('GetConnectionStatus', {}, ''), Data: undefined, Timestamp: 'soon' },
  ];
  for (const sent of cases) {
    const reply = await shared.plugin.ask(sent);
    assert.equal(reply.Type, 'Response', JSON.stringify(sent));
    assert.equal(reply.Id, '');
  }
});

test('the answer is compact JSON in sorted key order, Data first and xWPlugin last', async () => {
  const index = shared.plugin.received.length;
  shared.plugin.send(request('UnknownMethod', {}, 'order'));
  const { text, binary } = await shared.plugin.frame(index);
  assert.equal(binary, false);
  assert.match(text, /^\{"Data":\{"ErrorType":"InvalidMethod"\},"Id":"order","Method":"UnknownMethod","Timestamp":\d+,"Type":"Error","xWPlugin":"1\.2\.0"\}$/);
});

test('two requests with one Id get two answers, each with that Id', async () => {
  const index = shared.plugin.received.length;
  await shared.host.sync();
  const heardBefore = shared.host.signals('getConnectionStatusRequested').length;
  shared.plugin.send(request('GetConnectionStatus', {}, 'twice'));
  shared.plugin.send(request('GetConnectionStatus', {}, 'twice'));
  const first = await shared.plugin.message(index);
  const second = await shared.plugin.message(index + 1);
  assert.equal(first.Id, 'twice');
  assert.equal(second.Id, 'twice');
  const firstId = (await shared.host.signal('getConnectionStatusRequested', heardBefore)).args[0];
  const secondId = (await shared.host.signal('getConnectionStatusRequested', heardBefore + 1)).args[0];
  assert.notEqual(firstId, secondId, 'two request ids');
});

test('request ids count every message, refused ones too', async () => {
  const index = shared.plugin.received.length;
  shared.plugin.send(request('GetCurrentSceneId', {}, 'n1'));
  shared.plugin.send(request('Refused', {}, 'n2'));
  shared.plugin.send(request('GetCurrentSceneId', {}, 'n3'));
  assert.equal((await shared.plugin.message(index + 2)).Id, 'n3');
  const first = (await shared.host.signal('getCurrentSceneIdRequested', 0)).args[0];
  const second = (await shared.host.signal('getCurrentSceneIdRequested', 1)).args[0];
  assert.equal(second, first + 2);
});

test('after RegisterPlugin the connection carries the token without the plug-in sending it', async () => {
  const other = await Plugin.open(shared.host.port);
  const before = masked(await other.ask(request('GetConnectionStatus')));
  assert.deepEqual(before, answer('Response', 'GetConnectionStatus', { Established: false, Enabled: false }));
  const registered = await other.ask(request('RegisterPlugin', { Name: 'Envelope' }));
  assert.equal(registered.Type, 'Response');
  const token = registered.Data.Token;
  assert.match(token, /^[A-Za-z0-9]{64}$/);
  const status = masked(await other.ask(request('GetConnectionStatus', { Token: 'forged' })));
  assert.deepEqual(status, answer('Response', 'GetConnectionStatus', { Established: true, Enabled: false }));
  await shared.host.waitLine((line) => line.signal === 'getConnectionStatusRequested' && line.args[1] === token);
  await other.close();
});
