// The classes the game uses and who may do what with them. The server applies these definitions at
// start-up and locks the schema: no client adds a class or a column, so a key the game starts writing
// joins `lumerithFields` here first (a save naming an unknown key is refused whole, error 119).

// The player record, one object per player. Types follow the game's writes: counters as numbers, the
// two clock values and the JSON blobs as text, the power-up flags as booleans.
const lumerithFields = {
  owner: { type: 'Pointer', targetClass: '_User', required: false },
  NumCopperMateria: { type: 'Number' },
  NumSilverMateria: { type: 'Number' },
  NumGoldMateria: { type: 'Number' },
  NumPlatinumMateria: { type: 'Number' },
  NumEarthMateria: { type: 'Number' },
  NumFireMateria: { type: 'Number' },
  NumAirMateria: { type: 'Number' },
  NumWaterMateria: { type: 'Number' },
  XpOnCurrLevel: { type: 'Number' },
  CurrentLevel: { type: 'Number' },
  LivesCount: { type: 'Number' },
  CoinCount: { type: 'Number' },
  HighScore: { type: 'Number' },
  // The boards' score: every record has one (a missing value would sort above every score).
  grandTotalScore: { type: 'Number', required: true, defaultValue: 0 },
  dailyBonusStreak: { type: 'Number' },
  PlayerStageProgress: { type: 'Number' },
  RegenInitTime: { type: 'String' },
  lastCollectionTime: { type: 'String' },
  NumTimerPowerUps: { type: 'Number' },
  NumBombPowerUps: { type: 'Number' },
  NumNeatFreakPowerUps: { type: 'Boolean' },
  NumPaintBallPowerUps: { type: 'Boolean' },
  NumPickyEaterPowerUps: { type: 'Boolean' },
  NumGoldRushPowerUps: { type: 'Boolean' },
  userTierStatus: { type: 'Boolean' },
  WeaponEquipped: { type: 'Number' },
  selectedStage: { type: 'Number' },
  weaponsData: { type: 'String' },
  PurchaseUnlockWorlds: { type: 'String' },
  PlayerSince: { type: 'String' },
  Platform: { type: 'String' },
  Version: { type: 'String' },
  grantedPurchases: { type: 'String' },
  // Copied by the server from the owner's user (never taken from the client), so that the boards can
  // show names and Facebook ids without anyone reading another player's user.
  fbId: { type: 'String' },
  displayName: { type: 'String' },
};

// Keys only the server writes on a game object.
const serverOwnedKeys = ['owner', 'fbId', 'displayName'];

const closed = {};
const anyone = { '*': true };
const signedIn = { requiresAuthentication: true };

const definitions = [
  {
    className: 'Lumerith',
    fields: lumerithFields,
    indexes: {
      grandTotalScore_desc: { grandTotalScore: -1 },
    },
    // Readable by everyone (the boards); created and changed by signed-in players, and then only their
    // own object: the object's ACL, set on every save by the cloud code, names the owner alone as
    // writer. Nobody but the master key deletes a player's record.
    classLevelPermissions: {
      find: anyone,
      count: closed,
      get: anyone,
      create: signedIn,
      update: signedIn,
      delete: closed,
      addField: closed,
      // The tokens of the player's purchases are the player's own business.
      protectedFields: { '*': ['grantedPurchases'], 'userField:owner': [] },
    },
  },
  {
    className: '_User',
    fields: {
      fbId: { type: 'String' },
      displayName: { type: 'String' },
    },
    // Signing up is open (anonymous players); nobody lists users, and a user's ACL names only itself,
    // so a player reaches its own user (/users/me, or by id) and nobody else's.
    classLevelPermissions: {
      find: closed,
      count: closed,
      get: signedIn,
      create: anyone,
      update: signedIn,
      delete: closed,
      addField: closed,
      protectedFields: { '*': ['email', 'authData'] },
    },
  },
  {
    className: '_Installation',
    fields: {},
    // Parse's own rules for installations hold (a device writes its own by installation id; only the
    // master key queries them). No new columns from clients.
    classLevelPermissions: {
      find: closed,
      count: closed,
      get: closed,
      create: anyone,
      update: anyone,
      delete: closed,
      addField: closed,
      protectedFields: {},
    },
  },
];

module.exports = { definitions, lumerithFields, serverOwnedKeys };
