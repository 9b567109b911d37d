// The agent server as an MCP client sees it: `tavrolin --mcp` driven over standard input and
// output by the official TypeScript SDK. ctest gives the built program's path in TAV_PROGRAM.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

assert.ok(process.env.TAV_PROGRAM, 'TAV_PROGRAM must name the built tavrolin program');
const program = resolve(process.env.TAV_PROGRAM);

// The validator the SDK itself installs, resolved from the SDK's own folder.
const sdkRequire = createRequire(createRequire(import.meta.url).resolve('@modelcontextprotocol/sdk/validation/ajv'));
const Ajv = sdkRequire('ajv').default;

let folder;
before(() => {
    folder = mkdtempSync(join(tmpdir(), 'tav-mcp-sdk-'));
});
after(() => {
    rmSync(folder, { recursive: true, force: true });
});

// A connected client on a new `tavrolin --mcp` in a folder of its own, which also holds the
// program's home, data, cache and config folders. The transport passes the child only a few
// variables unless given `env`, so it gets this whole environment with those folders and `env`
// set over it.
async function connect(name, env = {}) {
    const dir = join(folder, name);
    mkdirSync(dir);
    const transport = new StdioClientTransport({
        command: program,
        args: ['--mcp'],
        cwd: dir,
        env: {
            ...process.env,
            HOME: join(dir, 'home'),
            XDG_DATA_HOME: join(dir, 'data'),
            XDG_CACHE_HOME: join(dir, 'cache'),
            XDG_CONFIG_HOME: join(dir, 'config'),
            ...env,
        },
        stderr: 'pipe',
    });
    let stderr = '';
    transport.stderr.on('data', (chunk) => (stderr += chunk));
    // Fires for any line on standard output that is not a JSON-RPC message, and for a broken pipe.
    const transportErrors = [];
    transport.onerror = (error) => transportErrors.push(error);
    const client = new Client({ name: 'tavrolin-sdk-test', version: '1.0.0' });
    await client.connect(transport);
    return {
        client,
        dir,
        // Closes the session and checks that its standard output carried JSON-RPC only.
        async close() {
            await client.close();
            assert.deepEqual(transportErrors.map(String), [], `standard error:\n${stderr}`);
        },
    };
}

async function call(client, name, args) {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.content.length, 1);
    assert.equal(result.content[0].type, 'text');
    return { text: result.content[0].text, isError: result.isError };
}

function folderListing(dir) {
    return readdirSync(dir).sort();
}

test('initialize, then tools/list gives the 41 tools, each with an input schema that strict Ajv compiles', async () => {
    const session = await connect('list');
    const { name, title, version } = session.client.getServerVersion();
    assert.deepEqual({ name, title }, { name: 'tavrolin', title: 'Tavrolin' });
    assert.match(version, /^\d+\.\d+\.\d+$/);
    assert.deepEqual(session.client.getServerCapabilities(), { tools: { listChanged: false } });
    assert.match(session.client.getInstructions(), /^Tavrolin makes cinematic whiteboard animations/);
    const { tools } = await session.client.listTools();
    assert.equal(tools.length, 41);
    assert.equal(new Set(tools.map((tool) => tool.name)).size, 41, 'tool names are unique');
    const ajv = new Ajv({ strict: true, allErrors: true });
    for (const tool of tools) {
        assert.doesNotThrow(() => ajv.compile(tool.inputSchema), `${tool.name}'s inputSchema`);
    }
    await session.close();
});

