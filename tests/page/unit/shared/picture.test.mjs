import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { fittedSize } from '../../../../page/shared/picture.js';

describe('fittedSize', () => {
  const cases = [
    [1800, 1200, 900, 900, 600],
    [800, 600, 900, 800, 600],
    [901, 100, 900, 900, 100],
    [100, 901, 900, 100, 900],
    [900, 900, 900, 900, 900],
    [1000, 333, 500, 500, 167],
    [20000, 10, 900, 900, 1],
  ];
  for (const [w, h, max, ww, hh] of cases) {
    it(`draws ${w}×${h} at most ${max} as ${ww}×${hh}`, () => assert.deepEqual(fittedSize(w, h, max), { width: ww, height: hh }));
  }
});
