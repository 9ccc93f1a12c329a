// The typed values of room events and player properties, as MessagePack with tags, and the
// framing of the room's messages. The client kit reads and writes the same bytes
// (platform/roomkit/Wire.cpp): every rule here holds there too.
//
// Values: byte = positive fixint or uint8; bool; string; byte array = bin; short, int and long
// = ext 1, 2, 3 of 2, 4 and 8 bytes; short array = ext 4; float array = ext 5 (big-endian
// elements); hashtable = map whose keys are bytes or strings. Decoded values are
// { t: "byte" | "short" | "int" | "long" | "bool" | "string" | "bytes" | "shorts" | "floats" |
// "table", v }, a table's v an array of [key, value] pairs in wire order.

import fs from "node:fs";

// The kit's largest message, from the one file that states it (platform/roomkit/limits.json,
// which the build puts beside this file): nothing larger is read or sent.
export const MAX_MESSAGE = (() => {
    const limits = JSON.parse(fs.readFileSync(new URL("./limits.json", import.meta.url), "utf8"));
    if (!Number.isSafeInteger(limits?.maxMessageSize) || limits.maxMessageSize < 64 * 1024)
        throw new Error("limits.json: maxMessageSize is no usable size");
    return limits.maxMessageSize;
})();
export const MAX_DEPTH = 8;

const EXT_SHORT = 1;
const EXT_INT = 2;
const EXT_LONG = 3;
const EXT_SHORTS = 4;
const EXT_FLOATS = 5;

export class WireError extends Error {}

class Reader {
    constructor(buf, offset = 0, end = buf.length) {
        this.buf = buf;
        this.pos = offset;
        this.end = end;
    }
    need(n) {
        if (n < 0 || this.end - this.pos < n)
            throw new WireError(`truncated at ${this.pos}: ${n} bytes wanted, ${this.end - this.pos} left`);
    }
    u8() { this.need(1); return this.buf[this.pos++]; }
    u16() { this.need(2); const v = this.buf.readUInt16BE(this.pos); this.pos += 2; return v; }
    u32() { this.need(4); const v = this.buf.readUInt32BE(this.pos); this.pos += 4; return v; }
    i32() { this.need(4); const v = this.buf.readInt32BE(this.pos); this.pos += 4; return v; }
    bytes(n) { this.need(n); const v = this.buf.subarray(this.pos, this.pos + n); this.pos += n; return v; }
    left() { return this.end - this.pos; }
}

function readValue(r, depth) {
    const b = r.u8();
    if (b <= 0x7f) return { t: "byte", v: b };
    // Any integer format holding 0 to 255 is a byte, as MessagePack readers treat them alike.
    if (b >= 0xcc && b <= 0xd3) {
        const size = 1 << (b & 0x03);
        const data = r.bytes(size);
        const v = size === 8 ? (b <= 0xcf ? data.readBigUInt64BE(0) : data.readBigInt64BE(0))
            : BigInt(b <= 0xcf ? data.readUIntBE(0, size) : data.readIntBE(0, size));
        if (v < 0n || v > 255n) throw new WireError(`an integer without a type at ${r.pos - size - 1}`);
        return { t: "byte", v: Number(v) };
    }
    if (b === 0xc2 || b === 0xc3) return { t: "bool", v: b === 0xc3 };
    if ((b & 0xe0) === 0xa0) return { t: "string", v: r.bytes(b & 0x1f).toString("utf8") };
    if (b === 0xd9) return { t: "string", v: r.bytes(r.u8()).toString("utf8") };
    if (b === 0xda) return { t: "string", v: r.bytes(r.u16()).toString("utf8") };
    if (b === 0xdb) return { t: "string", v: r.bytes(r.u32()).toString("utf8") };
    if (b === 0xc4) return { t: "bytes", v: Buffer.from(r.bytes(r.u8())) };
    if (b === 0xc5) return { t: "bytes", v: Buffer.from(r.bytes(r.u16())) };
    if (b === 0xc6) return { t: "bytes", v: Buffer.from(r.bytes(r.u32())) };
    if ((b & 0xf0) === 0x80) return readTable(r, b & 0x0f, depth);
    if (b === 0xde) return readTable(r, r.u16(), depth);
    if (b === 0xdf) return readTable(r, r.u32(), depth);
    let length;
    switch (b) {
    case 0xd4: length = 1; break;
    case 0xd5: length = 2; break;
    case 0xd6: length = 4; break;
    case 0xd7: length = 8; break;
    case 0xd8: length = 16; break;
    case 0xc7: length = r.u8(); break;
    case 0xc8: length = r.u16(); break;
    case 0xc9: length = r.u32(); break;
    default: throw new WireError(`unknown type code 0x${b.toString(16)} at ${r.pos - 1}`);
    }
    const type = r.u8();
    const data = r.bytes(length);
    switch (type) {
    case EXT_SHORT:
        if (length !== 2) throw new WireError("short of wrong length");
        return { t: "short", v: data.readInt16BE(0) };
    case EXT_INT:
        if (length !== 4) throw new WireError("int of wrong length");
        return { t: "int", v: data.readInt32BE(0) };
    case EXT_LONG:
        if (length !== 8) throw new WireError("long of wrong length");
        return { t: "long", v: data.readBigInt64BE(0) };
    case EXT_SHORTS: {
        if (length % 2) throw new WireError("short array of odd length");
        const v = [];
        for (let i = 0; i < length; i += 2) v.push(data.readInt16BE(i));
        return { t: "shorts", v };
    }
    case EXT_FLOATS: {
        if (length % 4) throw new WireError("float array of wrong length");
        const v = [];
        for (let i = 0; i < length; i += 4) v.push(data.readFloatBE(i));
        return { t: "floats", v };
    }
    default: throw new WireError(`unknown extension type ${type}`);
    }
}

