// The one room type of co-streaming sessions. Rooms are scoped by application id and version,
// their id is the one the creator chose, actor numbers count from 1 in each room, and every
// join, leave, property change and event reaches the others as the client kit expects it, each
// sender within its budget. The room has no size limit of its own: the clients leave a room
// that holds more than eight.
import crypto from "node:crypto";
import { Room, ServerError, matchMaker } from "@colyseus/core";
import * as wire from "./wire.mjs";

export const ROOM_TYPE = "viza";
export const Codes = {
    InvalidAuthentication: 32767,
    GameIdAlreadyExists: 32766,
    GameDoesNotExist: 32758,
    MaxCcuReached: 32757,
    InvalidRegion: 32756,
    GameFull: 32765,
    SendLimit: 32740,
    InvalidOperation: -2,
};

const GUID = /^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$/;
const ROOM_NAME = /^[0-9a-zA-Z]{12}$/;
const MAX_PROPERTIES = 64 * 1024;
// A newcomer's own entry in the list of players at its largest: the longest name and the
// largest properties it may join with.
const NEWCOMER_ENTRY = 10 + 0xffff + Math.ceil(MAX_PROPERTIES / 4) * 3;
// The welcome a newcomer gets lists every player with its properties, in one message of the
// kit. The players' entries together stay below this, which leaves room for one more player
// in the largest welcome; a change of properties that would pass it is refused.
export const PLAYERS_LIMIT = wire.MAX_MESSAGE - wire.welcomeSize("x".repeat(255), 0) - NEWCOMER_ENTRY;
// Refusals are logged at most this many times per room and window, then counted.
const REFUSED_LINES = 20;
const REFUSED_WINDOW_MS = 10000;

// What one sender may have relayed to the others in a second, and in a burst. The program sends
// one frame per 33 ms tick (at most 31 events a second of 0.3 to 10 KB, with a few requests
// and link lists besides) and its properties once, with its join: each bound is several times
// that, and a burst always lets the largest message of the kit through. Events past the bound
// are not relayed; property changes past it are held and their latest state relayed once the
// budget allows, so that the others' copy of the sender's properties still ends up right.
export const SEND_LIMITS = {
    events: { perSecond: 150, burst: 300, bytesPerSecond: 1024 * 1024, bytesBurst: 2 * wire.MAX_MESSAGE },
    properties: { perSecond: 10, burst: 20, bytesPerSecond: 256 * 1024, bytesBurst: 2 * wire.MAX_MESSAGE },
};

// A budget that fills at a steady rate up to its burst.
class Budget {
    constructor(perSecond, burst, now) {
        this.perSecond = perSecond;
        this.burst = burst;
        this.level = burst;
        this.at = now;
    }
    fill(now) {
        this.level = Math.min(this.burst, this.level + ((now - this.at) * this.perSecond) / 1000);
        this.at = now;
    }
    // Milliseconds until `amount` is there (0: now).
    waitFor(amount, now) {
        this.fill(now);
        return this.level >= amount ? 0 : Math.ceil(((amount - this.level) * 1000) / this.perSecond);
    }
}

// A sender's count and byte budgets of one kind: a message passes when both hold it.
class SendLimit {
    constructor(limits, now) {
        this.count = new Budget(limits.perSecond, limits.burst, now);
        this.bytes = new Budget(limits.bytesPerSecond, limits.bytesBurst, now);
    }
    waitFor(bytes, now) {
        return Math.max(this.count.waitFor(1, now), this.bytes.waitFor(bytes, now));
    }
    take(bytes, now) {
        if (this.waitFor(bytes, now) > 0) return false;
        this.count.level -= 1;
        this.bytes.level -= bytes;
        return true;
    }
}

export function validApplication(options) {
    return typeof options?.appId === "string" && GUID.test(options.appId) &&
        typeof options.appVersion === "string" && options.appVersion.length > 0 && options.appVersion.length <= 32;
}

// The server-side id of a room: the creator's name inside the scope of its application and
// version, so that two applications (or two versions of one) never meet.
export function scopedRoomId(options, roomName) {
    const scope = crypto.createHash("sha256").update(`${options.appId.toLowerCase()}\n${options.appVersion}`).digest("hex");
    return `${scope.slice(0, 16)}_${roomName}`;
}

export function checkJoinOptions(options, roomName) {
    if (!validApplication(options))
        throw new ServerError(Codes.InvalidAuthentication, "invalid application id or version");
    if (typeof roomName !== "string" || !ROOM_NAME.test(roomName))
        throw new ServerError(Codes.InvalidOperation, "invalid room name");
    if (typeof options.userName !== "string" || options.userName.length === 0 || Buffer.byteLength(options.userName) > 0xffff)
        throw new ServerError(Codes.InvalidOperation, "invalid user name");
    if (options.properties !== undefined && (typeof options.properties !== "string" || options.properties.length > MAX_PROPERTIES))
        throw new ServerError(Codes.InvalidOperation, "invalid player properties");
}

