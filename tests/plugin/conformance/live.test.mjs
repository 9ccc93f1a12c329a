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

test('the live core answers queries and moves, and two plug-ins follow its frames and changes', async () => {
  const ownHome = mkdtempSync(join(tmpdir(), 'viza-live-host-'));
  const ownEnv = { ...process.env, HOME: ownHome, XDG_CONFIG_HOME: join(ownHome, '.config'),
    XDG_DATA_HOME: join(ownHome, '.local/share') };
  const host = await Host.start(['--live'], ownEnv);
  const plugins = [];
  for (const [row, name] of ['One', 'Two'].entries()) {
    const plugin = await Plugin.open(host.port);
    await plugin.ask(request('RegisterPlugin', { Name: name }));
    await control(host, `enable ${row}`);
    await delay(50);
    plugins.push(plugin);
  }
  const [one, two] = plugins;

  const scenes = await answerTo(one, request('GetScenes'));
  assert.equal(scenes.Type, 'Response');
  const withModel = scenes.Data.Scenes.find((scene) => scene.Models.length > 0);
  assert.ok(withModel, 'the demo character is in a scene');
  const character = withModel.Models[0];
  assert.equal(character.Local, true);
  assert.match(character.ModelPath, /\.model3\.json$/);
  const current = await answerTo(one, request('GetCurrentSceneId'));
  assert.equal(current.Data.SceneId, withModel.SceneId);
  assert.equal((await answerTo(one, request('GetItems'))).Data.Items.length, 0);
  assert.ok(Array.isArray((await answerTo(one, request('GetRegisteredModels'))).Data.RegisteredModels));
  assert.ok(Array.isArray((await answerTo(one, request('GetRegisteredItems'))).Data.RegisteredItems));
  const parameters = await answerTo(one, request('GetMorvexParameters', { ModelId: character.ModelId }));
  assert.deepEqual(parameters.Data.MorvexParameters.slice(-3).map((p) => p.Id), ['<X>', '<Y>', '<Z>']);
  const registry = await answerTo(one, request('GetVizaParameters'));
  assert.equal(registry.Data.VizaParameters[0].CreatedBy, 'orvena VIZA');
  const missing = await answerTo(one, request('MoveItem', { ItemId: '20000', PositionX: 1 }));
  assert.equal(missing.Data.ErrorType, 'InvalidItemId');

  // Frames to both, each carrying the character's values.
  for (const plugin of plugins) {
    assert.equal((await answerTo(plugin, request('NotifyFrameUpdated', { Enabled: true }))).Type, 'Response');
    assert.equal((await answerTo(plugin, request('NotifyModelsChanged', { Enabled: true }))).Type, 'Response');
  }
  const firstFrame = (plugin) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no frame')), 5000);
    const look = () => {
      const found = plugin.received.map((f) => JSON.parse(f.text)).find((m) => m.Method === 'NotifyFrameUpdated' && m.Type === 'Event');
      if (!found) return false;
      clearTimeout(timer);
      resolve(found);
      return true;
    };
    if (!look()) plugin.waiters.push(look);
  });
  for (const plugin of plugins) {
    const frame = await firstFrame(plugin);
    assert.equal(frame.Type, 'Event');
    const values = frame.Data.Models.find((m) => m.ModelId === character.ModelId);
    assert.ok(values, 'the character is in the frame');
    assert.ok(values.MorvexParameterValues.length >= 3);
    assert.ok(values.VizaParameterValues.length > 0);
  }

  // The move is what GetModels reports afterwards.
  const moved = await answerTo(two, request('MoveModel',
    { ModelId: character.ModelId, Absolute: true, PositionX: 0.25, PositionY: -0.5, Scale: 0.75, Rotation: 20 }));
  assert.equal(moved.Type, 'Response');
  const models = await answerTo(two, request('GetModels'));
  const now = models.Data.Models.find((m) => m.ModelId === character.ModelId);
  for (const [key, value] of [['PositionX', 0.25], ['PositionY', -0.5], ['Scale', 0.75], ['Rotation', 20]])
    assert.ok(Math.abs(now[key] - value) < 1e-3, `${key} ${now[key]}`);
  const refused = await answerTo(two, request('MoveModel', { ModelId: character.ModelId, Scale: -1 }));
  assert.equal(refused.Data.ErrorType, 'InvalidData');

  for (const plugin of plugins) await plugin.close();
  await host.stop();
  rmSync(ownHome, { recursive: true, force: true });
});

