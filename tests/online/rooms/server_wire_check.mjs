// The room server's decoder over bytes that other people's programs could send: random bytes and
// valid messages cut short or with bytes changed are read or refused with the decoder's own
// error, never anything else; a table of very many keys is read and merged in one pass.
// Usage: node server_wire_check.mjs NODE_DIR (where viza-roomd's wire.mjs is installed)
import assert from "node:assert/strict";
import path from "node:path";
import { pathToFileURL } from "node:url";

const wire = await import(pathToFileURL(path.join(process.argv[2], "wire.mjs")).href);

// A fixed sequence, so that a failure can be repeated.
let seed = 0x9e3779b9;
function random(n) {
    seed ^= seed << 13; seed >>>= 0;
    seed ^= seed >>> 17;
    seed ^= seed << 5; seed >>>= 0;
    return seed % n;
}

function readOrRefuse(bytes) {
    for (const read of [() => wire.decodeValue(bytes), () => wire.readRaise(bytes)]) {
        try {
            const value = read();
            // What was read writes back to bytes that read the same.
            if (value.t) assert.deepEqual(wire.decodeValue(wire.encodeValue(value)), value);
        } catch (e) {
            if (!(e instanceof wire.WireError)) throw new Error(`${e.stack} for ${bytes.toString("hex")}`);
        }
    }
}

const valid = [
    { t: "table", v: [[{ t: "byte", v: 0 }, { t: "long", v: -5n }], [{ t: "string", v: "shareModel" }, { t: "bool", v: true }]] },
    { t: "floats", v: [0.5, -1, 3] },
    { t: "shorts", v: [1, -2] },
    { t: "table", v: [[{ t: "byte", v: 1 }, { t: "table", v: [[{ t: "byte", v: 2 }, { t: "bytes", v: Buffer.from([1, 2]) }]] }]] },
];
for (let i = 0; i < 20000; ++i) {
    const random_bytes = Buffer.alloc(random(64));
    for (let j = 0; j < random_bytes.length; ++j) random_bytes[j] = random(256);
    readOrRefuse(random_bytes);
}
for (const value of valid) {
    const bytes = wire.encodeValue(value);
    for (let cut = 0; cut < bytes.length; ++cut) readOrRefuse(bytes.subarray(0, cut));
    for (let i = 0; i < 2000; ++i) {
        const changed = Buffer.from(bytes);
        changed[random(changed.length)] = random(256);
        readOrRefuse(changed);
        readOrRefuse(wire.writeRaise(99, true, [1, 2], changed));
    }
}

// 100 000 distinct keys in one table, as a hostile participant could send within the size limit.
const keys = [];
for (let i = 0; i < 100000; ++i) keys.push([{ t: "string", v: `k${i}` }, { t: "byte", v: 1 }]);
const big = wire.encodeValue({ t: "table", v: keys });
assert.ok(big.length <= wire.MAX_MESSAGE);
const read = wire.decodeValue(big);
const merged = wire.mergeTables({ t: "table", v: [[{ t: "string", v: "k5" }, { t: "byte", v: 0 }]] }, read);
assert.equal(merged.v.length, 100000);
assert.equal(merged.v[0][1].v, 1);
console.log("server decoder: all inputs read or refused");
