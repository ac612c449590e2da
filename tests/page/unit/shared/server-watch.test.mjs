import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { ALIVE_PATH, answers, watchServer } from '../../../../page/shared/server-watch.js';

/** A window and document whose interval and events the test fires by hand. */
function fakePage() {
  const page = { every: [], listeners: {}, hidden: false };
  const on = (name, fn) => { (page.listeners[name] ??= []).push(fn); };
  page.win = { setInterval: (fn, ms) => page.every.push({ fn, ms }), addEventListener: on };
  page.doc = { addEventListener: on, get hidden() { return page.hidden; } };
  page.fire = (name) => page.listeners[name].forEach((fn) => fn());
  page.tick = () => page.every.forEach(({ fn }) => fn());
  return page;
}

/** Lets the askings under way settle. */
const settled = () => new Promise((resolve) => setImmediate(resolve));

describe('answers', () => {
  it('any reply, a refusal too, means the program runs; a failed request means it does not', async () => {
    const asked = [];
    const replying = async (path, init) => { asked.push([path, init]); return { status: 403 }; };
    assert.equal(await answers(replying), true);
    assert.deepEqual(asked, [[ALIVE_PATH, { method: 'HEAD', cache: 'no-store' }]]);
    assert.equal(await answers(async () => { throw new TypeError('Failed to fetch'); }), false);
  });
});

describe('watchServer', () => {
  it('shows the banner once the program stops answering and hides it once it answers again', async () => {
    const page = fakePage();
    let up = true;
    let asked = 0;
    const shown = [];
    watchServer({ ask: async () => { asked += 1; return up; }, show: (closed) => shown.push(closed), win: page.win, doc: page.doc });
    assert.deepEqual(page.every.map(({ ms }) => ms), [30_000], 'asks at a calm interval');
    assert.equal(asked, 0, 'nothing is asked at start-up');

    page.tick();
    await settled();
    assert.deepEqual(shown, [], 'a program that answers shows nothing');
    up = false;
    page.tick();
    await settled();
    page.tick();
    await settled();
    assert.deepEqual(shown, [true], 'shown once, however often it is asked');
    up = true;
    page.fire('focus');
    await settled();
    assert.deepEqual(shown, [true, false]);
    assert.equal(asked, 4);
  });

  it('a hidden page asks nothing; it asks when it comes back into sight; askings never overlap', async () => {
    const page = fakePage();
    let asked = 0;
    let answer;
    const ask = () => { asked += 1; return new Promise((resolve) => { answer = resolve; }); };
    const checkNow = watchServer({ ask, show: () => {}, win: page.win, doc: page.doc });
    page.hidden = true;
    page.tick();
    page.fire('visibilitychange');
    page.fire('focus');
    assert.equal(asked, 0);
    page.hidden = false;
    page.fire('visibilitychange');
    page.tick();
    checkNow();
    assert.equal(asked, 1, 'one asking at a time');
    answer(true);
    await settled();
    checkNow();
    assert.equal(asked, 2);
  });
});
