// viza-roomd: the room server of co-streaming sessions on one address, printing "port N" once it
// listens. With --redis URL several such processes, on one machine or many, serve one set of
// rooms. Connections, rooms, joins, leaves and refusals (at most a few a room every ten seconds)
// are written to standard output as one JSON line each; relayed events and property changes
// only with --log-events.
//
//   --port N (0: a free one)  --host ADDRESS (127.0.0.1)  --public-address HOST:PORT
//   --regions jp,asia,eu,us  --cluster NAME  --redis URL  --log-events
// Fault switches, also settable while running through "/_rooms/set?name=value" from loopback:
//   --refuse CODE       the name-server step answers every connection with this error (1023, 32757)
//   --drop-unreliable   unreliable events are not relayed
//   --delay MS          every relayed event waits this long
//   --no-limits         every sender's events and property changes are relayed without bound,
//                       as a server that does not protect its rooms would
// "/_rooms/drop?user=NAME" (a name, an actor number or "all") drops those clients as a network
// that stopped would, which the clients see as a time-out.
import http from "node:http";
import net from "node:net";
import { Server, matchMaker, LocalPresence, LocalDriver, ServerError } from "@colyseus/core";
import { WebSocketTransport } from "@colyseus/ws-transport";
import { VizaRoom, ROOM_TYPE, Codes, validApplication, scopedRoomId, checkJoinOptions } from "./VizaRoom.mjs";
import { MAX_MESSAGE } from "./wire.mjs";

function parseArguments(argv) {
    const options = { port: 0, host: "127.0.0.1", regions: ["jp", "asia", "eu", "us"], cluster: "default",
        redis: "", publicAddress: "", refuse: 0, dropUnreliable: false, delay: 0, logEvents: false, noLimits: false };
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
            return argv[++i];
        };
        switch (arg) {
        case "--port": options.port = Number(value()); break;
        case "--host": options.host = value(); break;
        case "--public-address": options.publicAddress = value(); break;
        case "--regions": options.regions = value().split(",").filter((r) => r.length > 0); break;
        case "--cluster": options.cluster = value(); break;
        case "--redis": options.redis = value(); break;
        case "--refuse": options.refuse = Number(value()); break;
        case "--drop-unreliable": options.dropUnreliable = true; break;
        case "--delay": options.delay = Number(value()); break;
        case "--log-events": options.logEvents = true; break;
        case "--no-limits": options.noLimits = true; break;
        default: throw new Error(`unknown argument ${arg}`);
        }
    }
    return options;
}

function log(record) {
    process.stdout.write(JSON.stringify(record, (k, v) => (typeof v === "bigint" ? v.toString() : v)) + "\n");
}

function freePort(host) {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once("error", reject);
        probe.listen(0, host, () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

function isLoopback(address) {
    return address === "::1" || /^(::ffff:)?127\./.test(address ?? "");
}

function readJson(req, limit = 64 * 1024) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        let size = 0;
        req.on("data", (chunk) => {
            size += chunk.length;
            if (size > limit) {
                reject(new Error("request too large"));
                req.destroy();
            } else {
                chunks.push(chunk);
            }
        });
        req.on("end", () => {
            try {
                resolve(JSON.parse(Buffer.concat(chunks).toString("utf8") || "{}"));
            } catch (e) {
                reject(e);
            }
        });
        req.on("error", reject);
    });
}

