// Every respond slot, every error word and every event on the wire, as whole messages with the
// Timestamp masked. The host answers from its fixed records (tools/plugin-host/FixedRecords.cpp);
// value arrays follow no order and are compared as sets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Plugin, hostForFile, request, masked, answer, error, delay } from './host.mjs';

const noId = '18446744073709551615';
const model0 = { Local: true, Name: 'Nori', ModelId: '10000', SceneId: '0', ModelPath: '/models/Nori/Nori.model3.json',
  IconPath: '/models/Nori/ico_Nori.png', PositionX: 0.5, PositionY: -0.25, Scale: 1.5, Rotation: -90 };
const model1 = { Local: false, Name: 'Guest', ModelId: '10001', SceneId: '1', ModelPath: null, IconPath: null,
  PositionX: 0, PositionY: 0, Scale: 1, Rotation: 0 };
const item0 = { Name: 'Star', ItemType: 'Still', ItemId: '20000', SceneId: '0', ItemPath: '/items/star.png', IconPath: '',
  PositionX: 1, PositionY: 2, Scale: 0.5, Rotation: 45 };
const scenes = [{ SceneId: '0', Models: [model0], Items: [item0] }, { SceneId: '1', Models: [model1], Items: [] }];
const vizaValues = [{ Id: 'FaceAngleX', Value: 12.5 }, { Id: 'HostDial', Value: 0.10000000149011612 }];
const morvexValues = [{ Id: 'ParamAngleX', Value: -4.25 }, { Id: 'ParamBroken', Value: null }];

// Value arrays in a fixed order, so two messages compare whatever the hash order was.
function sorted(message) {
  return JSON.parse(JSON.stringify(message), (key, value) =>
    Array.isArray(value) && value.every((entry) => entry && typeof entry === 'object' && 'Value' in entry && 'Id' in entry)
      ? [...value].sort((a, b) => a.Id.localeCompare(b.Id)) : value);
}

// [method, Data of the response]
const responses = [
  ['GetConnectionStatus', { Established: false, Enabled: false }],
  ['RegisterPluginPath', {}],
  ['DelayTest', {}],
  ['NotifyCurrentSceneChanged', {}],
  ['NotifyCurrentModelChanged', {}],
  ['NotifyFrameUpdated', {}],
  ['NotifyScenesChanged', {}],
  ['NotifyModelsChanged', {}],
  ['NotifyItemsChanged', {}],
  ['GetVizaParameters', { VizaParameters: [
    { Id: 'FaceAngleX', CreatedBy: 'orvena VIZA', Group: 'Face', Max: 30, Min: -30, Base: 0, Repeat: false },
    { Id: 'HostDial', CreatedBy: 'Host plug-in', Group: 'Plugin', Max: 1, Min: 0, Base: 0.10000000149011612, Repeat: true }] }],
  ['GetVizaParameterValues', { VizaParameterValues: vizaValues }],
  ['SetVizaParameterValues', {}],
  ['InsertVizaParameters', {}],
  ['GetMorvexParameters', { MorvexParameters: [
    { Id: 'ParamAngleX', Name: 'Angle X', Max: 30, Min: -30, DefaultValue: 0 },
    { Id: 'ParamEyeLOpen', Name: 'Eye L Open', Max: 1, Min: 0, DefaultValue: 1 }] }],
  ['GetMorvexParameterValues', { MorvexParameterValues: morvexValues }],
  ['SetMorvexParameterValues', {}],
  ['ResetMorvexParameterValues', {}],
  ['SetTrackingParameterValues', {}],
  ['GetScenes', { Scenes: scenes }],
  ['GetCurrentSceneId', { SceneId: '0' }],
  ['GetRegisteredModels', { RegisteredModels: [
    { Name: 'Nori', ModelPath: '/models/Nori/Nori.model3.json', IconPath: '/models/Nori/ico_Nori.png' }] }],
  ['RegisterModel', { ModelPath: '/library/m/x.model3.json' }, { ModelPath: '/m/x.model3.json' }],
  ['AddModel', { ModelId: '10002' }],
  ['ChangeModel', { ModelId: '10003' }],
  ['RemoveModel', {}],
  ['GetModels', { Models: [model0, model1] }],
  ['GetCurrentModelId', { SceneId: '0', ModelId: '10000' }],
  ['SetModelColor', {}],
  ['GetPartsTree', { Id: '10000', Name: 'Nori', Type: 'Model', Children: [
    { Id: 'PartHead', Name: 'Head', Type: 'Part', Children: [{ Id: 'ArtMeshEye', Name: 'Eye', Type: 'Drawable' }] },
    { Id: 'PartEmpty', Name: 'Empty', Type: 'Part', Children: [] },
    { Id: 'ArtMeshBody', Name: 'Body', Type: 'Drawable' }] }],
  ['GetParts', { Parts: [{ Id: 'PartHead', Name: 'Head' }, { Id: 'PartEmpty', Name: 'Empty' }] }],
  ['SetPartsColor', {}],
  ['GetDrawables', { Drawables: [{ Id: 'ArtMeshEye' }, { Id: 'ArtMeshBody' }] }],
  ['SetDrawablesColor', {}],
  ['TriggerModelHotkey', {}],
  ['MoveModel', {}],
  ['ResetPose', {}],
  ['GetMotions', { Motions: [{ Name: 'Idle', MotionPath: '/models/Nori/motions/idle.motion3.json' }] }],
  ['StartMotion', {}],
  ['StopMotion', {}],
  ['GetExpressions', { Expressions: [
    { Name: 'Smile', ExpressionPath: '/models/Nori/expressions/smile.exp3.json', Active: true },
    { Name: 'Angry', ExpressionPath: '/models/Nori/expressions/angry.exp3.json', Active: false }] }],
  ['StartExpression', {}],
  ['StopExpression', {}],
  ['StopAllExpressions', {}],
  ['GetRegisteredItems', { RegisteredItems: [
    { Name: 'Sparkle', ItemType: 'Animated', ItemPath: '/items/sparkle.gif', IconPath: '/items/sparkle_icon.png',
      Description: 'Twinkles', Favorite: true, EffectorWeight: 0.5, Fps: 24 },
    { Name: 'Star', ItemType: 'Still', ItemPath: '/items/star.png', IconPath: '', Description: '', Favorite: false, EffectorWeight: 0 },
    { Name: 'Odd', ItemType: 'animated', ItemPath: '/items/odd.gif', IconPath: '', Description: '', Favorite: false, EffectorWeight: 1 }] }],
  ['AddItem', { ItemId: '20001' }],
  ['RemoveItem', {}],
  ['GetItems', { Items: [item0] }],
  ['MoveItem', {}],
  ['GetEffects', { Effects: [
    { Name: 'colorize', EffectId: '30000', SceneId: '0', Target: 'background', Enabled: true },
    { Name: 'blur', EffectId: '30001', SceneId: '1', Target: 'overall', Enabled: false }] }],
  ['GetEffectParameters', { EffectParameters: [
    { Id: 'Intensity', Base: 0.5 }, { Id: 'Enabled', Base: true }, { Id: 'Tint', Base: [1, 0.5, 0] }, { Id: 'Mode', Base: 'soft' }] }],
  ['SetEffectParameterValues', {}],
  ['GetEffectGroups', { EffectGroups: [
    { GroupId: '40000', SceneId: '0', Name: 'colorCorrection', Target: 'model', Enabled: false },
    { GroupId: '40001', SceneId: '0', Name: 'shaderEffect', Target: 'model', Enabled: true }] }],
  ['EnableEffectGroup', {}],
  ['DisableEffectGroup', {}],
];