test('a tracking device chosen for the character turns its head', async () => {
  const ownHome = mkdtempSync(join(tmpdir(), 'viza-live-host-'));
  const ownEnv = { ...process.env, HOME: ownHome, XDG_CONFIG_HOME: join(ownHome, '.config'),
    XDG_DATA_HOME: join(ownHome, '.local/share') };
  const host = await Host.start(['--live'], ownEnv);
  const device = await Plugin.open(host.port);
  await device.ask(request('RegisterPlugin', { Name: 'Head', Developer: 'Node', IsTrackingDevice: true }));
  assert.equal((await control(host, 'enable 0')).done, true);
  await delay(50);
  const models = (await answerTo(device, request('GetModels'))).Data.Models;
  const character = models[0].ModelId;
  const angle = async () => {
    const answer = await answerTo(device, request('GetMorvexParameterValues', { ModelId: character, MorvexParameterIds: ['ParamAngleX'] }));
    return answer.Data.MorvexParameterValues.find((p) => p.Id === 'ParamAngleX')?.Value ?? 0;
  };
  const turn = async (frames) => {
    let answer;
    for (let i = 0; i < frames; ++i) {
      answer = await answerTo(device, request('SetTrackingParameterValues', {
        TrackingParameterValues: [{ Id: 'Yaw', Value: 25 }], Time: Date.now() }));
      await delay(33);
    }
    return answer;
  };
  const still = await angle();
  // Values of a device nobody chose are taken and change nothing.
  assert.equal((await turn(20)).Type, 'Response');
  assert.ok(Math.abs((await angle()) - still) < 2, 'the head turned for a device nobody chose');
  assert.equal((await control(host, 'track 0')).done, true);
  assert.equal((await turn(40)).Type, 'Response');
  const turned = await angle();
  assert.ok(Math.abs(turned - still) > 10, `the head did not turn: ${still} -> ${turned}`);
  await device.close();
  await host.stop();
  rmSync(ownHome, { recursive: true, force: true });
});

