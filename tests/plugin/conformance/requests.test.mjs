// Every request method's Data as the adapter reads it: the host prints each request signal
// with its arguments, after the request id and the connection's token.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Plugin, hostForFile, request } from './host.mjs';

// A 3 x 2 PNG, and one whose header claims 60000 x 60000 pixels.
const smallPng = 'iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AAQQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==';
const hugePng = 'iVBORw0KGgoAAAANSUhEUgAA6mAAAOpgCAYAAACA0nVCAAAADElEQVR4nGNgoD0AAABkAAGGZDw1AAAAAElFTkSuQmCC';
const noId = '18446744073709551615';

const info = (fields) => ({
  token: '', name: '', developer: '', version: '', apiVersion: '1.2.0', iconNull: true, iconWidth: 0, iconHeight: 0,
  isTrackingDevice: false, origin: '', ...fields,
});
const color = (red, green, blue, alpha) => ({ red, green, blue, alpha });

// [method, Data, the signal's arguments after the id (token first), version]
const rows = [
  ['RegisterPlugin', { Name: 'P', Developer: 'D', Version: '2.1', Icon: smallPng, IsTrackingDevice: true },
    [info({ name: 'P', developer: 'D', version: '2.1', iconNull: false, iconWidth: 3, iconHeight: 2, isTrackingDevice: true })]],
  ['RegisterPlugin', { Name: 'Huge', Icon: hugePng }, [info({ name: 'Huge' })]],
  ['RegisterPlugin', { Name: 'Broken', Icon: '%%%not base64', IsTrackingDevice: 'yes' }, [info({ name: 'Broken' })]],
  ['EstablishConnection', { Token: 'tok', Name: 'P', Version: '3', Developer: 'ignored', IsTrackingDevice: true, Icon: smallPng },
    [info({ token: 'tok', name: 'P', version: '3', apiVersion: '1.0.0' })], '1.0.0'],
  ['GetConnectionStatus', { Token: 'forged' }, ['']],
  ['RegisterPluginPath', { PluginPath: '/opt/plugin/run' }, ['', '/opt/plugin/run']],
  ['NotifyCurrentSceneChanged', { Enabled: false }, ['', false]],
  ['NotifyCurrentModelChanged', { Enabled: true }, ['', true]],
  ['NotifyFrameUpdated', {}, ['', true]],
  ['NotifyScenesChanged', { Enabled: 0 }, ['', true]],
  ['NotifyModelsChanged', { Enabled: false }, ['', false]],
  ['NotifyItemsChanged', { Enabled: false }, ['', false]],
  ['GetVizaParameters', {}, ['']],
  ['GetVizaParameterValues', { ModelId: '10000', VizaParameterIds: ['A', 'B', 'A', 5] }, ['', '10000', ['A', 'B', 'A', '']]],
  ['SetVizaParameterValues',
    { ModelId: '10000', VizaParameterValues: [{ Id: 'A', Value: 1 }, { Id: 'A', Value: 2 }, { Id: 'B' }, 'x'], Overwrite: false, Time: 1700000000123 },
    ['', '10000', { A: 2, B: 0, '': 0 }, false, 1700000000123]],
  ['SetVizaParameterValues', { VizaParameterValues: [], Overwrite: false, Time: 7 }, ['', noId, {}, false, 7], '1.0.1'],
  ['InsertVizaParameters', { VizaParameters: [{ Id: 'X', Group: 'G', Max: 1, Min: 0, Base: 0.5, Repeat: true, CreatedBy: 'me' }, { Id: 'Y' }] },
    ['', [{ id: 'X', createdBy: '', group: 'G', max: 1, min: 0, base: 0.5, repeat: true },
      { id: 'Y', createdBy: '', group: '', max: 0, min: 0, base: 0, repeat: false }]]],
  ['GetMorvexParameters', { ModelId: '10001' }, ['', '10001']],
  ['GetMorvexParameterValues', { ModelId: 'abc', MorvexParameterIds: ['P'] }, ['', noId, ['P']]],
  ['SetMorvexParameterValues', { ModelId: '10000', MorvexParameterValues: [{ Id: 'P', Value: 0.5 }] }, ['', '10000', { P: 0.5 }]],
  ['ResetMorvexParameterValues', { ModelId: 10000 }, ['', noId]],
  ['SetTrackingParameterValues', { TrackingParameterValues: [{ Id: 'T', Value: -1 }], Time: 5 }, ['', { T: -1 }, 5], '1.0.0'],
  ['GetScenes', {}, ['']],
  ['GetCurrentSceneId', {}, ['']],
  ['GetRegisteredModels', {}, ['']],
  ['GetRegisteredModelIcons', { ModelPaths: ['/a', '/b'] }, ['', ['/a', '/b']]],
  ['RegisterModel', { ModelPath: '/m/x.model3.json', IconPath: '/m/i.png' }, ['', '/m/x.model3.json', '/m/i.png']],
  ['AddModel', { SceneId: '1', ModelPath: '/m/a.model3.json' }, ['', '1', '/m/a.model3.json']],
  ['AddModel', { ModelPath: '/m/b.model3.json' }, ['', noId, '/m/b.model3.json']],
  ['ChangeModel', { ModelId: '10000', ModelPath: '/m/c.model3.json' }, ['', '10000', '/m/c.model3.json']],
  ['RemoveModel', { ModelId: '5' }, ['', '5']],
  ['GetModels', {}, ['']],
  ['GetCurrentModelId', {}, ['']],
  ['SetModelColor', { ModelId: '10000', MultiplyColor: { Red: 300, Green: -5, Blue: 128 }, ScreenColor: { Red: 2, Green: -1, Blue: 1, Float: true } },
    ['', '10000', { multiply: color(255, 0, 128, 255), screen: color(255, 0, 255, 255) }]],
  ['SetModelColor', { ModelId: '10000' }, ['', '10000', { multiply: null, screen: null }]],
  ['GetPartsTree', { ModelId: '10000' }, ['', '10000']],
  ['GetParts', { ModelId: '10000' }, ['', '10000']],
  ['SetPartsColor', { ModelId: '10000', PartIds: ['PartHead'], MultiplyColor: { Red: 1, Green: 2 }, ScreenColor: 'red' },
    ['', '10000', ['PartHead'], { multiply: null, screen: null }]],
  ['GetDrawables', { ModelId: '10000' }, ['', '10000']],
  ['SetDrawablesColor', { ModelId: '10000', DrawableIds: ['D'], ScreenColor: { Red: 10.9, Green: 20, Blue: 30, Alpha: 40, Float: 'no' } },
    ['', '10000', ['D'], { multiply: null, screen: color(10, 20, 30, 40) }]],
  ['TriggerModelHotkey', { ModelId: '10000', Key: 'Ctrl+Shift+A' }, ['', '10000', 'Ctrl+Shift+A']],
  ['TriggerModelHotkey', { ModelId: '10000', Key: '' }, ['', '10000', '']],
  ['MoveModel', { ModelId: '10000', Absolute: true, Delay: 0.5, InterpolationType: 'OutInBounce', PositionX: null, Scale: 2 },
    ['', '10000', { absolute: true, delay: 0.5, easing: 40, positionX: 0, scale: 2 }]],
  ['ResetPose', { ModelId: '10000' }, ['', '10000']],
  ['GetMotions', { ModelId: '10000' }, ['', '10000']],
  ['StartMotion', { ModelId: '10000', MotionPath: '/m/idle.motion3.json' }, ['', '10000', '/m/idle.motion3.json']],
  ['StopMotion', { ModelId: '10000', MotionPath: '/ignored' }, ['', '10000']],
  ['GetExpressions', { ModelId: '10000' }, ['', '10000']],
  ['StartExpression', { ModelId: '10000', ExpressionPath: '/m/smile.exp3.json' }, ['', '10000', '/m/smile.exp3.json']],
  ['StopExpression', { ModelId: '10000', ExpressionPath: '/m/smile.exp3.json' }, ['', '10000', '/m/smile.exp3.json']],
  ['StopAllExpressions', { ModelId: '10000' }, ['', '10000']],
  ['GetRegisteredItems', {}, ['']],
  ['AddItem', { SceneId: '0', ItemPath: '/i/star.png' }, ['', '0', '/i/star.png']],
  ['RemoveItem', { ItemId: '20000' }, ['', '20000']],
  ['GetItems', {}, ['']],
  ['MoveItem', { ItemId: '20000', InterpolationType: 'inQuad', Rotation: 'x' }, ['', '20000', { absolute: false, delay: 0, easing: 0, rotation: 0 }]],
  ['GetEffects', {}, ['']],
  ['GetEffectParameters', { EffectId: '30000' }, ['', '30000']],
  ['SetEffectParameterValues', { EffectId: '30000', EffectParameterValues: [{ Id: 'a', Value: [1, 2] }, { Id: 'b' }, { Id: 'c', Value: 't' }] },
    ['', '30000', { a: [1, 2], b: '<null>', c: 't' }]],
  ['GetEffectGroups', {}, ['']],
  ['EnableEffectGroup', { GroupId: '40000' }, ['', '40000']],
  ['DisableEffectGroup', { GroupId: '' }, ['', noId]],
];