function answer(res, status, body) {
    res.writeHead(status, { "Content-Type": "application/json" });
    res.end(JSON.stringify(body));
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    const switches = { refuse: options.refuse, dropUnreliable: options.dropUnreliable, delay: options.delay,
        logEvents: options.logEvents, noLimits: options.noLimits };
    VizaRoom.switches = switches;
    VizaRoom.log = log;

    const port = options.port || await freePort(options.host);
    const publicAddress = options.publicAddress || `${options.host}:${port}`;

    let presence = new LocalPresence();
    let driver = new LocalDriver();
    if (options.redis) {
        const { RedisPresence } = await import("@colyseus/redis-presence");
        const { RedisDriver } = await import("@colyseus/redis-driver");
        presence = new RedisPresence(options.redis);
        driver = new RedisDriver(options.redis);
    }

    // The name-server step and the control messages; Colyseus's matchmaking routes are put in
    // front of these by the server itself.
    const httpServer = http.createServer(async (req, res) => {
        const url = new URL(req.url, "http://server");
        try {
            if (req.method === "POST" && url.pathname === "/viza/nameserver") {
                const body = await readJson(req);
                log({ event: "nameserver", app: body.appId, refused: switches.refuse || undefined });
                if (switches.refuse) return answer(res, 200, { connectionError: switches.refuse });
                return answer(res, 200, { regions: options.regions, servers: options.regions.map(() => publicAddress) });
            }
            if (req.method === "POST" && url.pathname === "/viza/region") {
                const body = await readJson(req);
                if (!validApplication(body))
                    return answer(res, 200, { errorCode: Codes.InvalidAuthentication, errorText: "Invalid application id or version" });
                if (!options.regions.includes(body.region))
                    return answer(res, 200, { errorCode: Codes.InvalidRegion, errorText: `Invalid region ${body.region}` });
                log({ event: "connect", app: body.appId, region: body.region, cluster: options.cluster });
                return answer(res, 200, { region: body.region, cluster: options.cluster });
            }
            if (url.pathname.startsWith("/_rooms/")) {
                if (!isLoopback(req.socket.remoteAddress)) return answer(res, 403, { error: "loopback only" });
                if (url.pathname === "/_rooms/set") {
                    for (const [name, value] of url.searchParams) {
                        if (name === "refuse") switches.refuse = Number(value);
                        else if (name === "dropUnreliable") switches.dropUnreliable = value === "1" || value === "true";
                        else if (name === "delay") switches.delay = Number(value);
                        else if (name === "logEvents") switches.logEvents = value === "1" || value === "true";
                        else if (name === "noLimits") switches.noLimits = value === "1" || value === "true";
                        else return answer(res, 400, { error: `unknown switch ${name}` });
                    }
                    presence.publish("viza:switches", switches);
                    log({ event: "switches", ...switches });
                    return answer(res, 200, switches);
                }
                if (url.pathname === "/_rooms/drop") {
                    const who = url.searchParams.get("user") ?? "all";
                    presence.publish("viza:drop", who);
                    return answer(res, 200, { drop: who });
                }
            }
            answer(res, 404, { error: "not found" });
        } catch (e) {
            answer(res, 400, { error: String(e.message ?? e) });
        }
    });

    const transport = new WebSocketTransport({ server: httpServer, maxPayload: MAX_MESSAGE + 64 });
    const logger = { debug() {}, info() {}, warn() {}, error: (...a) => console.error(...a) };
    const gameServer = new Server({ transport, presence, driver, publicAddress, logger, greet: false, gracefullyShutdown: false });

    // Only creating a room and joining one by its id are offered. Both name the room as the
    // client knows it; the handler turns that into the room's id within its application.
    matchMaker.controller.exposedMethods = ["create", "joinById"];
    const invoke = matchMaker.controller.invokeMethod.bind(matchMaker.controller);
    matchMaker.controller.invokeMethod = async (method, roomName, clientOptions, authOptions) => {
        if (method !== "joinById") {
            try {
                return await invoke(method, roomName, clientOptions, authOptions);
            } catch (e) {
                // A room made by another process answers through Redis, which keeps the text of
                // a refusal but not its code.
                if (e.message === "Game ID already exists" && e.code !== Codes.GameIdAlreadyExists)
                    throw new ServerError(Codes.GameIdAlreadyExists, e.message);
                throw e;
            }
        }
        checkJoinOptions(clientOptions, roomName);
        try {
            return await invoke(method, scopedRoomId(clientOptions, roomName), clientOptions, authOptions);
        } catch (e) {
            // 4212: no such room; 4213: the room is listed but its process no longer answers (it
            // went away without taking its listing along). Either way the room is gone.
            if (e.code === 4212 || e.code === 4213) {
                if (e.code === 4213) log({ event: "gone", room: roomName, reason: String(e.message ?? e).slice(0, 200) });
                throw new ServerError(Codes.GameDoesNotExist, "Game does not exist");
            }
            throw e;
        }
    };
    gameServer.define(ROOM_TYPE, VizaRoom);

    await presence.subscribe("viza:drop", (who) => {
        for (const room of VizaRoom.instances)
            log({ event: "drop", room: room.gameName, who, dropped: room.drop(who) });
    });
    await presence.subscribe("viza:switches", (update) => Object.assign(switches, update));

    await gameServer.listen(port, options.host);
    log({ event: "listening", port, publicAddress, redis: options.redis || undefined });
    process.stdout.write(`port ${port}\n`);

    const stop = () => {
        gameServer.gracefullyShutdown(false).finally(() => process.exit(0));
        setTimeout(() => process.exit(0), 2000).unref();
    };
    process.on("SIGTERM", stop);
    process.on("SIGINT", stop);
}

main().catch((e) => {
    console.error(`[viza-roomd] ${e.stack ?? e}`);
    process.exit(1);
});
