// scripts/backend itself, on a state folder of its own: start and stop may be repeated, status tells
// what runs, the data outlives a restart, reset wipes it, and stop leaves alone what it did not start.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync, spawn } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const script = path.join(root, 'scripts', 'backend');
const dir = process.env.DUVOVO_BACKEND_SCRIPT_DIR;
if (!dir) throw new Error('DUVOVO_BACKEND_SCRIPT_DIR names no state folder for this test');
const env = { ...process.env, DUVOVO_BACKEND_DIR: dir, DUVOVO_BACKEND_WORKERS: '2' };
delete env.DUVOVO_BACKEND_PORT;
delete env.DUVOVO_BACKEND_PG_PORT;

function backend(...args) {
  const r = spawnSync(script, args, { env, encoding: 'utf8', timeout: 600000 });
  return { status: r.status, out: `${r.stdout}${r.stderr}` };
}

function settings() {
  const lines = fs.readFileSync(path.join(dir, 'client.env'), 'utf8').trim().split('\n');
  return Object.fromEntries(lines.map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
}

async function signIn(anonymousId) {
  const s = settings();
  const answer = await fetch(`${s.DUVOVO_PARSE_URL}/users`, {
    method: 'POST',
    headers: {
      'X-Parse-Application-Id': s.DUVOVO_PARSE_APP_ID,
      'X-Parse-REST-API-Key': s.DUVOVO_PARSE_CLIENT_KEY,
      'Content-Type': 'application/json',
    },
    body: JSON.stringify({ authData: { anonymous: { id: anonymousId } } }),
  });
  return { status: answer.status, body: await answer.json() };
}

test('start, stop, status and reset, each as often as asked', async (t) => {
  backend('reset', '--all');
  const first = backend('start');
  if (first.status === 3) {
    t.skip(`the backend cannot be installed here: ${first.out.trim()}`);
    return;
  }
  assert.equal(first.status, 0, first.out);
  assert.match(first.out, /server at http:\/\/127\.0\.0\.1:\d+\/parse/);
  const again = backend('start');
  assert.equal(again.status, 0, again.out);
  assert.match(again.out, /already running/);
  assert.equal(backend('status').status, 0);

  // The data outlives a restart.
  const anonymousId = crypto.randomUUID();
  const made = await signIn(anonymousId);
  assert.equal(made.status, 201, JSON.stringify(made.body));
  assert.equal(backend('stop').status, 0);
  const stopped = backend('status');
  assert.equal(stopped.status, 3, stopped.out);
  assert.match(stopped.out, /server not running/);
  assert.equal(backend('stop').status, 0, 'stopping what is stopped is no error');
  assert.equal(backend('start').status, 0);
  const back = await signIn(anonymousId);
  assert.equal(back.status, 200, JSON.stringify(back.body));
  assert.equal(back.body.objectId, made.body.objectId);

  // Reset wipes the players and keeps the keys.
  const keyBefore = settings().DUVOVO_PARSE_CLIENT_KEY;
  assert.equal(backend('reset').status, 0);
  assert.equal(backend('start').status, 0);
  assert.equal(settings().DUVOVO_PARSE_CLIENT_KEY, keyBefore);
  const fresh = await signIn(anonymousId);
  assert.equal(fresh.status, 201, JSON.stringify(fresh.body));
  assert.notEqual(fresh.body.objectId, made.body.objectId);

  // A server process killed outright is taken for gone: status says so and start starts a new one.
  const pid = Number(fs.readFileSync(path.join(dir, 'run', 'parse.pid'), 'utf8'));
  process.kill(pid, 'SIGKILL');
  for (let i = 0; i < 50 && backend('status').status === 0; ++i) await new Promise((r) => setTimeout(r, 100));
  assert.notEqual(backend('status').status, 0);
  const restarted = backend('start');
  assert.equal(restarted.status, 0, restarted.out);
  assert.equal((await signIn(anonymousId)).status, 200);

  assert.equal(backend('stop').status, 0);
});

test('stop leaves alone a process it did not start, even one holding a stale pid', async (t) => {
  if (!fs.existsSync(path.join(dir, 'client.env'))) {
    t.skip('the backend did not start here');
    return;
  }
  // A bystander listening on a port, its pid written where the server's would be.
  const bystander = spawn(process.execPath, ['-e', 'require("net").createServer().listen(0)'], { stdio: 'ignore' });
  await new Promise((r) => setTimeout(r, 300));
  fs.mkdirSync(path.join(dir, 'run'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'run', 'parse.pid'), String(bystander.pid));
  const stop = backend('stop');
  assert.equal(stop.status, 0, stop.out);
  assert.equal(bystander.exitCode, null);
  assert.doesNotThrow(() => process.kill(bystander.pid, 0), 'the bystander must still run');
  bystander.kill('SIGTERM');
  backend('reset', '--all');
});