test('create_project and get_project over the SDK', async () => {
    const session = await connect('project');
    const { client, dir } = session;
    const rows = [
        // arguments, the path saved to, the summary's hand, shape and title
        [{ path: 'talk' }, 'talk.tavrodoc', 'marker', 'wide', ''],
        [{ path: 'talk.json', title: 'Plan', hand: 'pencil', shape: 'portrait' }, 'talk.json', 'pencil', 'tall', 'Plan'],
        [{ path: 'board', title: 'Chalk', hand: 'chalk', shape: '1:1' }, 'board.tavrodoc', 'chalk', 'square', 'Chalk'],
    ];
    for (const [args, saved, hand, shape, title] of rows) {
        const created = await call(client, 'create_project', args);
        assert.deepEqual(created, { text: `{\n  "created": "${saved}"\n}`, isError: false }, JSON.stringify(args));
        const file = JSON.parse(readFileSync(join(dir, saved), 'utf8'));
        assert.equal(file.title, title);

        const got = await call(client, 'get_project', {});
        assert.equal(got.isError, false);
        const summary = JSON.parse(got.text);
        assert.deepEqual(
            { path: summary.path, hand: summary.hand, shape: summary.shape, title: summary.title, items: summary.items },
            { path: saved, hand, shape, title, items: [] },
            JSON.stringify(args),
        );
        assert.deepEqual(Object.keys(summary), [
            'background', 'click_to_advance', 'hand', 'items', 'music', 'path', 'shape', 'title', 'total_secs',
        ]);
    }

    // A call that fails changes nothing: not the session, not the file, not the folder.
    const before = await call(client, 'get_project', {});
    const bytes = readFileSync(join(dir, 'board.tavrodoc'));
    const listing = folderListing(dir);
    const oval = await call(client, 'create_project', { path: 'oval', title: 'Oval', shape: 'oval' });
    assert.deepEqual(oval, { text: "Unknown shape 'oval'. Use wide, tall or square.", isError: true });
    const crayon = await call(client, 'create_project', { path: 'crayon', hand: 'crayon' });
    assert.deepEqual(crayon, { text: "Unknown hand 'crayon'. Options: marker, pencil, chalk, brush_pen, none", isError: true });
    assert.deepEqual(await call(client, 'get_project', {}), before);
    assert.deepEqual(readFileSync(join(dir, 'board.tavrodoc')), bytes);
    assert.deepEqual(folderListing(dir), listing);
    await session.close();
});

test('a name that names no tool is a failed call, not a protocol error', async () => {
    const session = await connect('unknown');
    for (const name of ['Add_text', 'create_project ', '']) {
        assert.deepEqual(await call(session.client, name, {}), { text: `Unknown tool ${name}`, isError: true });
    }
    // The session goes on serving after them.
    assert.equal((await call(session.client, 'get_project', {})).isError, false);
    await session.close();
});

// The browser the card tests render with (tests/cards/card_test_engine.h); naming it keeps the
// program from looking for one to download.
const chromium = '/usr/bin/chromium';

