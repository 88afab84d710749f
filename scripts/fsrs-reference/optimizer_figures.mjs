// The published optimiser on a table of reviews: the binding of fsrs-rs,
// @open-spaced-repetition/binding 0.5.0 (computeParameters with the same-day formula on, and
// evaluate), on the items corvalin makes of the same table, timed; with our fitted weights also
// measured by the reference's evaluate.
//
//   cd scripts/fsrs-reference && npm ci
//   <build>/bench/optimizer_bench test --table test.tsv --weights ours.txt
//   node optimizer_figures.mjs test test.tsv ours.txt --fixture
//
// The table is card<TAB>time<TAB>rating with a header line; review days start at 4 a.m. UTC,
// as optimizer_bench reads it. --fixture writes the figures of the case into
// tests/progress/fixtures/fsrs_optimizer_reference.tsv, which the tests read.

import { existsSync, readFileSync, writeFileSync } from 'node:fs';

const { FSRSBinding, FSRSBindingItem, FSRSBindingReview, computeParameters } = await import(
  '@open-spaced-repetition/binding'
).catch(() => {
  console.error('optimizer_figures: the reference is not installed; run npm ci in scripts/fsrs-reference');
  process.exit(2);
});

const [caseName, tablePath, oursPath] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const writeFixture = process.argv.includes('--fixture');
if (!caseName || !tablePath) throw new Error('usage: node optimizer_figures.mjs CASE TABLE [OURS] [--fixture]');

const dayStartSeconds = 4 * 3600;

function itemsOf(table) {
  const lines = table.split('\n').filter((line) => line.length > 0);
  if (lines[0] !== 'card\ttime\trating') throw new Error('not a review table');
  const cards = new Map();
  lines.slice(1).forEach((line, row) => {
    const [card, time, rating] = line.split('\t');
    const seconds = Date.parse(time) / 1000;
    if (!cards.has(card)) cards.set(card, []);
    cards.get(card).push({ seconds, rating: Number(rating), row });
  });
  const items = [];
  let reviews = 0;
  for (const card of cards.values()) {
    card.sort((a, b) => a.seconds - b.seconds);
    reviews += card.length;
    const history = [];
    let lastDay = 0;
    card.forEach((review, index) => {
      const day = Math.floor((review.seconds - dayStartSeconds) / 86400);
      const elapsed = index === 0 ? 0 : day - lastDay;
      lastDay = day;
      history.push(new FSRSBindingReview(review.rating, elapsed));
      if (elapsed > 0) items.push({ seconds: review.seconds, row: review.row, item: new FSRSBindingItem(history.slice()) });
    });
  }
  items.sort((a, b) => a.seconds - b.seconds || a.row - b.row);
  return { cards: cards.size, reviews, items: items.map((x) => x.item) };
}

const { cards, reviews, items } = itemsOf(readFileSync(tablePath, 'utf8'));
const runs = 3;
let seconds = Infinity;
let weights;
for (let run = 0; run < runs; ++run) {
  const started = performance.now();
  weights = await computeParameters(items, { enableShortTerm: true, timeout: 1 });
  seconds = Math.min(seconds, (performance.now() - started) / 1000);
}
const reference = new FSRSBinding(weights).evaluate(items);
const defaults = new FSRSBinding().evaluate(items);
const figures = [
  ['reviews', reviews],
  ['items', items.length],
  ['reference_weights', weights.join(' ')],
  ['reference_log_loss', reference.logLoss],
  ['reference_rmse_bins', reference.rmseBins],
  ['defaults_log_loss', defaults.logLoss],
  ['defaults_rmse_bins', defaults.rmseBins],
  ['reference_seconds', seconds],
];
if (oursPath) {
  const ours = readFileSync(oursPath, 'utf8').trim().split(/\s+/).map(Number);
  const measured = new FSRSBinding(ours).evaluate(items);
  figures.push(['ours_log_loss', measured.logLoss], ['ours_rmse_bins', measured.rmseBins]);
}

console.log(`${cards} cards, ${reviews} reviews, ${items.length} predicted`);
console.log(`reference fit: ${seconds.toFixed(3)} s (fastest of ${runs})`);
for (const [figure, value] of figures.slice(2)) console.log(`${figure}\t${value}`);

if (writeFixture) {
  const fixture = new URL('../../tests/progress/fixtures/fsrs_optimizer_reference.tsv', import.meta.url);
  const kept = existsSync(fixture)
    ? readFileSync(fixture, 'utf8').split('\n').filter((line) => line.length > 0 && !line.startsWith(`${caseName}\t`))
    : ['case\tfigure\tvalue'];
  const lines = kept.concat(figures.map(([figure, value]) => `${caseName}\t${figure}\t${value}`));
  writeFileSync(fixture, lines.join('\n') + '\n');
}