const shared = hostForFile();

const signalOf = (method) => `${method[0].toLowerCase()}${method.slice(1)}Requested`;

// Colours are compared by their 8-bit channels; the host also prints their fractions.
function channels(args) {
  return JSON.parse(JSON.stringify(args), (key, value) =>
    value && typeof value === 'object' && 'redF' in value ? color(value.red, value.green, value.blue, value.alpha) : value);
}

test('every request method has a row', () => {
  const methods = new Set(rows.map(([method]) => method));
  assert.equal(methods.size, 56);
});

test('each request method emits its one signal with the Data read by the reading rules', async () => {
  for (const [method, data, expected, version = '1.2.0'] of rows) {
    const signal = signalOf(method);
    const before = shared.host.signals(signal).length;
    // A registration binds a token to its connection: each comes on a socket of its own.
    const fresh = method === 'RegisterPlugin' || method === 'EstablishConnection';
    const sender = fresh ? await Plugin.open(shared.host.port) : shared.plugin;
    const reply = await sender.ask(request(method, data, method, version));
    assert.equal(reply.Type, 'Response', method);
    if (fresh) await sender.close();
    const line = await shared.host.signal(signal, before);
    assert.equal(typeof line.args[0], 'number');
    assert.deepEqual(channels(line.args.slice(1)), expected, `${method} ${JSON.stringify(data)}`);
  }
});

test('SetVizaParameterValues before 1.0.1 writes directly at the time of reading, whatever it sends', async () => {
  for (const version of ['1.0.0', '1', '1.0']) {
    const before = shared.host.signals('setVizaParameterValuesRequested').length;
    const sentAt = Date.now();
    await shared.plugin.ask(request('SetVizaParameterValues', { ModelId: '10000', VizaParameterValues: [{ Id: 'A', Value: 1 }], Overwrite: false, Time: 5 }, 'old', version));
    const args = (await shared.host.signal('setVizaParameterValuesRequested', before)).args;
    assert.equal(args[4], true, version);
    assert.ok(Math.abs(args[5] - sentAt) < 5000, `${version}: time is the moment of reading`);
  }
});

test('a missing Time is the moment of reading', async () => {
  for (const [method, index] of [['SetVizaParameterValues', 5], ['SetTrackingParameterValues', 3]]) {
    const signal = signalOf(method);
    const before = shared.host.signals(signal).length;
    const sentAt = Date.now();
    await shared.plugin.ask(request(method, {}));
    const args = (await shared.host.signal(signal, before)).args;
    assert.ok(Math.abs(args[index] - sentAt) < 5000, method);
  }
});