test('one agent session: text, a drawing, a chart card and a slide, then the tall shape', async () => {
    assert.ok(existsSync(chromium), `cards render with Debian's chromium at ${chromium} (tools/install-packages)`);
    const session = await connect('session', { TAVROLIN_BROWSER: chromium });
    const { client, dir } = session;
    async function done(name, args) {
        const reply = await call(client, name, args);
        assert.equal(reply.isError, false, `${name}: ${reply.text}`);
        return JSON.parse(reply.text);
    }

    assert.deepEqual(await done('create_project', { path: 'talk' }), { created: 'talk.tavrodoc' });
    assert.equal((await done('add_text', { text: 'Why leaves change colour' })).added_index, 0);
    assert.equal((await done('add_drawing', { name: 'light BULB' })).added_index, 1);
    const chart = await done('add_card', { template: 'chart', fields: { title: 'Sales', data: 'Q1, 120\nQ2, 180\nQ3, 150' } });
    assert.equal(chart.added_index, 2);
    assert.ok(chart.card, `the chart rendered: ${JSON.stringify(chart)}`);
    // The browser's height, not the first guess of 0.55 × width.
    assert.notEqual(chart.card.height, 0.55 * chart.card.width);
    const slide = await done('add_slide', { title: 'Light in, sugar out', bullets: ['Sunlight', 'Water'], drawing: 'Light bulb' });
    assert.deepEqual(slide.slide_items, [3, 4, 5, 6]);
    assert.deepEqual(slide.notes, []);

    const tall = await done('set_scene', { shape: 'tall' });
    const summary = await done('get_project', {});
    assert.deepEqual(tall.items, summary.items, 'set_scene answers the summary');
    assert.equal(summary.shape, 'tall');
    assert.equal(summary.path, 'talk.tavrodoc');
    assert.deepEqual(
        summary.items.map(({ item }) => [item.type, item.text ?? item.name ?? item.template]),
        [
            ['text', 'Why leaves change colour'],
            ['drawing', 'Light bulb'],
            ['card', 'chart'],
            ['text', 'Light in, sugar out'],
            ['text', '•  Sunlight'],
            ['text', '•  Water'],
            ['drawing', 'Light bulb'],
        ],
    );
    const card = summary.items[2];
    // Laid out again narrower, to fit the tall frame, and measured there.
    const [cardWidth, cardHeight] = card.approx_size;
    assert.ok(cardWidth < chart.card.width && cardWidth <= 1080, `the chart fits the tall frame: ${cardWidth}`);
    assert.notEqual(cardHeight, 0.55 * cardWidth);
    assert.equal(card.item.fields.title, 'Sales');

    // The slide's own camera, refitted to the tall frame (1080 board units across at zoom 1):
    // a new view that holds every item of the slide.
    const camera = summary.items[3].camera;
    assert.notDeepEqual(camera, slide.camera);
    const half = { w: 1080 / camera.zoom / 2, h: 1920 / camera.zoom / 2 };
    for (const item of summary.items.slice(3)) {
        assert.deepEqual(item.camera, camera, `item ${item.index} shares the slide's camera`);
        assert.deepEqual(item.anchor, [0.5, 0.5]);
        const [w, h] = item.approx_size.map((side) => side / 2);
        assert.ok(
            Math.abs(item.x - camera.x) + w <= half.w && Math.abs(item.y - camera.y) + h <= half.h,
            `item ${item.index} at (${item.x}, ${item.y}) in the view ${JSON.stringify(camera)}`,
        );
    }
    // Everything was saved as it went.
    const file = JSON.parse(readFileSync(join(dir, 'talk.tavrodoc'), 'utf8'));
    assert.equal(file.elements.length, 7);
    assert.equal(file.shape, 'Tall');
    await session.close();
});

test('one agent session: a template video with a voice-over, directed and reviewed', async () => {
    const session = await connect('directed', { TAVROLIN_BROWSER: chromium });
    const { client, dir } = session;
    async function done(name, args) {
        const reply = await call(client, name, args);
        assert.equal(reply.isError, false, `${name}: ${reply.text}`);
        return JSON.parse(reply.text);
    }

    assert.deepEqual(await done('create_project', { path: 'phone', shape: 'tall' }), { created: 'phone.tavrodoc' });
    const built = await done('create_from_template', { template: 'explain' });
    assert.ok(built.beats.length >= 2, JSON.stringify(built.beats));
    assert.equal(built.items[0], 0);
    assert.equal(built.shape, 'tall');

    const review = await done('review_production', {});
    assert.deepEqual(Object.keys(review), ['issues', 'score', 'strengths', 'total_secs']);
    assert.equal(review.total_secs, built.total_secs);

    const spoken = await done('add_narration', { index: 0, text: 'Here is how it works.' });
    assert.deepEqual([spoken.model, spoken.voice], ['system', 'default']);
    assert.ok(spoken.secs > 0.5 && spoken.plays_from !== null, JSON.stringify(spoken));

    const directed = await done('auto_direct', { style: 'bold' });
    assert.ok(
        directed.changes.includes('Added Calm background music from the built-in composer.'),
        JSON.stringify(directed.changes),
    );

    const summary = await done('get_project', {});
    assert.equal(summary.items.length, built.items.length);
    assert.deepEqual(
        { has_audio: summary.items[0].narration.has_audio, model: summary.items[0].narration.model },
        { has_audio: true, model: 'system' },
    );
    assert.match(summary.music, /phone media\/music-calm-\d+\.wav$/);
    assert.ok(existsSync(resolve(dir, summary.music)), summary.music);
    // The file holds what the summary shows: the clip beside the project, the music under it.
    const file = JSON.parse(readFileSync(join(dir, 'phone.tavrodoc'), 'utf8'));
    const clip = file.elements[0].narration.audio;
    assert.match(clip, /phone media\/narration-\d+\.wav$/);
    assert.ok(existsSync(resolve(dir, clip)), clip);
    await session.close();
});