test('the live core answers every request that drives or changes a model, and its errors', async () => {
  const ownHome = mkdtempSync(join(tmpdir(), 'viza-live-host-'));
  const ownEnv = { ...process.env, HOME: ownHome, XDG_CONFIG_HOME: join(ownHome, '.config'),
    XDG_DATA_HOME: join(ownHome, '.local/share') };
  const host = await Host.start(['--live'], ownEnv);
  const plugin = await Plugin.open(host.port);
  await plugin.ask(request('RegisterPlugin', { Name: 'Driver', Developer: 'Node' }));
  assert.equal((await control(host, 'enable 0')).done, true);
  await delay(50);
  const ask = (method, data = {}) => answerTo(plugin, request(method, data));
  const character = (await ask('GetModels')).Data.Models[0];
  const ModelId = character.ModelId;
  const motions = (await ask('GetMotions', { ModelId })).Data.Motions;
  const expressions = (await ask('GetExpressions', { ModelId })).Data.Expressions;
  assert.ok(motions.length > 0 && expressions.length > 0, 'the character has motions and expressions');
  const effects = (await ask('GetEffects')).Data.Effects;
  const groups = (await ask('GetEffectGroups')).Data.EffectGroups;
  assert.ok(effects.length > 0 && groups.length > 0, 'the scene has effects and groups');
  const tree = (await ask('GetPartsTree', { ModelId })).Data;
  assert.equal(tree.Id, ModelId);
  assert.equal(tree.Type, 'Model');
  assert.ok(tree.Children.length > 0);

  const red = { Red: 255, Green: 0, Blue: 0 };
  // [method, data, the error type ('' for an answer), the errors' further Data]
  const cases = [
    ['SetVizaParameterValues', { ModelId: '0', VizaParameterValues: [{ Id: 'Yaw', Value: 3 }] }, ''],
    ['SetVizaParameterValues', { ModelId: '19999', VizaParameterValues: [] }, 'InvalidModelId', { ModelId: '19999' }],
    ['SetTrackingParameterValues', { TrackingParameterValues: [{ Id: 'Yaw', Value: 3 }] }, 'InvalidData'],
    ['SetMorvexParameterValues', { ModelId, MorvexParameterValues: [{ Id: 'ParamAngleX', Value: 10 }] }, ''],
    ['ResetMorvexParameterValues', { ModelId }, ''],
    ['ResetPose', { ModelId: '19999' }, 'InvalidModelId', { ModelId: '19999' }],
    ['ResetPose', { ModelId }, ''],
    ['GetParts', { ModelId }, ''],
    ['GetDrawables', { ModelId }, ''],
    ['SetModelColor', { ModelId, MultiplyColor: red }, ''],
    ['SetPartsColor', { ModelId, PartIds: [], ScreenColor: red }, ''],
    ['SetDrawablesColor', { ModelId, DrawableIds: ['NoSuch'], MultiplyColor: red }, ''],
    ['TriggerModelHotkey', { ModelId, Key: 'Ctrl+Shift+F12' }, ''],
    ['TriggerModelHotkey', { ModelId, Key: '' }, 'InvalidData'],
    ['StartMotion', { ModelId, MotionPath: motions[0].MotionPath }, ''],
    ['StartMotion', { ModelId, MotionPath: '/no/such.motion3.json' }, 'InvalidMotionPath', { MotionPath: '/no/such.motion3.json' }],
    ['StopMotion', { ModelId }, ''],
    ['StartExpression', { ModelId, ExpressionPath: expressions[0].ExpressionPath }, ''],
    ['StopExpression', { ModelId, ExpressionPath: '' }, 'InvalidExpressionPath', { ExpressionPath: '' }],
    ['StopExpression', { ModelId, ExpressionPath: expressions[0].ExpressionPath }, ''],
    ['StopAllExpressions', { ModelId }, ''],
    ['GetEffectParameters', { EffectId: effects[0].EffectId }, ''],
    ['GetEffectParameters', { EffectId: '987654321' }, 'InvalidEffectId', { EffectId: '987654321' }],
    ['SetEffectParameterValues', { EffectId: effects[0].EffectId, EffectParameterValues: [{ Id: 'noSuch', Value: 1 }] }, ''],
    ['EnableEffectGroup', { GroupId: groups[0].GroupId }, ''],
    ['DisableEffectGroup', { GroupId: groups[0].GroupId }, ''],
    ['EnableEffectGroup', { GroupId: '987654321' }, 'InvalidEffectGroupId', { GroupId: '987654321' }],
    ['AddItem', { SceneId: '12345', ItemPath: character.ModelPath }, 'InvalidSceneId', { SceneId: '12345' }],
    ['AddModel', { SceneId: character.SceneId, ModelPath: '/no/such.model3.json' }, 'InvalidModelPath', { ModelPath: '/no/such.model3.json' }],
    ['RegisterModel', { ModelPath: 'relative.model3.json' }, 'InvalidModelPath', { ModelPath: 'relative.model3.json' }],
    ['ChangeModel', { ModelId: '19999', ModelPath: character.ModelPath }, 'InvalidModelId', { ModelId: '19999' }],
    ['RemoveItem', { ItemId: '20000' }, 'InvalidItemId', { ItemId: '20000' }],
    ['RemoveModel', { ModelId: '19999' }, 'InvalidModelId', { ModelId: '19999' }],
  ];
  for (const [method, data, error, further] of cases) {
    const answer = await ask(method, data);
    assert.equal(answer.Method, method);
    if (error === '') {
      assert.equal(answer.Type, 'Response', `${method}: ${JSON.stringify(answer.Data)}`);
    } else {
      assert.equal(answer.Type, 'Error', method);
      assert.equal(answer.Data.ErrorType, error, method);
      for (const [key, value] of Object.entries(further ?? {})) assert.equal(answer.Data[key], value, `${method} ${key}`);
    }
  }
  // The character is added, changed and removed last.
  const added = await ask('AddModel', { SceneId: '12345', ModelPath: character.ModelPath });
  assert.equal(added.Type, 'Response');
  const changed = await ask('ChangeModel', { ModelId: added.Data.ModelId, ModelPath: character.ModelPath });
  assert.equal(changed.Type, 'Response');
  const item = await ask('AddItem', { SceneId: character.SceneId, ItemPath: character.ModelPath });
  assert.equal(typeof item.Data.ItemId, 'string');
  assert.equal((await ask('RemoveItem', { ItemId: item.Data.ItemId })).Type, 'Response');
  assert.equal((await ask('RemoveModel', { ModelId: changed.Data.ModelId })).Type, 'Response');
  await plugin.close();
  await host.stop();
  rmSync(ownHome, { recursive: true, force: true });
});