function readProperties(options) {
    if (!options.properties) return { t: "table", v: [] };
    try {
        const value = wire.decodeValue(Buffer.from(options.properties, "base64"));
        if (value.t === "table") return value;
    } catch (e) {
        // Refused below as well.
    }
    throw new ServerError(Codes.InvalidOperation, "invalid player properties");
}

function claimKey(roomId) {
    return `viza:room:${roomId}`;
}

export class VizaRoom extends Room {
    // Set by the start script: the switches and the event log.
    static switches = { dropUnreliable: false, delay: 0, logEvents: false, noLimits: false };
    static log = () => {};
    static instances = new Set();

    async onCreate(options) {
        checkJoinOptions(options, options.roomName);
        const roomId = scopedRoomId(options, options.roomName);
        // The claim is atomic across every process of one presence; a claim left by a process
        // that went away counts only while its room is still listed.
        if (await this.presence.incr(claimKey(roomId)) > 1) {
            const live = await matchMaker.query({ roomId });
            if (live.length > 0)
                throw new ServerError(Codes.GameIdAlreadyExists, "Game ID already exists");
        }
        this.roomId = roomId;
        this.gameName = options.roomName;
        this.application = { appId: options.appId, appVersion: options.appVersion };
        this.nextActor = 1;
        this.actors = new Map();
        this.onMessage("*", (client, type, message) => this.receive(client, type, message));
        VizaRoom.instances.add(this);
        VizaRoom.log({ event: "create", room: this.gameName, roomId, app: options.appId, version: options.appVersion });
    }

    onAuth(client, options) {
        checkJoinOptions(options, this.gameName);
        if (options.appId.toLowerCase() !== this.application.appId.toLowerCase() ||
            options.appVersion !== this.application.appVersion)
            throw new ServerError(Codes.GameDoesNotExist, "Game does not exist");
        const properties = readProperties(options);
        const propertiesBytes = wire.encodeValue(properties).length;
        const entries = this.entriesSize() + wire.playerEntrySize(options.userName, propertiesBytes);
        if (wire.welcomeSize(this.gameName, entries) > wire.MAX_MESSAGE)
            throw new ServerError(Codes.GameFull, "Game full");
        return { name: options.userName, properties, propertiesBytes };
    }

    // The bytes every player's entry takes in a welcome or a join.
    entriesSize() {
        let size = 0;
        for (const actor of this.actors.values())
            size += wire.playerEntrySize(actor.name, actor.propertiesBytes);
        return size;
    }

    // Nothing larger than the kit takes is ever sent: such a message would drop its receiver.
    send(receiver, type, bytes) {
        if (bytes.length > wire.MAX_MESSAGE) {
            this.refused(receiver, `a message of ${bytes.length} bytes not sent`);
            return false;
        }
        receiver.client.sendBytes(type, bytes);
        return true;
    }

    refused(actor, reason) {
        const now = Date.now();
        if (!this.refusals || now - this.refusals.since >= REFUSED_WINDOW_MS) {
            if (this.refusals?.skipped)
                VizaRoom.log({ event: "refused", room: this.gameName, skipped: this.refusals.skipped });
            this.refusals = { since: now, lines: 0, skipped: 0 };
        }
        if (this.refusals.lines++ < REFUSED_LINES)
            VizaRoom.log({ event: "refused", room: this.gameName, actor: actor?.number, reason });
        else
            ++this.refusals.skipped;
    }

    players() {
        return [...this.actors.values()].sort((a, b) => a.number - b.number);
    }

    onJoin(client, options, auth) {
        const now = performance.now();
        const actor = { number: this.nextActor++, name: auth.name, properties: auth.properties,
            propertiesBytes: auth.propertiesBytes, client,
            limits: { events: new SendLimit(SEND_LIMITS.events, now), properties: new SendLimit(SEND_LIMITS.properties, now) },
            told: new Set(), heldProperties: null };
        this.actors.set(client.sessionId, actor);
        // The joiner's own answer comes first, then everybody, the joiner included, hears of it.
        if (!this.send(actor, wire.ToClient.Welcome, wire.writeWelcome(actor.number, this.gameName, this.players()))) {
            client.leave();
            return;
        }
        const join = wire.writeJoin(actor.number, this.players());
        for (const other of this.actors.values())
            this.send(other, wire.ToClient.Join, join);
        VizaRoom.log({ event: "join", room: this.gameName, actor: actor.number, name: actor.name, players: this.actors.size });
    }

    onLeave(client, consented) {
        const actor = this.actors.get(client.sessionId);
        if (!actor) return;
        this.actors.delete(client.sessionId);
        clearTimeout(actor.heldProperties);
        const leave = wire.writeLeave(actor.number, false);
        for (const other of this.actors.values())
            other.client.sendBytes(wire.ToClient.Leave, leave);
        VizaRoom.log({ event: "leave", room: this.gameName, actor: actor.number, name: actor.name, consented, players: this.actors.size });
    }

