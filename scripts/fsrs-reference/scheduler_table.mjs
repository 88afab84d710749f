// The scheduler's reference tables: random review histories in whole days, each step as the
// published scheduler ts-fsrs 5.4.2 gives it (FSRS-6 default weights, no fuzz, the same-day
// formula on, no learning or relearning steps), written to the test fixtures.
//
//   cd scripts/fsrs-reference && npm ci && TZ=UTC node scheduler_table.mjs
//
// Days are counted in UTC from midnight, which is what ts-fsrs counts; a review day number is
// the UTC date as days since 1970-01-01.

import { writeFileSync } from 'node:fs';
import { createEmptyCard, forgetting_curve, fsrs } from 'ts-fsrs';

if (process.env.TZ !== 'UTC') throw new Error('run with TZ=UTC: ts-fsrs counts UTC days');

const fixtures = new URL('../../tests/progress/fixtures/', import.meta.url);
const secondsPerDay = 86400;

// mulberry32: a small generator with a fixed seed, so that the tables can be made again.
function randomSource(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function integerBelow(random, limit) {
  return Math.floor(random() * limit);
}

// Mostly Good, with enough of each other rating to reach every formula.
function ratingOf(random) {
  const x = random();
  if (x < 0.2) return 1;
  if (x < 0.35) return 2;
  if (x < 0.85) return 3;
  return 4;
}

// A gap of 0 (the same day) to a few hundred days.
function gapOf(random) {
  const x = random();
  if (x < 0.2) return 0;
  if (x < 0.55) return 1 + integerBelow(random, 10);
  if (x < 0.85) return 1 + integerBelow(random, 60);
  return 1 + integerBelow(random, 400);
}

function table(retentions, historiesEach, seed) {
  const random = randomSource(seed);
  const rows = ['retention\thistory\treview\tday\trating\tstability\tdifficulty\tretrievability\tinterval\tlapses'];
  let history = 0;
  for (const retention of retentions) {
    const scheduler = fsrs({
      request_retention: retention,
      enable_fuzz: false,
      enable_short_term: true,
      learning_steps: [],
      relearning_steps: [],
    });
    for (let n = 0; n < historiesEach; ++n, ++history) {
      let day = 19000 + integerBelow(random, 1500);
      let second = integerBelow(random, secondsPerDay / 2);
      let card = createEmptyCard(new Date(day * secondsPerDay * 1000));
      const reviews = 1 + integerBelow(random, 16);
      for (let review = 0; review < reviews; ++review) {
        if (review > 0) {
          const gap = gapOf(random);
          if (gap === 0 && second < secondsPerDay - 3600) {
            second += 1 + integerBelow(random, 3600);
          } else {
            day += Math.max(gap, 1);
            second = integerBelow(random, secondsPerDay / 2);
          }
        }
        const rating = ratingOf(random);
        const now = new Date((day * secondsPerDay + second) * 1000);
        const before = card;
        const { card: after, log } = scheduler.next(card, now, rating);
        const recall =
          review === 0 ? '-' : String(forgetting_curve(scheduler.parameters.w, log.elapsed_days, before.stability));
        rows.push(
          [retention, history, review, day, rating, after.stability, after.difficulty, recall, after.scheduled_days, after.lapses].join(
            '\t',
          ),
        );
        card = after;
      }
    }
  }
  return rows.join('\n') + '\n';
}

writeFileSync(new URL('fsrs_reference.tsv', fixtures), table([0.9], 300, 20261224));
writeFileSync(new URL('fsrs_reference_retentions.tsv', fixtures), table([0.7, 0.8, 0.95], 40, 20261225));