// [error slot, "ErrorType", the value the host passes, the further Data]
const errors = [
  ['sendInvalidApiError', 'InvalidApi', undefined, {}],
  ['sendUnsupportedVersionError', 'UnsupportedVersion', undefined, { Version: '1.2.0' }],
  ['sendInvalidTypeError', 'InvalidType', undefined, {}],
  ['sendInvalidMethodError', 'InvalidMethod', undefined, {}],
  ['sendInvalidPluginNameError', 'InvalidPluginName', undefined, {}],
  ['sendInvalidTokenError', 'InvalidToken', undefined, {}],
  ['sendInvalidDataError', 'InvalidData', undefined, {}],
  ['sendInvalidPluginPathError', 'InvalidPluginPathError', undefined, {}],
  ['sendNotImplementedError', 'NotImplemented', undefined, {}],
  ['sendPluginDisabledError', 'PluginDisabled', undefined, {}],
  ['sendCurrentSceneUnavailable', 'CurrentSceneUnavailable', undefined, {}],
  ['sendCurrentModelUnavailable', 'CurrentModelUnavailable', undefined, {}],
  ['sendInvalidSceneIdError', 'InvalidSceneId', '10000', { SceneId: '10000' }],
  ['sendInvalidModelIdError', 'InvalidModelId', noId, { ModelId: noId }],
  ['sendInvalidItemIdError', 'InvalidItemId', '5', { ItemId: '5' }],
  ['sendInvalidModelPathError', 'InvalidModelPath', '/m/broken.model3.json', { ModelPath: '/m/broken.model3.json' }],
  ['sendInvalidItemPathError', 'InvalidItemPath', 'relative/item.png', { ItemPath: 'relative/item.png' }],
  ['sendInvalidMotionPath', 'InvalidMotionPath', '/m/none.motion3.json', { MotionPath: '/m/none.motion3.json' }],
  ['sendInvalidExpressionPath', 'InvalidExpressionPath', '', { ExpressionPath: '' }],
  ['sendInvalidEffectIdError', 'InvalidEffectId', '0', { EffectId: '0' }],
  ['sendInvalidEffectGroupIdError', 'InvalidEffectGroupId', '40002', { GroupId: '40002' }],
];

const shared = hostForFile();

test('every respond slot answers with its Data, the request\'s Id and Method, and 1.2.0', async () => {
  for (const [method, data, sent = {}] of responses) {
    const reply = await shared.plugin.ask(request(method, method === 'DelayTest' ? { Delay: 0 } : sent, `id-${method}`, '1.0.0'));
    assert.deepEqual(sorted(masked(reply)), sorted(answer('Response', method, data, `id-${method}`)), method);
  }
});