    onDispose() {
        VizaRoom.instances.delete(this);
        VizaRoom.log({ event: "dispose", room: this.gameName });
        return this.presence.del(claimKey(this.roomId));
    }

    receive(client, type, message) {
        const actor = this.actors.get(client.sessionId);
        if (!actor || !Buffer.isBuffer(message)) {
            this.refused(actor, "not a byte message");
            return;
        }
        try {
            if (type === wire.ToServer.Raise) this.raise(actor, wire.readRaise(message), message.length);
            else if (type === wire.ToServer.Properties) this.setProperties(actor, message);
            else throw new wire.WireError(`unknown message type ${type}`);
        } catch (e) {
            if (!(e instanceof wire.WireError)) throw e;
            this.refused(actor, e.message);
        }
    }

    raise(actor, raise, size) {
        const relayed = raise.reliable || !VizaRoom.switches.dropUnreliable;
        // One line per event only when asked for, or for what a fault switch dropped.
        if (VizaRoom.switches.logEvents || !relayed)
            VizaRoom.log({ event: "raise", room: this.gameName, actor: actor.number, code: raise.code,
                reliable: raise.reliable, targets: raise.targets, bytes: size, relayed });
        if (!relayed) return;
        const receivers = raise.targets.length === 0
            ? [...this.actors.values()].filter((a) => a !== actor)
            : [...this.actors.values()].filter((a) => raise.targets.includes(a.number));
        const event = wire.writeEvent(actor.number, raise.code, raise.content);
        if (event.length > wire.MAX_MESSAGE) throw new wire.WireError(`an event of ${event.length} bytes`);
        if (!this.withinLimit(actor, "events", event.length)) return;
        this.later(() => {
            for (const receiver of receivers)
                this.send(receiver, wire.ToClient.Event, event);
        });
    }

    setProperties(actor, message) {
        const update = wire.decodeValue(message);
        if (update.t !== "table") throw new wire.WireError("properties that are not a table");
        const merged = wire.mergeTables(actor.properties, update);
        const bytes = wire.encodeValue(merged).length;
        const entries = this.entriesSize() - wire.playerEntrySize(actor.name, actor.propertiesBytes) +
            wire.playerEntrySize(actor.name, bytes);
        if (entries > PLAYERS_LIMIT) {
            // Kept, they would make the room's welcome too large for the kit.
            actor.client.error(Codes.InvalidOperation, "player properties too large for the room");
            this.refused(actor, `properties of ${bytes} bytes: the room's players would take ${entries} bytes`);
            return;
        }
        actor.properties = merged;
        actor.propertiesBytes = bytes;
        this.relayProperties(actor);
    }

    // The sender's properties as they are now, to the others; held, while the sender is over its
    // budget, until the budget has room for them (a change that comes meanwhile rides along).
    relayProperties(actor) {
        if (actor.heldProperties) return;
        if (!this.withinLimit(actor, "properties", actor.propertiesBytes)) {
            const wait = actor.limits.properties.waitFor(actor.propertiesBytes, performance.now());
            actor.heldProperties = setTimeout(() => {
                actor.heldProperties = null;
                if (this.actors.get(actor.client.sessionId) === actor) this.relayProperties(actor);
            }, wait);
            return;
        }
        const change = wire.writeProperties(actor.number, actor.properties);
        for (const other of this.actors.values())
            if (other !== actor) this.send(other, wire.ToClient.Properties, change);
        if (VizaRoom.switches.logEvents)
            VizaRoom.log({ event: "properties", room: this.gameName, actor: actor.number, bytes: actor.propertiesBytes });
    }

    // Whether the sender's budget of that kind holds a message of `bytes`, which it then takes.
    // The first time it does not, the sender is told, once, and the server writes a line.
    withinLimit(actor, kind, bytes) {
        if (VizaRoom.switches.noLimits || actor.limits[kind].take(bytes, performance.now())) return true;
        if (!actor.told.has(kind)) {
            actor.told.add(kind);
            const limit = SEND_LIMITS[kind];
            const what = kind === "events" ? "are not relayed" : "are relayed as the limit allows";
            actor.client.error(Codes.SendLimit, `${kind} past ${limit.perSecond} a second or ` +
                `${limit.bytesPerSecond} bytes a second ${what}`);
            VizaRoom.log({ event: "limited", room: this.gameName, actor: actor.number, kind });
        }
        return false;
    }

    later(send) {
        if (VizaRoom.switches.delay > 0) setTimeout(send, VizaRoom.switches.delay);
        else send();
    }

    // Drops the clients named (a user name, an actor number or "all") without a close frame, as
    // a network that stopped carrying their traffic would.
    drop(who) {
        let count = 0;
        for (const actor of this.actors.values()) {
            if (who === "all" || actor.name === who || String(actor.number) === who) {
                actor.client.ref.terminate();
                ++count;
            }
        }
        return count;
    }
}
