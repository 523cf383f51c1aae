// IBAN validations per second with the npm package ibantools over one list.
// Usage: node iban_ibantools.js <list> <module dir>
const fs = require('fs');
const path = require('path');
const ibantools = require(path.resolve(process.argv[3], 'node_modules', 'ibantools'));

const list = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.length > 0);
let valid = 0;
for (const iban of list) if (ibantools.isValidIBAN(iban)) valid++;  // warm-up, and the count

// Whole passes over the list for about two seconds, best of five.
let best = Infinity;
let passes = 0;
for (let round = 0; round < 5; round++) {
  const start = process.hrtime.bigint();
  let n = 0;
  let sink = 0;
  do {
    for (const iban of list) sink += ibantools.isValidIBAN(iban) ? 1 : 0;
    n++;
  } while (process.hrtime.bigint() - start < 400000000n);
  const perIBAN = Number(process.hrtime.bigint() - start) / (n * list.length);
  if (sink < 0) console.log(sink);
  best = Math.min(best, perIBAN);
  passes += n;
}
console.log(JSON.stringify({ peer: 'ibantools', list: list.length, valid, ns_per_iban: best, per_second: 1e9 / best }));
