// The host's live mode: the real plug-in manager over the live core. A plug-in registers, is
// refused until the user's switch (the host's control line) enables it, is then served, and
// after a restart of the host its stored token connects again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Host, Plugin, request, delay } from './host.mjs';

// A home of the run's own, so the second start reads what the first one stored.
const home = mkdtempSync(join(tmpdir(), 'viza-live-host-'));
const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), XDG_DATA_HOME: join(home, '.local/share') };

async function control(host, line) {
  const from = host.lines.length;
  host.child.stdin.write(`${line}\n`);
  return host.waitLine((printed) => printed.ack === line.split(' ')[0], { from });
}

// The next message that is not an event.
async function answerTo(plugin, message) {
  let index = plugin.received.length;
  plugin.send(message);
  for (;;) {
    const next = await plugin.message(index++);
    if (next.Type !== 'Event') return next;
  }
}

test('a plug-in is refused until enabled, then served, and its token survives a restart', async () => {
  let token;
  {
    const host = await Host.start(['--live'], env);
    const plugin = await Plugin.open(host.port);
    const registered = await plugin.ask(request('RegisterPlugin', { Name: 'Live', Developer: 'Node', Version: '1.0' }));
    assert.equal(registered.Type, 'Response');
    token = registered.Data.Token;
    assert.match(token, /^[A-Za-z0-9]{64}$/);

    const status = await plugin.ask(request('GetConnectionStatus'));
    assert.deepEqual(status.Data, { Established: true, Enabled: false });
    const refused = await plugin.ask(request('NotifyFrameUpdated', { Enabled: true }));
    assert.equal(refused.Type, 'Error');
    assert.equal(refused.Data.ErrorType, 'PluginDisabled');

    const before = plugin.received.length;
    assert.equal((await control(host, 'enable 0')).done, true);
    const notice = await plugin.message(before);
    assert.equal(notice.Method, 'NotifyEnabledChanged');
    assert.equal(notice.Data.Enabled, true);
    const served = await answerTo(plugin, request('NotifyFrameUpdated', { Enabled: true }));
    assert.equal(served.Type, 'Response');
    assert.equal(served.Method, 'NotifyFrameUpdated');

    const stranger = await Plugin.open(host.port);
    const unknown = await stranger.ask(request('NotifyModelsChanged', { Enabled: true }));
    assert.equal(unknown.Data.ErrorType, 'InvalidToken');
    await stranger.close();
    await plugin.close();
    await host.stop();
  }
  {
    const host = await Host.start(['--live'], env);
    const plugin = await Plugin.open(host.port);
    const wrongName = await plugin.ask(request('EstablishConnection', { Token: token, Name: 'Other' }));
    assert.equal(wrongName.Data.ErrorType, 'InvalidToken');
    const established = await plugin.ask(request('EstablishConnection', { Token: token, Name: 'Live', Version: '' }));
    assert.equal(established.Type, 'Response');
    assert.deepEqual(established.Data, { Enabled: true });
    const served = await answerTo(plugin, request('NotifyScenesChanged', { Enabled: true }));
    assert.equal(served.Type, 'Response');
    // Disabling through the switch refuses the next request and tells the plug-in.
    assert.equal((await control(host, 'disable 0')).done, true);
    await delay(50);
    const refused = await answerTo(plugin, request('NotifyScenesChanged', { Enabled: false }));
    assert.equal(refused.Data.ErrorType, 'PluginDisabled');
    assert.ok(plugin.received.some((frame) => JSON.parse(frame.text).Method === 'NotifyEnabledChanged'));
    await plugin.close();
    await host.stop();
  }
  rmSync(home, { recursive: true, force: true });
});
