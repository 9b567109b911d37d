// Cancelled calls and progress as an agent's client meets them through the official TypeScript
// SDK, over standard input and output (`tavrolin --mcp`) and over HTTP (`tavrolin serve`): a call
// that outlasts the client's timeout is cancelled and must leave the project as it was, and a
// call that reports progress keeps a client that resets its timeout on progress waiting.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';

assert.ok(process.env.TAV_PROGRAM, 'TAV_PROGRAM must name the built tavrolin program');
const program = resolve(process.env.TAV_PROGRAM);
const chromium = '/usr/bin/chromium';

let folder;
let service; // `tavrolin serve`: { child, url, exited }

function programEnv(dir) {
    return {
        ...process.env,
        HOME: join(dir, 'home'),
        XDG_DATA_HOME: join(dir, 'data'),
        XDG_CACHE_HOME: join(dir, 'cache'),
        XDG_CONFIG_HOME: join(dir, 'config'),
        TAVROLIN_BROWSER: chromium,
    };
}

function startService() {
    const dir = join(folder, 'service');
    mkdirSync(dir);
    const child = spawn(program, ['serve', '--port', '0'], {
        cwd: dir,
        detached: true,
        stdio: ['ignore', 'ignore', 'pipe'],
        env: programEnv(dir),
    });
    let said = '';
    const exited = new Promise((done) => child.on('exit', (code) => done(code)));
    return new Promise((done, fail) => {
        child.stderr.on('data', (chunk) => {
            said += chunk;
            const found = said.match(/ready at (http:\/\/127\.0\.0\.1:(\d+)\/mcp)$/m);
            if (found && found[2] !== '0') done({ child, url: new URL(found[1]), exited });
        });
        exited.then((code) => fail(new Error(`tavrolin serve ended with ${code}:\n${said}`)));
    });
}

before(
    async () => {
        assert.ok(existsSync(chromium), `cards render with Debian's chromium at ${chromium} (tools/install-packages)`);
        folder = mkdtempSync(join(tmpdir(), 'tav-mcp-cancel-'));
        service = await startService();
    },
    { timeout: 30_000 },
);

after(async () => {
    try {
        if (service) {
            await fetch(new URL('/shutdown', service.url), { method: 'POST' });
            await Promise.race([service.exited, new Promise((done) => setTimeout(done, 2000))]);
        }
    } finally {
        if (service && service.child.exitCode === null) {
            try {
                process.kill(-service.child.pid, 'SIGKILL');
            } catch {
                // already gone
            }
        }
        rmSync(folder, { recursive: true, force: true });
    }
});

// A connected client of each kind; `close` also checks that the transport saw no error.
const transports = {
    async stdio(name) {
        const dir = join(folder, name);
        mkdirSync(dir);
        const transport = new StdioClientTransport({ command: program, args: ['--mcp'], cwd: dir, env: programEnv(dir), stderr: 'pipe' });
        return open(name, transport);
    },
    async http(name) {
        return open(name, new StreamableHTTPClientTransport(service.url));
    },
};

async function open(name, transport) {
    const errors = [];
    transport.onerror = (error) => errors.push(String(error));
    const client = new Client({ name, version: '1.0.0' });
    await client.connect(transport);
    return {
        client,
        async close() {
            await client.close();
            assert.deepEqual(errors, []);
        },
    };
}

async function done(client, name, args) {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.isError, false, `${name}: ${result.content[0].text}`);
    return JSON.parse(result.content[0].text);
}

// An html card whose bar grows for `secs` (25 frames a second), in a color of its own so that
// no earlier render is found in the cache.
function longCard(secs, color) {
    return {
        html: '<div id="bar"></div>',
        css: `#card{padding:0} #bar{height:20px;background:${color};animation:grow ${secs}s linear} @keyframes grow{from{width:0}to{width:200px}}`,
    };
}

// A fresh project folder with the project made by the session; its bytes and listing.
async function newProject(client, name) {
    const work = join(folder, `${name}-project`);
    mkdirSync(work);
    const file = join(work, 'talk.tavrodoc');
    await done(client, 'create_project', { path: file, title: 'Plan' });
    return { work, file };
}

function snapshot(work, file) {
    return { bytes: readFileSync(file, 'utf8'), listing: readdirSync(work).sort() };
}

async function timesOut(promise) {
    await assert.rejects(promise, (error) => {
        assert.match(String(error), /Request timed out/);
        return true;
    });
}

for (const [kind, connect] of Object.entries(transports)) {
    test(`${kind}: a card call and an export that time out are cancelled and change nothing; the session goes on`, { timeout: 120_000 }, async () => {
        const { client, close } = await connect(`${kind}-cancel`);
        const { work, file } = await newProject(client, `${kind}-cancel`);
        await done(client, 'add_text', { text: 'Long enough to draw for a while', draw_secs: 8 });
        const earlier = join(work, 'talk.mp4');
        writeFileSync(earlier, 'an earlier video');
        const before = snapshot(work, file);

        await timesOut(client.callTool({ name: 'add_html', arguments: longCard(3, '#c33') }, undefined, { timeout: 400 }));
        await timesOut(client.callTool({ name: 'export_video', arguments: { out: earlier, quality: 360 } }, undefined, { timeout: 400 }));

        // The next call waits for the cancelled ones to stop, then answers as before.
        try {
            const summary = await done(client, 'get_project', {});
            assert.equal(summary.items.length, 1, JSON.stringify(summary.items));
            assert.deepEqual(snapshot(work, file), before);
            assert.equal(readFileSync(earlier, 'utf8'), 'an earlier video');
        } finally {
            await close();
        }
    });

    test(`${kind}: a long card reports rising progress, which keeps a client with a shorter timeout waiting`, { timeout: 120_000 }, async () => {
        const { client, close } = await connect(`${kind}-progress`);
        try {
            await newProject(client, `${kind}-progress`);
            // A still card first, so that the browser has started before the timed call.
            await done(client, 'add_html', { html: '<p>Ready</p>' });
            const seen = [];
            const began = Date.now();
            // The card's 401 frames take a few seconds even on many pages; its count comes before
            // the first frame.
            const timeout = 2000;
            const result = await client.callTool({ name: 'add_html', arguments: longCard(16, kind === 'stdio' ? '#3c3' : '#33c') }, undefined, {
                timeout,
                resetTimeoutOnProgress: true,
                onprogress: (progress) => seen.push(progress),
            });
            const took = Date.now() - began;
            assert.equal(result.isError, false, result.content[0].text);
            const reply = JSON.parse(result.content[0].text);
            assert.equal(reply.card.frames, 401);
            assert.ok(took > timeout, `the card took ${took} ms, no longer than the ${timeout} ms timeout`);
            assert.ok(seen.length >= 2, JSON.stringify(seen));
            for (let i = 1; i < seen.length; ++i) assert.ok(seen[i].progress > seen[i - 1].progress, JSON.stringify(seen));
            assert.ok(seen.every((progress) => progress.total === 401 && progress.progress <= 401), JSON.stringify(seen));
            assert.equal(seen[0].progress, 0);
            // At most four a second.
            assert.ok(seen.length <= took / 250 + 1, `${seen.length} reports in ${took} ms`);
        } finally {
            await close();
        }
    });
}