function readTable(r, count, depth) {
    if (depth >= MAX_DEPTH) throw new WireError("nested too deeply");
    // Each entry takes at least two bytes, so a count the message cannot hold is refused before
    // anything is built for it.
    if (count > r.left() / 2) throw new WireError(`table of ${count} entries in ${r.left()} bytes`);
    const v = [];
    for (let i = 0; i < count; ++i) {
        const key = readValue(r, depth + 1);
        if (key.t !== "byte" && key.t !== "string") throw new WireError(`table key of type ${key.t}`);
        v.push([key, readValue(r, depth + 1)]);
    }
    return { t: "table", v };
}

// One value filling exactly buf[offset, end).
export function decodeValue(buf, offset = 0, end = buf.length) {
    if (end - offset > MAX_MESSAGE) throw new WireError("message too large");
    const r = new Reader(buf, offset, end);
    const value = readValue(r, 0);
    if (r.left() !== 0) throw new WireError(`${r.left()} bytes after the value`);
    return value;
}

function ext(type, data) {
    const n = data.length;
    let head;
    if (n < 0x100) head = Buffer.from([0xc7, n, type]);
    else if (n < 0x10000) { head = Buffer.alloc(4); head[0] = 0xc8; head.writeUInt16BE(n, 1); head[3] = type; }
    else { head = Buffer.alloc(6); head[0] = 0xc9; head.writeUInt32BE(n, 1); head[5] = type; }
    return Buffer.concat([head, data]);
}

function lengthHead(n, small, c8, c16, c32) {
    if (small !== undefined && n < 32) return Buffer.from([small | n]);
    if (c8 !== undefined && n < 0x100) return Buffer.from([c8, n]);
    if (n < 0x10000) { const h = Buffer.alloc(3); h[0] = c16; h.writeUInt16BE(n, 1); return h; }
    const h = Buffer.alloc(5); h[0] = c32; h.writeUInt32BE(n, 1); return h;
}

export function encodeValue(value) {
    const { t, v } = value;
    switch (t) {
    case "byte": return v < 0x80 ? Buffer.from([v]) : Buffer.from([0xcc, v]);
    case "bool": return Buffer.from([v ? 0xc3 : 0xc2]);
    case "string": {
        const s = Buffer.from(v, "utf8");
        return Buffer.concat([lengthHead(s.length, 0xa0, 0xd9, 0xda, 0xdb), s]);
    }
    case "bytes": return Buffer.concat([lengthHead(v.length, undefined, 0xc4, 0xc5, 0xc6), v]);
    case "short": { const d = Buffer.alloc(2); d.writeInt16BE(v); return Buffer.concat([Buffer.from([0xd5, EXT_SHORT]), d]); }
    case "int": { const d = Buffer.alloc(4); d.writeInt32BE(v); return Buffer.concat([Buffer.from([0xd6, EXT_INT]), d]); }
    case "long": { const d = Buffer.alloc(8); d.writeBigInt64BE(BigInt(v)); return Buffer.concat([Buffer.from([0xd7, EXT_LONG]), d]); }
    case "shorts": { const d = Buffer.alloc(2 * v.length); v.forEach((x, i) => d.writeInt16BE(x, 2 * i)); return ext(EXT_SHORTS, d); }
    case "floats": { const d = Buffer.alloc(4 * v.length); v.forEach((x, i) => d.writeFloatBE(x, 4 * i)); return ext(EXT_FLOATS, d); }
    case "table": {
        const n = v.length;
        const head = n < 16 ? Buffer.from([0x80 | n]) : lengthHead(n, undefined, undefined, 0xde, 0xdf);
        return Buffer.concat([head, ...v.flatMap(([k, x]) => [encodeValue(k), encodeValue(x)])]);
    }
    default: throw new WireError(`cannot write a value of type ${t}`);
    }
}

