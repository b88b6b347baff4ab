// The seven tuning texts, in the slot order the game reads them. They are stored as texts, byte for
// byte as in the files, so the game parses them exactly as it parses its own copies.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const kTuningFiles = [
  '0_InApp.json',
  '1_Enemy.json',
  '2_BossRewards.json',
  '3_Weapon.json',
  '4_World.json',
  '5_PowerUps.json',
  '6_GameUtils.json',
];
const kTuningParam = 'tuningTexts';

// A missing or unreadable file goes out as an empty text (the game then skips that slot), with a line
// in the log naming it.
function readTuningTexts(dir) {
  return kTuningFiles.map((name, slot) => {
    const file = path.join(dir, name);
    try {
      return fs.readFileSync(file, 'utf8');
    } catch (e) {
      process.stderr.write(`backend: tuning file ${file} cannot be read (${e.code}); slot ${slot} goes out empty\n`);
      return '';
    }
  });
}

module.exports = { kTuningFiles, kTuningParam, readTuningTexts };
