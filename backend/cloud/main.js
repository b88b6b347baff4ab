// Server-side rules of the game's backend. Ownership of a player's record is decided here, not by
// what a client sends: the owner, the ACL and the board fields (Facebook id and name) are set by the
// server on every save.
/* global Parse */
const { serverOwnedKeys } = require('../schema.js');

const kFbIdPattern = /^[0-9]{1,20}$/;
const kMaxNameLength = 64;

function ownerAcl(user) {
  const acl = new Parse.ACL();
  acl.setPublicReadAccess(true);
  acl.setPublicWriteAccess(false);
  acl.setReadAccess(user.id, true);
  acl.setWriteAccess(user.id, true);
  return acl;
}

function privateAcl(userId) {
  const acl = new Parse.ACL();
  acl.setPublicReadAccess(false);
  acl.setPublicWriteAccess(false);
  if (userId) {
    acl.setReadAccess(userId, true);
    acl.setWriteAccess(userId, true);
  }
  return acl;
}

// The player record: created by a signed-in player for itself, changed only by its owner.
Parse.Cloud.beforeSave('Lumerith', async (request) => {
  const object = request.object;
  if (request.master) {
    return;
  }
  const user = request.user;
  if (!user) {
    throw new Parse.Error(Parse.Error.SESSION_MISSING, 'a game object is saved by a signed-in player');
  }
  const sent = object.dirtyKeys();
  for (const key of serverOwnedKeys) {
    if (sent.includes(key)) {
      throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, `"${key}" is kept by the server`);
    }
  }
  if (request.original) {
    const owner = request.original.get('owner');
    if (!owner || owner.id !== user.id) {
      throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'this game object belongs to another player');
    }
  } else {
    // One record per player (a unique index backs this up against two creates at once).
    const existing = await new Parse.Query('Lumerith')
      .equalTo('owner', user.toPointer())
      .first({ useMasterKey: true });
    if (existing) {
      throw new Parse.Error(Parse.Error.DUPLICATE_VALUE, 'this player already has a game object');
    }
    const fresh = await new Parse.Query(Parse.User).get(user.id, { useMasterKey: true });
    object.set('owner', user.toPointer());
    if (fresh.get('fbId')) object.set('fbId', fresh.get('fbId'));
    if (fresh.get('displayName')) object.set('displayName', fresh.get('displayName'));
  }
  object.setACL(ownerAcl(user));
});

// Users: nobody but the player itself reads or writes its user.
Parse.Cloud.beforeSave(Parse.User, (request) => {
  const user = request.object;
  const fbId = user.get('fbId');
  if (user.dirtyKeys().includes('fbId') && fbId !== undefined && fbId !== null && !kFbIdPattern.test(String(fbId))) {
    throw new Parse.Error(Parse.Error.VALIDATION_ERROR, 'fbId must be 1 to 20 digits');
  }
  const name = user.get('displayName');
  if (user.dirtyKeys().includes('displayName') && typeof name === 'string' && name.length > kMaxNameLength) {
    throw new Parse.Error(Parse.Error.VALIDATION_ERROR, `displayName is at most ${kMaxNameLength} characters`);
  }
  if (!request.master) {
    // A new user has no id yet; the server adds the user's own read and write after creating it.
    user.setACL(privateAcl(user.id));
  }
});

// The boards read the Facebook id and the name from the game object, so they follow the user there.
Parse.Cloud.afterSave(Parse.User, async (request) => {
  const user = request.object;
  const original = request.original;
  const changed = (key) => !original || original.get(key) !== user.get(key);
  if (!changed('fbId') && !changed('displayName')) {
    return;
  }
  const record = await new Parse.Query('Lumerith')
    .equalTo('owner', user.toPointer())
    .first({ useMasterKey: true });
  if (!record) {
    return;
  }
  for (const key of ['fbId', 'displayName']) {
    const value = user.get(key);
    if (value === undefined || value === null) record.unset(key);
    else record.set(key, value);
  }
  await record.save(null, { useMasterKey: true });
});
