// A bounded load run against a running backend: PLAYERS simulated players sign up anonymously, make
// their record, then each saves it SAVES times in a row (the changed keys of a round, with a request
// id, as the game does). Prints saves per second and the latency of a save (p50, p99, max).
//
//   scripts/backend start
//   eval "$(scripts/backend env)"
//   node backend/load.js [--players 50] [--saves 40]
'use strict';

const crypto = require('node:crypto');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  if (i < 0) return fallback;
  const value = Number(process.argv[i + 1]);
  if (!Number.isInteger(value) || value <= 0) {
    process.stderr.write(`load: --${name} takes a positive whole number\n`);
    process.exit(2);
  }
  return value;
}

const players = option('players', 50);
const saves = option('saves', 40);
const url = process.env.DUVOVO_PARSE_URL;
const appId = process.env.DUVOVO_PARSE_APP_ID;
const clientKey = process.env.DUVOVO_PARSE_CLIENT_KEY;
if (!url || !appId || !clientKey) {
  process.stderr.write('load: DUVOVO_PARSE_URL, DUVOVO_PARSE_APP_ID and DUVOVO_PARSE_CLIENT_KEY must be set\n');
  process.stderr.write('load: eval "$(scripts/backend env)" sets them for the local server\n');
  process.exit(2);
}

async function call(method, route, session, body, requestId) {
  const headers = {
    'X-Parse-Application-Id': appId,
    'X-Parse-REST-API-Key': clientKey,
    'Content-Type': 'application/json',
  };
  if (session) headers['X-Parse-Session-Token'] = session;
  if (requestId) headers['X-Parse-Request-Id'] = requestId;
  const answer = await fetch(url + route, { method, headers, body: JSON.stringify(body) });
  const parsed = await answer.json();
  if (!answer.ok) throw new Error(`${method} ${route}: HTTP ${answer.status} ${JSON.stringify(parsed)}`);
  return parsed;
}

async function signUp() {
  const user = await call('POST', '/users', null, { authData: { anonymous: { id: crypto.randomUUID() } } });
  const record = await call('POST', '/classes/Lumerith', user.sessionToken, { CoinCount: 0, LivesCount: 15 });
  return { session: user.sessionToken, id: record.objectId };
}

// One player's saves, one after another as a game sends them.
async function play(player, latencies) {
  for (let i = 1; i <= saves; ++i) {
    const body = {
      CoinCount: i * 10,
      grandTotalScore: i * 1000,
      HighScore: i * 100,
      XpOnCurrLevel: i,
      lastCollectionTime: String(1700000000 + i),
      CurrentLevel: { __op: 'Increment', amount: 1 },
    };
    const start = process.hrtime.bigint();
    await call('PUT', `/classes/Lumerith/${player.id}`, player.session, body, crypto.randomUUID());
    latencies.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function main() {
  const signUpStart = process.hrtime.bigint();
  const all = await Promise.all(Array.from({ length: players }, signUp));
  const signUpMs = Number(process.hrtime.bigint() - signUpStart) / 1e6;

  const latencies = [];
  const start = process.hrtime.bigint();
  await Promise.all(all.map((p) => play(p, latencies)));
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;

  // Every save arrived once: the counter went up once per save.
  let wrong = 0;
  for (const p of all) {
    const headers = { 'X-Parse-Application-Id': appId, 'X-Parse-REST-API-Key': clientKey, 'X-Parse-Session-Token': p.session };
    const record = await (await fetch(`${url}/classes/Lumerith/${p.id}`, { headers })).json();
    if (record.CurrentLevel !== saves || record.CoinCount !== saves * 10) ++wrong;
  }
  if (wrong) throw new Error(`${wrong} of ${players} records do not hold their last save`);

  latencies.sort((a, b) => a - b);
  const total = latencies.length;
  process.stdout.write(
    `load: ${players} players signed up and made their records in ${(signUpMs / 1000).toFixed(2)} s\n` +
      `load: ${total} saves in ${seconds.toFixed(2)} s: ${(total / seconds).toFixed(0)} saves/s\n` +
      `load: save latency p50 ${percentile(latencies, 50).toFixed(1)} ms, p99 ${percentile(latencies, 99).toFixed(1)} ms, ` +
      `max ${latencies[total - 1].toFixed(1)} ms\n`
  );
}

main().catch((e) => {
  process.stderr.write(`load: ${e.message}\n`);
  process.exit(1);
});
