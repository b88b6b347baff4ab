// Duvovo's game backend: Parse Server on PostgreSQL, bound to one address and port.
//
// Everything comes from a settings file written by scripts/backend (DUVOVO_BACKEND_SETTINGS, JSON):
//   host, port, mountPath, appId, clientKey, databaseHost, databasePort, databaseName, databaseUser,
//   databasePasswordFile, masterKeyFile, logsFolder, tuningDir, idempotencyTtl, workers
// With workers > 1 this process only watches that many server processes sharing the port (one Node
// process runs on one core): the first seeds the tuning texts and makes the indexes, then the others
// start one after another; one that dies is started again.
// The master key and the database password are read from their files (mode 0600) and never printed.
'use strict';

const cluster = require('node:cluster');
const fs = require('node:fs');
const path = require('node:path');
const { definitions } = require('./schema.js');
const { readTuningTexts, kTuningParam } = require('./tuning.js');

function fail(message) {
  process.stderr.write(`backend: ${message}\n`);
  process.exit(1);
}

function readSecret(file, what) {
  let stat;
  try {
    stat = fs.statSync(file);
  } catch (e) {
    fail(`the ${what} file ${file} cannot be read (${e.code})`);
  }
  if ((stat.mode & 0o077) !== 0) fail(`the ${what} file ${file} is readable by others; make it mode 0600`);
  const value = fs.readFileSync(file, 'utf8').trim();
  if (value.length < 16) fail(`the ${what} file ${file} holds no usable key`);
  return value;
}

function loadSettings() {
  const file = process.env.DUVOVO_BACKEND_SETTINGS;
  if (!file) fail('DUVOVO_BACKEND_SETTINGS names no settings file (start the server with scripts/backend start)');
  let settings;
  try {
    settings = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    fail(`the settings file ${file} does not parse: ${e.message}`);
  }
  for (const key of ['host', 'port', 'appId', 'clientKey', 'databasePort', 'masterKeyFile', 'databasePasswordFile']) {
    if (settings[key] === undefined || settings[key] === '') fail(`the settings file ${file} lacks "${key}"`);
  }
  return settings;
}

// Parse records a request id before it runs the request, so a request that then fails would turn its
// own retry away as a duplicate and the write would be lost. An answer with an error therefore forgets
// its request id before it goes out: a retry of a failed write is applied, a retry of one that was
// applied is still refused (code 159).
function forgetFailedRequestIds(getClient) {
  return (req, res, next) => {
    const requestId = req.get('X-Parse-Request-Id');
    if (!requestId || (req.method !== 'POST' && req.method !== 'PUT')) return next();
    const json = res.json.bind(res);
    res.json = (body) => {
      const duplicate = body && body.code === 159;
      if (res.statusCode < 400 || duplicate) return json(body);
      const client = getClient();
      if (!client) return json(body);
      client
        .none('DELETE FROM "_Idempotency" WHERE "reqId" = $1', [requestId])
        .catch((e) => process.stderr.write(`backend: a failed request's id could not be forgotten: ${e.message}\n`))
        .finally(() => json(body));
      return res;
    };
    next();
  };
}