// Merges the entries of `update` into `table` (both tables), a key of `update` replacing the
// same key of `table`.
// Indexed by key, so that a table of hundreds of thousands of keys merges in linear time.
export function mergeTables(table, update) {
    const out = [];
    const at = new Map();
    for (const [k, x] of [...table.v, ...update.v]) {
        const id = `${k.t}:${k.v}`;
        if (at.has(id)) out[at.get(id)] = [k, x];
        else { at.set(id, out.length); out.push([k, x]); }
    }
    return { t: "table", v: out };
}

export function tableGet(table, name) {
    const entry = table.v.find(([k]) => k.t === "string" && k.v === name);
    return entry && entry[1];
}

// Message kinds inside the room's byte messages.
export const ToServer = { Raise: 1, Properties: 2 };
export const ToClient = { Event: 1, Welcome: 2, Join: 3, Leave: 4, Properties: 5 };
const MAX_TARGETS = 255;

// Raise: u8 code, u8 flags (bit 0 reliable), u8 target count, i32 targets, one value.
export function readRaise(buf) {
    const r = new Reader(buf);
    const code = r.u8();
    const flags = r.u8();
    const count = r.u8();
    const targets = [];
    for (let i = 0; i < count; ++i) targets.push(r.i32());
    const valueAt = r.pos;
    decodeValue(buf, valueAt);
    return { code, reliable: (flags & 1) !== 0, targets, content: buf.subarray(valueAt) };
}

export function writeRaise(code, reliable, targets, contentBytes) {
    if (targets.length > MAX_TARGETS) throw new WireError("too many targets");
    const head = Buffer.alloc(3 + 4 * targets.length);
    head[0] = code;
    head[1] = reliable ? 1 : 0;
    head[2] = targets.length;
    targets.forEach((t, i) => head.writeInt32BE(t, 3 + 4 * i));
    return Buffer.concat([head, contentBytes]);
}

export function writeEvent(sender, code, contentBytes) {
    const head = Buffer.alloc(5);
    head.writeInt32BE(sender, 0);
    head[4] = code;
    return Buffer.concat([head, contentBytes]);
}

// The bytes one player takes in a list of players, its properties already written.
export function playerEntrySize(name, propertiesBytes) {
    return 10 + Buffer.byteLength(name, "utf8") + propertiesBytes;
}

// The size of a welcome into `roomName` listing players whose entries take `entries` bytes.
export function welcomeSize(roomName, entries) {
    return 4 + 1 + Buffer.byteLength(roomName, "utf8") + 2 + entries;
}

// Players: u16 count, then per player i32 number, u16 name length, name, u32 properties length,
// properties (a table).
export function writePlayers(players) {
    const parts = [Buffer.alloc(2)];
    parts[0].writeUInt16BE(players.length);
    for (const p of players) {
        const name = Buffer.from(p.name, "utf8");
        const props = encodeValue(p.properties);
        const head = Buffer.alloc(6);
        head.writeInt32BE(p.number, 0);
        head.writeUInt16BE(name.length, 4);
        const size = Buffer.alloc(4);
        size.writeUInt32BE(props.length);
        parts.push(head, name, size, props);
    }
    return Buffer.concat(parts);
}

export function writeWelcome(self, roomName, players) {
    const head = Buffer.alloc(4);
    head.writeInt32BE(self);
    const name = Buffer.from(roomName, "utf8");
    return Buffer.concat([head, Buffer.from([name.length]), name, writePlayers(players)]);
}

export function writeJoin(number, players) {
    const head = Buffer.alloc(4);
    head.writeInt32BE(number);
    return Buffer.concat([head, writePlayers(players)]);
}

export function writeLeave(number, inactive) {
    const out = Buffer.alloc(5);
    out.writeInt32BE(number);
    out[4] = inactive ? 1 : 0;
    return out;
}

export function writeProperties(number, properties) {
    const head = Buffer.alloc(4);
    head.writeInt32BE(number);
    return Buffer.concat([head, encodeValue(properties)]);
}