test('RegisterPlugin answers with the token and EstablishConnection with the enabled flag', async () => {
  const registering = await Plugin.open(shared.host.port);
  const registered = masked(await registering.ask(request('RegisterPlugin', { Name: 'R' })));
  const token = registered.Data.Token;
  assert.match(token, /^[A-Za-z0-9]{64}$/);
  assert.deepEqual(registered, answer('Response', 'RegisterPlugin', { Token: token }));
  const again = await Plugin.open(shared.host.port);
  const established = masked(await again.ask(request('EstablishConnection', { Token: token, Name: 'R' })));
  assert.deepEqual(established, answer('Response', 'EstablishConnection', { Enabled: true }));
  const status = await again.ask(request('GetConnectionStatus'));
  assert.equal(status.Data.Established, true, 'the token is bound to the second socket too');
  await registering.close();
  await again.close();
});

test('a registered model icon goes out as Base64 of a PNG of the image', async () => {
  const reply = await shared.plugin.ask(request('GetRegisteredModelIcons'));
  const [entry] = reply.Data.RegisteredModelIcons;
  assert.equal(entry.ModelPath, '/models/Nori/Nori.model3.json');
  assert.match(entry.Icon, /^[A-Za-z0-9+/]+={0,2}$/);
  assert.equal(entry.Icon.length % 4, 0, 'padded');
  const png = Buffer.from(entry.Icon, 'base64');
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.equal(png.readUInt32BE(16), 2, 'width');
  assert.equal(png.readUInt32BE(20), 1, 'height');
});

test('every error slot sends its ErrorType word and its one further key', async () => {
  for (const [slot, word, value, further] of errors) {
    const command = { command: 'error', method: 'GetScenes', slot };
    if (value !== undefined) command.value = value;
    await shared.host.command(command);
    const reply = masked(await shared.plugin.ask(request('GetScenes', {}, `e-${word}`)));
    assert.deepEqual(reply, error('GetScenes', word, `e-${word}`, further), slot);
  }
});

test('an answer ends the request: nothing follows an error, and a held request answered after its socket closed goes nowhere', async () => {
  await shared.host.command({ command: 'hold', method: 'GetModels' });
  const leaving = await Plugin.open(shared.host.port);
  leaving.send(request('GetModels', {}, 'held'));
  await shared.host.waitLine((line) => line.signal === 'getModelsRequested');
  await leaving.close();
  await delay(100);
  await shared.host.command({ command: 'release' });
  await delay(100);
  assert.equal(shared.host.sent().filter((line) => line.sent.Id === 'held').length, 0);
});

test('events reach only the connection named, with an empty Id; a null connection sends nothing', async () => {
  const first = await Plugin.open(shared.host.port);
  const second = await Plugin.open(shared.host.port);
  await first.ask(request('RegisterPlugin', { Name: 'First' }));
  const token = (await second.ask(request('RegisterPlugin', { Name: 'Second' }))).Data.Token;
  // A request of the same plug-in with an empty Id waits meanwhile.
  await shared.host.command({ command: 'hold', method: 'GetItems' });
  second.send(request('GetItems', {}, ''));
  await shared.host.waitLine((line) => line.signal === 'getItemsRequested');

  const frame = { Models: [
    { ModelId: '10000', VizaParameterValues: vizaValues, MorvexParameterValues: morvexValues },
    { ModelId: '10002', VizaParameterValues: [], MorvexParameterValues: [{ Id: 'ParamAngleY', Value: 1 }] }] };
  const events = [
    ['notifyLaunchButtonClicked', 'NotifyLaunchButtonClicked', {}],
    ['notifyEnabledChanged', 'NotifyEnabledChanged', { Enabled: true }],
    ['notifyCurrentSceneChanged', 'NotifyCurrentSceneChanged', { SceneId: '1' }],
    ['notifyCurrentModelChanged', 'NotifyCurrentModelChanged', { ModelId: '10001' }],
    ['notifyFrameUpdated', 'NotifyFrameUpdated', frame],
    ['notifyScenesChanged', 'NotifyScenesChanged', { Scenes: scenes }],
    ['notifyModelsChanged', 'NotifyModelsChanged', { Models: [model0, model1] }],
    ['notifyItemsChanged', 'NotifyItemsChanged', { Items: [item0] }],
  ];
  for (const [slot, method, data] of events) {
    const index = second.received.length;
    await shared.host.command({ command: 'notify', slot });
    await shared.host.command({ command: 'notify', slot, token });
    assert.deepEqual(sorted(masked(await second.message(index))), sorted(answer('Event', method, data, '')), slot);
  }
  await delay(100);
  assert.equal(second.received.length, 1 + events.length, 'one event per slot, none for the null connection');
  assert.equal(first.received.length, 1, 'the other plug-in hears nothing');
  await shared.host.command({ command: 'release' });
  const waited = await second.message(1 + events.length);
  assert.equal(waited.Method, 'GetItems');
  assert.equal(waited.Id, '');
  await first.close();
  await second.close();
});