async function serve(settings, first) {
  // Parse Server's logger opens its folder as soon as it is loaded.
  process.env.PARSE_SERVER_LOGS_FOLDER = settings.logsFolder || path.join(__dirname, 'logs');
  const express = require('express');
  const { ParseServer } = require('parse-server');
  const masterKey = readSecret(settings.masterKeyFile, 'master key');
  const dbPassword = readSecret(settings.databasePasswordFile, 'database password');
  const mountPath = settings.mountPath || '/parse';
  const localURL = `http://127.0.0.1:${settings.port}${mountPath}`;
  const dbUser = encodeURIComponent(settings.databaseUser || 'duvovo');
  const dbName = encodeURIComponent(settings.databaseName || 'duvovo');
  const dbHost = settings.databaseHost || '127.0.0.1';
  const databaseURI = `postgres://${dbUser}:${encodeURIComponent(dbPassword)}@${dbHost}:${settings.databasePort}/${dbName}`;
  const ttl = Number(settings.idempotencyTtl) > 0 ? Number(settings.idempotencyTtl) : 7 * 24 * 3600;

  const server = new ParseServer({
    appId: settings.appId,
    masterKey,
    // The game's key: either header carries it (X-Parse-Client-Key or X-Parse-REST-API-Key).
    clientKey: settings.clientKey,
    restAPIKey: settings.clientKey,
    databaseURI,
    serverURL: localURL,
    publicServerURL: settings.publicServerURL || undefined,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    logsFolder: settings.logsFolder || path.join(__dirname, 'logs'),
    logLevel: settings.logLevel || 'info',
    verbose: false,
    // The master key works from this machine only.
    masterKeyIps: ['127.0.0.1', '::1'],
    allowClientClassCreation: false,
    enableAnonymousUsers: true,
    // Players never sign up with a password; a session lasts a year and is renewed when used.
    sessionLength: 365 * 24 * 3600,
    extendSessionOnUse: true,
    expireInactiveSessions: true,
    // Writes carrying X-Parse-Request-Id are applied once: a repeat within the ttl answers 159.
    idempotencyOptions: {
      paths: ['classes/.*', 'users', 'users/.*', 'installations', 'installations/.*', 'functions/.*'],
      ttl,
    },
    schema: {
      definitions,
      lockSchemas: true,
      strict: false,
      deleteExtraFields: false,
      recreateModifiedFields: false,
    },
    enforcePrivateUsers: true,
    // A record is a few kilobytes; nothing the game sends comes near this.
    maxUploadSize: '1mb',
    // No files, push or e-mail here.
    fileUpload: {
      enableForPublic: false,
      enableForAnonymousUser: false,
      enableForAuthenticatedUser: false,
      allowedFileUrlDomains: [],
    },
    // Options whose defaults are about to change, set to the stricter value.
    readOnlyMasterKeyIps: ['127.0.0.1', '::1'],
    pages: { encodePageParamHeaders: true },
    requestComplexity: {
      includeDepth: 10,
      includeCount: 100,
      subqueryDepth: 10,
      queryDepth: 10,
      graphQLDepth: 20,
      graphQLFields: 200,
      batchRequestLimit: 100,
    },
    protectedFieldsOwnerExempt: true,
    protectedFieldsTriggerExempt: true,
    protectedFieldsSaveResponseExempt: false,
    installation: { duplicateDeviceTokenActionEnforceAuth: true },
  });
  await server.start();

  const adapter = server.config.databaseController.adapter;
  const client = () => adapter._client;
  // One record per player, and one Facebook id per user, whatever arrives at once.
  if (first) await client().none(
    'CREATE UNIQUE INDEX IF NOT EXISTS "Lumerith_unique_owner" ON "Lumerith" ("owner") WHERE "owner" IS NOT NULL'
  );
  if (first) await client().none(
    'CREATE UNIQUE INDEX IF NOT EXISTS "_User_unique_fbId" ON "_User" ("fbId") WHERE "fbId" IS NOT NULL'
  );

  const app = express();
  app.disable('x-powered-by');
  app.use(mountPath, forgetFailedRequestIds(client), server.app);
  const listener = app.listen(Number(settings.port), settings.host);
  await new Promise((resolve, reject) => {
    listener.once('listening', resolve);
    listener.once('error', reject);
  });

  // The tuning texts come from the project's files at every start, as the seven texts of the
  // "tuningTexts" config parameter.
  if (first && settings.tuningDir) {
    const texts = readTuningTexts(settings.tuningDir);
    const answer = await fetch(`${localURL}/config`, {
      method: 'PUT',
      headers: {
        'X-Parse-Application-Id': settings.appId,
        'X-Parse-Master-Key': masterKey,
        'Content-Type': 'application/json',
      },
      body: JSON.stringify({ params: { [kTuningParam]: texts } }),
    });
    if (!answer.ok) fail(`the tuning texts could not be stored: HTTP ${answer.status} ${await answer.text()}`);
    process.stdout.write(`backend: tuning texts seeded from ${settings.tuningDir}\n`);
  }

  // Expired request ids go every ten minutes (PostgreSQL has no expiring rows of its own).
  const sweep = () =>
    client()
      .any('SELECT idempotency_delete_expired_records()')
      .catch((e) => process.stderr.write(`backend: expired request ids not swept: ${e.message}\n`));
  if (first) {
    setInterval(sweep, 10 * 60 * 1000).unref();
    sweep();
  }

  const shutdown = (signal) => {
    if (!cluster.isWorker) process.stdout.write(`backend: ${signal}; stopping\n`);
    listener.close(() => {
      Promise.resolve(server.handleShutdown && server.handleShutdown()).finally(() => process.exit(0));
    });
    listener.closeAllConnections();
    setTimeout(() => process.exit(0), 5000).unref();
  };
  process.on('SIGTERM', () => shutdown('SIGTERM'));
  process.on('SIGINT', () => shutdown('SIGINT'));

  if (cluster.isWorker) {
    process.send({ ready: true });
  } else {
    process.stdout.write(`backend: Parse Server listening on http://${settings.host}:${settings.port}${mountPath}\n`);
  }
}

