// The local service as an MCP client sees it: `tavrolin serve --port 0` driven over HTTP by the
// official TypeScript SDK's StreamableHTTPClientTransport. ctest gives the built program's path in
// TAV_PROGRAM. The service runs in the repository's top folder, where the sample project's media
// paths point, with its home, data, cache and config folders in a fresh temporary folder.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { LATEST_PROTOCOL_VERSION } from '@modelcontextprotocol/sdk/types.js';

assert.ok(process.env.TAV_PROGRAM, 'TAV_PROGRAM must name the built tavrolin program');
const program = resolve(process.env.TAV_PROGRAM);
const top = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
// The sample's card renders with Debian's chromium (tests/cards/card_test_engine.h); naming it
// keeps the program from looking for one to download.
const chromium = '/usr/bin/chromium';
const notFound = '{"error":{"code":-32001,"message":"Session not found. Initialize again."},"id":null,"jsonrpc":"2.0"}';

let folder;
let child; // the service's process, once spawned
let service; // once ready: { url, base, exited: Promise<exit code>, stderr() }

// Starts `tavrolin serve --port 0` and reads its port from the ready line on standard error.
function startService() {
    const home = join(folder, 'home');
    mkdirSync(home);
    child = spawn(program, ['serve', '--port', '0'], {
        cwd: top,
        detached: true, // a process group of its own, which teardown can kill whole
        stdio: ['ignore', 'ignore', 'pipe'],
        env: {
            ...process.env,
            HOME: home,
            XDG_DATA_HOME: join(folder, 'data'),
            XDG_CACHE_HOME: join(folder, 'cache'),
            XDG_CONFIG_HOME: join(folder, 'config'),
            TAVROLIN_BROWSER: chromium,
        },
    });
    let said = '';
    const exited = new Promise((done) => child.on('exit', (code) => done(code)));
    const ready = new Promise((done, fail) => {
        child.stderr.on('data', (chunk) => {
            said += chunk;
            const found = said.match(/^Tavrolin service ready at (http:\/\/127\.0\.0\.1:(\d+))\/mcp$/m);
            if (found && found[2] !== '0') done(found[1]);
        });
        exited.then((code) => fail(new Error(`tavrolin serve ended with ${code} before it was ready:\n${said}`)));
    });
    return ready.then((base) => ({ base, url: new URL(`${base}/mcp`), exited, stderr: () => said }));
}

before(
    async () => {
        folder = mkdtempSync(join(tmpdir(), 'tav-mcp-http-'));
        service = await startService();
    },
    { timeout: 30_000 },
);

// POST /shutdown ends the service with code 0 within 2 s; a service still there is killed with
// its process group all the same, so no test leaves one behind.
after(async () => {
    try {
        if (service) {
            const answer = await fetch(`${service.base}/shutdown`, { method: 'POST' });
            assert.deepEqual(await answer.json(), { stopping: true });
            const code = await Promise.race([service.exited, new Promise((done) => setTimeout(() => done('still running'), 2000))]);
            assert.equal(code, 0, service.stderr());
        }
    } finally {
        if (child && child.exitCode === null) {
            try {
                process.kill(-child.pid, 'SIGKILL');
            } catch {
                // already gone
            }
        }
        rmSync(folder, { recursive: true, force: true });
    }
});

// A client connected over HTTP; every transport error is kept for the test to check.
async function connect(name) {
    const transport = new StreamableHTTPClientTransport(service.url);
    const errors = [];
    transport.onerror = (error) => errors.push(String(error));
    const client = new Client({ name, version: '1.0.0' });
    await client.connect(transport);
    return { client, transport, errors };
}

async function done(client, name, args) {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.content.length, 1);
    assert.equal(result.isError, false, `${name}: ${result.content[0].text}`);
    return JSON.parse(result.content[0].text);
}

// A raw POST /mcp of one message under a session id.
async function postMessage(session, message) {
    const answer = await fetch(service.url, {
        method: 'POST',
        headers: { 'content-type': 'application/json', 'mcp-session-id': session },
        body: JSON.stringify(message),
    });
    return { status: answer.status, body: await answer.text() };
}

test('connect, listTools, callTool and terminateSession over HTTP; the ended id then gets 404', async () => {
    const { client, transport, errors } = await connect('http-basics');
    const session = transport.sessionId;
    assert.match(session, /^[0-9a-f]{16}[0-9a-f]{4,}$/);
    // The service answers with the version the client asked for, which the transport then sends.
    assert.equal(transport.protocolVersion, LATEST_PROTOCOL_VERSION);
    assert.equal(client.getServerVersion().name, 'tavrolin');

    const { tools } = await client.listTools();
    assert.equal(tools.length, 41);
    assert.equal((await done(client, 'add_text', { text: 'Over HTTP' })).added_index, 0);
    const summary = await done(client, 'get_project', {});
    assert.deepEqual(summary.items.map(({ item }) => item.text), ['Over HTTP']);

    await transport.terminateSession();
    assert.equal(transport.sessionId, undefined);
    assert.deepEqual(await postMessage(session, { jsonrpc: '2.0', id: 1, method: 'ping' }), { status: 404, body: notFound });
    await client.close();
    // The GET for an event stream that the transport tries after connecting was refused with 405,
    // which it takes as "no stream": no error reached the client.
    assert.deepEqual(errors, []);
});

