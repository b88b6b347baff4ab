// The backend's own rules, checked against the running server over its REST API: who may read and
// write a player's record, that users stay private, that a repeated write applies once, that the
// tuning texts come from the server. Run by ctest through `scripts/backend exec`, which puts the
// server's address and the client's keys in the environment.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const { readTuningTexts, kTuningParam } = require(path.join(root, 'backend', 'tuning.js'));

const url = process.env.DUVOVO_PARSE_URL;
const appId = process.env.DUVOVO_PARSE_APP_ID;
const clientKey = process.env.DUVOVO_PARSE_CLIENT_KEY;
const stateDir = process.env.DUVOVO_BACKEND_DIR;
if (!url || !appId || !clientKey) {
  throw new Error('run through scripts/backend exec: DUVOVO_PARSE_URL, _APP_ID and _CLIENT_KEY are unset');
}

// One REST call; answers { status, body } with the body parsed when it is JSON.
async function call(method, route, { session, body, requestId, headers = {} } = {}) {
  const h = {
    'X-Parse-Application-Id': appId,
    'X-Parse-REST-API-Key': clientKey,
    ...headers,
  };
  if (session) h['X-Parse-Session-Token'] = session;
  if (requestId) h['X-Parse-Request-Id'] = requestId;
  if (body !== undefined) h['Content-Type'] = 'application/json';
  const answer = await fetch(url + route, {
    method,
    headers: h,
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    parsed = text;
  }
  return { status: answer.status, body: parsed };
}

// A fresh anonymous player, signed up the way the game does it.
async function newPlayer() {
  const r = await call('POST', '/users', { body: { authData: { anonymous: { id: crypto.randomUUID() } } } });
  assert.equal(r.status, 201, JSON.stringify(r.body));
  return { id: r.body.objectId, session: r.body.sessionToken };
}

async function newRecord(player, fields = {}) {
  const r = await call('POST', '/classes/Lumerith', { session: player.session, body: fields });
  assert.equal(r.status, 201, JSON.stringify(r.body));
  return r.body.objectId;
}

async function readRecord(player, id) {
  const r = await call('GET', `/classes/Lumerith/${id}`, { session: player.session });
  assert.equal(r.status, 200, JSON.stringify(r.body));
  return r.body;
}

test('the tuning texts are the seven files, byte for byte, and need the client key', async () => {
  const r = await call('GET', '/config');
  assert.equal(r.status, 200);
  const texts = r.body.params[kTuningParam];
  assert.deepEqual(texts, readTuningTexts(path.join(root, 'assets', 'tuning')));
  assert.equal(texts.length, 7);
  for (const text of texts) assert.ok(text.length > 0);

  const noKey = await fetch(`${url}/config`, { headers: { 'X-Parse-Application-Id': appId } });
  assert.equal(noKey.status, 403);
  const wrongKey = await call('GET', '/config', { headers: { 'X-Parse-REST-API-Key': 'not-the-key' } });
  assert.equal(wrongKey.status, 403);
  // Nobody but the server changes the configuration.
  const put = await call('PUT', '/config', { body: { params: { [kTuningParam]: [] } } });
  assert.notEqual(put.status, 200);
});

test("a player's record is read by anyone and written by its owner alone", async () => {
  const owner = await newPlayer();
  const other = await newPlayer();
  const id = await newRecord(owner, { CoinCount: 40, grandTotalScore: 900 });

  await call('PUT', `/classes/Lumerith/${id}`, { session: owner.session, body: { grantedPurchases: '["tok-1"]' } });
  const seen = await readRecord(other, id);
  assert.equal(seen.CoinCount, 40);
  assert.equal(seen.grantedPurchases, undefined, "another player's purchase tokens stay hidden");
  assert.equal((await readRecord(owner, id)).grantedPurchases, '["tok-1"]');
  assert.equal(seen.owner.objectId, owner.id);
  assert.deepEqual(seen.ACL, { '*': { read: true }, [owner.id]: { read: true, write: true } });

  // Another session's writes, in every form, are refused and change nothing.
  const refused = [
    ['PUT', `/classes/Lumerith/${id}`, { CoinCount: 999999 }],
    ['PUT', `/classes/Lumerith/${id}`, { CoinCount: { __op: 'Increment', amount: 5 } }],
    ['PUT', `/classes/Lumerith/${id}`, { ACL: { '*': { read: true, write: true } } }],
    ['DELETE', `/classes/Lumerith/${id}`, undefined],
  ];
  for (const [method, route, body] of refused) {
    const r = await call(method, route, { session: other.session, body });
    assert.ok(r.status >= 400, `${method} ${JSON.stringify(body)} by another player: ${JSON.stringify(r.body)}`);
  }
  // Without a session nobody writes at all.
  const anonymous = await call('PUT', `/classes/Lumerith/${id}`, { body: { CoinCount: 1 } });
  assert.ok(anonymous.status >= 400);
  assert.equal((await readRecord(owner, id)).CoinCount, 40);

  // The owner writes; the owner cannot hand the record over or open it to others.
  const own = await call('PUT', `/classes/Lumerith/${id}`, { session: owner.session, body: { CoinCount: 41 } });
  assert.equal(own.status, 200, JSON.stringify(own.body));
  const handOver = await call('PUT', `/classes/Lumerith/${id}`, {
    session: owner.session,
    body: { owner: { __type: 'Pointer', className: '_User', objectId: other.id } },
  });
  assert.ok(handOver.status >= 400);
  await call('PUT', `/classes/Lumerith/${id}`, {
    session: owner.session,
    body: { ACL: { '*': { read: true, write: true } } },
  });
  const afterAcl = await call('PUT', `/classes/Lumerith/${id}`, { session: other.session, body: { CoinCount: 7 } });
  assert.ok(afterAcl.status >= 400, 'an ACL sent by the owner must not open the record to others');
  const now = await readRecord(other, id);
  assert.equal(now.CoinCount, 41);
  assert.equal(now.owner.objectId, owner.id);
});

test('a record is made for the signed-in player only, and once', async () => {
  const player = await newPlayer();
  const other = await newPlayer();
  const noSession = await call('POST', '/classes/Lumerith', { body: { CoinCount: 1 } });
  assert.ok(noSession.status >= 400);
  const forOther = await call('POST', '/classes/Lumerith', {
    session: player.session,
    body: { owner: { __type: 'Pointer', className: '_User', objectId: other.id } },
  });
  assert.ok(forOther.status >= 400);
  const id = await newRecord(player);
  // A new record ranks on the boards from the start.
  assert.equal((await readRecord(player, id)).grandTotalScore, 0);
  const second = await call('POST', '/classes/Lumerith', { session: player.session, body: {} });
  assert.equal(second.body.code, 137, JSON.stringify(second.body));
  const mine = await call('GET', `/classes/Lumerith?where=${encodeURIComponent(
    JSON.stringify({ owner: { __type: 'Pointer', className: '_User', objectId: player.id } }))}`, {
    session: player.session,
  });
  assert.deepEqual(mine.body.results.map((o) => o.objectId), [id]);
});

test('the record takes the game\'s keys with their types and nothing else', async () => {
  const player = await newPlayer();
  const id = await newRecord(player);
  const cases = [
    { body: { CoinCount: 12, NumNeatFreakPowerUps: true, RegenInitTime: '1700000000' }, ok: true },
    { body: { weaponsData: '{"weapons":[]}', PurchaseUnlockWorlds: '0,1', grantedPurchases: '' }, ok: true },
    { body: { NotAGameKey: 1 }, ok: false },
    { body: { CoinCount: 'twelve' }, ok: false },
    { body: { NumNeatFreakPowerUps: 1 }, ok: false },
    { body: { fbId: '123' }, ok: false },
    { body: { displayName: 'Someone else' }, ok: false },
    { body: { grandTotalScore: { __op: 'Delete' } }, ok: false },
  ];
  for (const { body, ok } of cases) {
    const r = await call('PUT', `/classes/Lumerith/${id}`, { session: player.session, body });
    assert.equal(r.status === 200, ok, `${JSON.stringify(body)}: ${JSON.stringify(r.body)}`);
  }
  const record = await readRecord(player, id);
  assert.equal(record.CoinCount, 12);
  assert.equal(record.NotAGameKey, undefined);
});

test('a body far larger than any record is refused', async () => {
  const player = await newPlayer();
  const id = await newRecord(player);
  // On a connection of its own: the server answers before the body is in and drops the connection,
  // which a kept-alive connection would pass on to the next test's request.
  const status = await new Promise((resolve, reject) => {
    const body = JSON.stringify({ weaponsData: 'x'.repeat(2 * 1024 * 1024) });
    const request = http.request(
      `${url}/classes/Lumerith/${id}`,
      {
        method: 'PUT',
        agent: false,
        headers: {
          'X-Parse-Application-Id': appId,
          'X-Parse-REST-API-Key': clientKey,
          'X-Parse-Session-Token': player.session,
          'Content-Type': 'application/json',
          'Content-Length': Buffer.byteLength(body),
        },
      },
      (answer) => {
        answer.resume();
        resolve(answer.statusCode);
      }
    );
    request.on('error', reject);
    request.end(body);
  });
  assert.equal(status, 413);
  assert.equal((await readRecord(player, id)).weaponsData, undefined);
});

test('users are closed to other users', async () => {
  const a = await newPlayer();
  const b = await newPlayer();
  await newRecord(a, { grandTotalScore: 5 });

  const list = await call('GET', '/users', { session: b.session });
  assert.ok(list.status >= 400, JSON.stringify(list.body));
  const listed = await call('GET', '/classes/_User', { session: b.session });
  assert.ok(listed.status >= 400);
  const other = await call('GET', `/users/${a.id}`, { session: b.session });
  assert.equal(other.status, 404);
  const write = await call('PUT', `/users/${a.id}`, { session: b.session, body: { displayName: 'taken' } });
  assert.ok(write.status >= 400);
  // A query on the records cannot pull the owners' users in.
  const board = await call('GET', '/classes/Lumerith?include=owner&limit=1000', { session: b.session });
  assert.equal(board.status, 200);
  for (const row of board.body.results) {
    assert.equal(row.grantedPurchases, undefined);
    if (row.owner) {
      assert.equal(row.owner.authData, undefined);
      assert.equal(row.owner.username, undefined);
    }
  }

  const me = await call('GET', '/users/me', { session: a.session });
  assert.equal(me.status, 200);
  assert.equal(me.body.objectId, a.id);
  const own = await call('GET', `/users/${a.id}`, { session: a.session });
  assert.equal(own.status, 200);
});

test('the same request id applies a write once; a write that failed can be sent again', async () => {
  const player = await newPlayer();
  const id = await newRecord(player, { CoinCount: 10 });
  const increment = { CoinCount: { __op: 'Increment', amount: 3 } };
  const requestId = crypto.randomUUID();
  const first = await call('PUT', `/classes/Lumerith/${id}`, { session: player.session, body: increment, requestId });
  assert.equal(first.status, 200);
  assert.equal(first.body.CoinCount, 13);
  const again = await call('PUT', `/classes/Lumerith/${id}`, { session: player.session, body: increment, requestId });
  assert.equal(again.body.code, 159, JSON.stringify(again.body));
  assert.equal((await readRecord(player, id)).CoinCount, 13);

  // A refused write leaves its id free: the corrected retry with the same id is applied.
  const retryId = crypto.randomUUID();
  const bad = await call('PUT', `/classes/Lumerith/${id}`, {
    session: player.session,
    body: { CoinCount: 'oops' },
    requestId: retryId,
  });
  assert.ok(bad.status >= 400);
  const fixed = await call('PUT', `/classes/Lumerith/${id}`, {
    session: player.session,
    body: increment,
    requestId: retryId,
  });
  assert.equal(fixed.status, 200, JSON.stringify(fixed.body));
  assert.equal((await readRecord(player, id)).CoinCount, 16);

  // A sign-up sent twice makes one user; the same anonymous id later, without the request id, signs
  // that user in again.
  const signUpId = crypto.randomUUID();
  const authData = { anonymous: { id: crypto.randomUUID() } };
  const one = await call('POST', '/users', { body: { authData }, requestId: signUpId });
  assert.equal(one.status, 201);
  const two = await call('POST', '/users', { body: { authData }, requestId: signUpId });
  assert.equal(two.body.code, 159);
  const back = await call('POST', '/users', { body: { authData } });
  assert.equal(back.status, 200, JSON.stringify(back.body));
  assert.equal(back.body.objectId, one.body.objectId);
  assert.ok(back.body.sessionToken);
});

test('a Facebook link reaches the boards through the record', async () => {
  const linked = await newPlayer();
  const id = await newRecord(linked, { grandTotalScore: 777000 });
  const fbId = '1' + Array.from(crypto.randomBytes(14), (b) => b % 10).join('');
  const link = await call('PUT', `/users/${linked.id}`, {
    session: linked.session,
    body: { fbId, displayName: 'Linked Player' },
  });
  assert.equal(link.status, 200, JSON.stringify(link.body));
  const me = await call('GET', '/users/me', { session: linked.session });
  assert.equal(me.body.fbId, fbId);

  const record = await readRecord(linked, id);
  assert.equal(record.fbId, fbId);
  assert.equal(record.displayName, 'Linked Player');

  // The friends board: records of the given ids, best first.
  const viewer = await newPlayer();
  const where = encodeURIComponent(JSON.stringify({ fbId: { $in: [fbId] } }));
  const board = await call('GET', `/classes/Lumerith?where=${where}&order=-grandTotalScore&keys=grandTotalScore,fbId,displayName`, {
    session: viewer.session,
  });
  assert.equal(board.status, 200);
  assert.deepEqual(
    board.body.results.map((r) => [r.fbId, r.displayName, r.grandTotalScore]),
    [[fbId, 'Linked Player', 777000]]
  );

  // Bad ids and ids of another user are refused.
  const other = await newPlayer();
  for (const body of [{ fbId: 'not digits' }, { fbId }, { displayName: 'x'.repeat(65) }]) {
    const r = await call('PUT', `/users/${other.id}`, { session: other.session, body });
    assert.ok(r.status >= 400, `${JSON.stringify(body)}: ${JSON.stringify(r.body)}`);
  }
});

test('the global board is the records ordered by the score key', async () => {
  const scores = [300, 100, 200].map((s) => s + 2000000000 + crypto.randomInt(0, 1000) * 1000);
  for (const score of scores) {
    await newRecord(await newPlayer(), { grandTotalScore: score });
  }
  const viewer = await newPlayer();
  const board = await call('GET', '/classes/Lumerith?order=-grandTotalScore&limit=3&keys=grandTotalScore', {
    session: viewer.session,
  });
  assert.equal(board.status, 200);
  const got = board.body.results.map((r) => r.grandTotalScore);
  assert.deepEqual(got, [...got].sort((x, y) => y - x));
  assert.ok(got[0] >= Math.max(...scores), `${got} against ${scores}`);
});

test('installations keep their channels and stay private', async () => {
  const player = await newPlayer();
  const installationId = crypto.randomUUID();
  const made = await call('POST', '/installations', {
    session: player.session,
    body: { installationId, deviceType: 'android', channels: ['SCORE_TIER_1'] },
  });
  assert.equal(made.status, 201, JSON.stringify(made.body));
  const added = await call('PUT', `/installations/${made.body.objectId}`, {
    session: player.session,
    headers: { 'X-Parse-Installation-Id': installationId },
    body: { channels: { __op: 'AddUnique', objects: ['SCORE_TIER_2', 'SCORE_TIER_1'] } },
  });
  assert.equal(added.status, 200, JSON.stringify(added.body));
  assert.deepEqual(added.body.channels, ['SCORE_TIER_1', 'SCORE_TIER_2']);
  const list = await call('GET', '/installations', { session: player.session });
  assert.ok(list.status >= 400);
});

test('the master key is in no log and no settings file a client is given', () => {
  if (!stateDir) return;
  const masterKey = fs.readFileSync(path.join(stateDir, 'secrets', 'master.key'), 'utf8').trim();
  assert.ok(masterKey.length >= 16);
  const mode = fs.statSync(path.join(stateDir, 'secrets', 'master.key')).mode & 0o777;
  assert.equal(mode, 0o600);
  const files = ['client.json', 'client.env', 'server.json'].map((f) => path.join(stateDir, f));
  const logs = path.join(stateDir, 'logs');
  for (const f of fs.readdirSync(logs)) files.push(path.join(logs, f));
  for (const file of files) {
    if (!fs.statSync(file).isFile()) continue;
    assert.ok(!fs.readFileSync(file, 'utf8').includes(masterKey), `${file} holds the master key`);
  }
});