// The watcher of several server processes.
function watch(settings, count) {
  const mountPath = settings.mountPath || '/parse';
  let stopping = false;
  let ready = 0;
  let forked = 0;
  let started = false;
  const fork = (first) => {
    forked += 1;
    const worker = cluster.fork({ DUVOVO_BACKEND_FIRST: first ? '1' : '0' });
    worker.on('message', (message) => {
      if (!message || !message.ready) return;
      worker.started = true;
      ready += 1;
      // One at a time: each process sets up Parse's own functions and indexes in the database as
      // it starts, and two doing so at once collide ("tuple concurrently updated").
      if (!started && forked < count) fork(false);
      if (!started && ready === count) {
        started = true;
        process.stdout.write(
          `backend: Parse Server listening on http://${settings.host}:${settings.port}${mountPath} (${count} processes)\n`
        );
      }
    });
    worker.on('exit', (code, signal) => {
      if (stopping) return;
      forked -= 1;
      if (!started) {
        // A process that cannot start now would not start the next time either.
        process.stderr.write(`backend: a server process failed during start-up (${signal || code}); stopping\n`);
        stopAll(1);
        return;
      }
      if (worker.started) ready -= 1;
      process.stderr.write(`backend: a server process ended (${signal || code}); starting another in a second\n`);
      setTimeout(() => {
        if (!stopping) fork(false);
      }, 1000);
    });
  };
  const stopAll = (status) => {
    stopping = true;
    for (const worker of Object.values(cluster.workers)) worker.process.kill('SIGTERM');
    const done = () => {
      if (Object.keys(cluster.workers).length === 0) process.exit(status);
    };
    cluster.on('exit', done);
    done();
    setTimeout(() => {
      for (const worker of Object.values(cluster.workers)) worker.process.kill('SIGKILL');
      process.exit(status);
    }, 8000).unref();
  };
  const shutdown = (signal) => {
    process.stdout.write(`backend: ${signal}; stopping\n`);
    stopAll(0);
  };
  process.on('SIGTERM', () => shutdown('SIGTERM'));
  process.on('SIGINT', () => shutdown('SIGINT'));
  fork(true);
}

function main() {
  const settings = loadSettings();
  const count = Math.max(1, Math.min(32, Math.floor(Number(settings.workers) || 1)));
  if (cluster.isPrimary && count > 1) {
    watch(settings, count);
    return Promise.resolve();
  }
  const first = cluster.isPrimary || process.env.DUVOVO_BACKEND_FIRST === '1';
  return serve(settings, first);
}

main().catch((e) => fail(`start-up failed: ${e && e.message ? e.message : e}`));