test('two clients get different sessions, each with its own project', async () => {
    const first = await connect('first');
    const second = await connect('second');
    assert.notEqual(first.transport.sessionId, second.transport.sessionId);
    await done(first.client, 'add_text', { text: 'First' });
    await done(second.client, 'add_text', { text: 'Second' });
    await done(second.client, 'add_text', { text: 'Second again' });
    const texts = async (client) => (await done(client, 'get_project', {})).items.map(({ item }) => item.text);
    assert.deepEqual(await texts(first.client), ['First']);
    assert.deepEqual(await texts(second.client), ['Second', 'Second again']);
    for (const { client, transport, errors } of [first, second]) {
        await transport.terminateSession();
        await client.close();
        assert.deepEqual(errors, []);
    }
});

function probe(file) {
    const run = spawnSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type,width,height:format=duration', '-of', 'json', file], {
        encoding: 'utf8',
    });
    assert.equal(run.status, 0, run.stderr);
    return JSON.parse(run.stdout);
}

test('one agent run: open the sample, add a text, export in the background, follow the job to done', { timeout: 600_000 }, async () => {
    assert.ok(existsSync(chromium), `the sample's card renders with Debian's chromium at ${chromium} (tools/install-packages)`);
    const work = join(folder, 'run');
    mkdirSync(work);
    const copy = join(work, 'leaf.tavrodoc');
    cpSync(join(top, 'samples/leaf.tavrodoc'), copy);
    const { client, transport, errors } = await connect('agent-run');

    const opened = await done(client, 'open_project', { path: copy });
    const before = opened.items;
    const added = await done(client, 'add_text', { text: 'Made by an agent over HTTP' });
    assert.equal(added.added_index, before.length);

    const out = join(work, 'leaf.mp4');
    // The call answers once the render's process has started; the render reads the file saved
    // by the call and goes on by itself.
    const started = await done(client, 'export_video', { out, quality: 720, background: true });
    assert.equal(started.jobs.length, 1);
    const [job] = started.jobs;
    // Queued until the render takes its turn.
    assert.deepEqual({ out: job.out, shape: job.shape, state: job.state }, { out, shape: 'wide', state: 'queued' });
    assert.match(started.tip, /job_status/);

    let record;
    const giveUp = Date.now() + 500_000;
    for (;;) {
        record = await done(client, 'job_status', { id: job.job });
        if (!['queued', 'running'].includes(record.state) || Date.now() > giveUp) break;
        await new Promise((wait) => setTimeout(wait, 500));
    }
    assert.equal(record.state, 'done', JSON.stringify(record));
    assert.equal(record.out, out);

    const { streams, format } = probe(out);
    const video = streams.find((stream) => stream.codec_type === 'video');
    assert.deepEqual([video.width, video.height], [1280, 720]);
    assert.ok(streams.some((stream) => stream.codec_type === 'audio'), 'the narration is heard');
    // The sample runs 15.4 s; the added text adds its own step.
    assert.ok(Number(format.duration) > 15, format.duration);

    await transport.terminateSession();
    await client.close();
    assert.deepEqual(errors, []);
});

test('an export in the call answers once the video is written', { timeout: 600_000 }, async () => {
    const work = join(folder, 'in-call');
    mkdirSync(work);
    const { client, transport, errors } = await connect('in-call');
    await done(client, 'create_project', { path: join(work, 'short.tavrodoc') });
    await done(client, 'add_text', { text: 'Rendered in the call' });
    const out = join(work, 'short.mp4');
    // The render runs inside the call, which may outlast the SDK's 60 s default on a slow machine.
    const result = await client.callTool({ name: 'export_video', arguments: { out, shape: 'tall', quality: 720 } }, undefined, {
        timeout: 300_000,
    });
    assert.equal(result.isError, false, result.content[0].text);
    const reply = JSON.parse(result.content[0].text);
    assert.deepEqual(reply.videos, [{ shape: 'tall', video: out }]);
    assert.deepEqual(reply.notes, []);
    const video = probe(out).streams.find((stream) => stream.codec_type === 'video');
    assert.deepEqual([video.width, video.height], [720, 1280]);
    await transport.terminateSession();
    await client.close();
    assert.deepEqual(errors, []);
});
