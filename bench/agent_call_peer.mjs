// The obvious script that bench/agent_call measures Tavrolin's agent server against: an MCP server
// on the official TypeScript SDK over standard input and output, holding one project in memory,
// with one tool that sets item 100's x and writes the project whole, as two-space JSON, to a
// temporary file that is synced and renamed over the project, then syncs the folder.
//
// Usage: node agent_call_peer.mjs SDK_FOLDER PROJECT
// SDK_FOLDER holds the SDK's node_modules (tests/mcp/sdk, installed by tools/install-packages).
import { closeSync, fsyncSync, openSync, readFileSync, renameSync, writeSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname, join } from 'node:path';

const [sdkFolder, projectPath] = process.argv.slice(2);
const sdkRequire = createRequire(join(sdkFolder, 'package.json'));
const { McpServer } = sdkRequire('@modelcontextprotocol/sdk/server/mcp.js');
const { StdioServerTransport } = sdkRequire('@modelcontextprotocol/sdk/server/stdio.js');
const { z } = sdkRequire('zod');

const project = JSON.parse(readFileSync(projectPath, 'utf8'));
const folder = dirname(projectPath);
const temporary = join(folder, `.${basename(projectPath)}.tmp-${process.pid}`);

function saveWhole() {
    const file = openSync(temporary, 'w', 0o644);
    try {
        writeSync(file, JSON.stringify(project, null, 2));
        fsyncSync(file);
    } finally {
        closeSync(file);
    }
    renameSync(temporary, projectPath);
    const dir = openSync(folder, 'r');
    try {
        fsyncSync(dir);
    } finally {
        closeSync(dir);
    }
}

const server = new McpServer({ name: 'agent-call-peer', version: '1.0.0' });
server.registerTool(
    'set_x',
    { description: "Sets item 100's x and saves the project.", inputSchema: { x: z.number() } },
    async ({ x }) => {
        project.elements[100].pos[0] = x;
        saveWhole();
        return { content: [{ type: 'text', text: JSON.stringify({ saved: projectPath }) }] };
    },
);
await server.connect(new StdioServerTransport());
