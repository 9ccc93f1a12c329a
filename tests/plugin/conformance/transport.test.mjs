// The server on the wire: the port it falls back to, close codes, binary frames, the size
// rule, the Origin a connection keeps and the limits that bound what a web page can do.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { connect, createServer } from 'node:net';
import { randomBytes } from 'node:crypto';
import { once } from 'node:events';
import { Host, Plugin, request, delay } from './host.mjs';

test('a taken port gives way to one the system chooses', async () => {
  const taken = createServer();
  taken.listen(0, '127.0.0.1');
  await once(taken, 'listening');
  const port = taken.address().port;
  const host = await Host.start(['--port', String(port)]);
  assert.notEqual(host.port, port);
  assert.ok(host.port > 0);
  const plugin = await Plugin.open(host.port);
  assert.equal((await plugin.ask(request('UnknownMethod'))).Type, 'Error');
  await plugin.close();
  await host.stop();
  taken.close();
});

test('closing the server closes every plug-in with 1000', async () => {
  const host = await Host.start();
  const plugins = [await Plugin.open(host.port), await Plugin.open(host.port)];
  await host.command({ command: 'close' });
  for (const plugin of plugins) {
    assert.equal((await plugin.whenClosed('the host did not close the connection')).code, 1000);
  }
  await host.stop();
});

test('binary frames are ignored and the socket stays open', async () => {
  const host = await Host.start();
  const plugin = await Plugin.open(host.port);
  plugin.socket.send(Buffer.from(JSON.stringify(request('UnknownMethod', {}, 'binary'))), { binary: true });
  await delay(200);
  assert.equal(plugin.received.length, 0);
  assert.equal((await plugin.ask(request('UnknownMethod', {}, 'text'))).Id, 'text');
  await plugin.close();
  await host.stop();
});

// A frame that declares 17 MiB, of which a plug-in has sent the first kilobyte: the server
// answers from the frame header alone, without reading the rest into memory.
async function oversizedFrame(port) {
  const socket = connect(port, '127.0.0.1');
  await once(socket, 'connect');
  const key = randomBytes(16).toString('base64');
  socket.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
               `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
  let received = Buffer.alloc(0);
  socket.on('data', (chunk) => { received = Buffer.concat([received, chunk]); });
  while (!received.includes('\r\n\r\n')) await once(socket, 'data');
  assert.match(received.toString('latin1'), /^HTTP\/1\.1 101/);
  received = received.subarray(received.indexOf('\r\n\r\n') + 4);
  const header = Buffer.alloc(14);
  header[0] = 0x81;
  header[1] = 0x80 | 127;
  header.writeBigUInt64BE(BigInt(17 * 1024 * 1024), 2);
  randomBytes(4).copy(header, 10);
  socket.write(Buffer.concat([header, Buffer.alloc(1024, 0x20)]));
  await Promise.race([once(socket, 'close'), delay(5000)]);
  return received;
}

test('a message over 16 MiB closes the socket with 1009; one just under passes', async () => {
  const host = await Host.start();
  const plugin = await Plugin.open(host.port);
  const under = request('UnknownMethod', { Icon: 'A'.repeat(16 * 1024 * 1024 - 300) }, 'under');
  assert.equal((await plugin.ask(under)).Id, 'under');
  await plugin.close();

  const answer = await oversizedFrame(host.port);
  assert.ok(answer.length >= 4, 'a close frame came back');
  assert.equal(answer[0], 0x88, 'a close frame');
  assert.equal(answer.readUInt16BE(2), 1009);
  await host.stop();
});

test('every Origin connects and is kept for the approval question', async () => {
  const host = await Host.start();
  const origins = [undefined, 'null', 'file://', 'http://localhost:8080', 'http://127.0.0.1', 'https://example.com'];
  for (const [index, origin] of origins.entries()) {
    const plugin = await Plugin.open(host.port, { origin });
    const reply = await plugin.ask(request('RegisterPlugin', { Name: 'Overlay' }));
    assert.equal(reply.Type, 'Response', String(origin));
    const heard = await host.signal('registerPluginRequested', index);
    assert.equal(heard.args[1].origin, origin ?? '');
    assert.equal(heard.args[1].name, 'Overlay');
    await plugin.close();
  }
  await host.stop();
});

test('eight registrations per connection, the ninth closes it with 1008', async () => {
  const host = await Host.start();
  const plugin = await Plugin.open(host.port);
  for (let i = 0; i < 8; ++i) {
    assert.equal((await plugin.ask(request('RegisterPlugin', { Name: `P${i}` }))).Type, 'Response');
  }
  plugin.send(request('RegisterPlugin', { Name: 'P8' }));
  assert.equal((await plugin.whenClosed('the host did not close the connection')).code, 1008);
  assert.equal(host.signals('registerPluginRequested').length, 8);
  await host.stop();
});

test('32 registrations a minute in all, the next one closes its connection with 1008', async () => {
  const host = await Host.start();
  const plugins = [];
  for (let c = 0; c < 4; ++c) {
    const plugin = await Plugin.open(host.port);
    for (let i = 0; i < 8; ++i) {
      assert.equal((await plugin.ask(request('RegisterPlugin', { Name: `C${c}P${i}` }))).Type, 'Response');
    }
    plugins.push(plugin);
  }
  const late = await Plugin.open(host.port);
  assert.equal((await late.ask(request('GetConnectionStatus'))).Type, 'Response', 'other requests are not limited');
  late.send(request('RegisterPlugin', { Name: 'Late' }));
  assert.equal((await late.whenClosed('the host did not close the connection')).code, 1008);
  for (const plugin of plugins) await plugin.close();
  await host.stop();
});

test('a connection with 1024 unanswered requests is closed with 1008', async () => {
  const host = await Host.start();
  const plugin = await Plugin.open(host.port);
  for (let i = 0; i < 1024; ++i) plugin.send(request('DelayTest', { Delay: 600000 }, `d${i}`));
  plugin.send(request('GetConnectionStatus', {}, 'one-too-many'));
  assert.equal((await plugin.whenClosed('the host did not close the connection')).code, 1008);
  assert.equal(plugin.received.length, 0);
  const next = await Plugin.open(host.port);
  assert.equal((await next.ask(request('GetConnectionStatus'))).Type, 'Response');
  await next.close();
  await host.stop();
});
