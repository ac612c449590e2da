import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { newOpId, withOp, progressText, progressShare, forwardShare } from '../../../../page/sync/progress.js';
import { scanNote } from '../../../../page/sync/questions.js';

describe('the operation id', () => {
  it('is made of letters, digits and "-", new every time', () => {
    const a = newOpId();
    assert.match(a, /^[a-z0-9-]{1,64}$/);
    assert.notEqual(newOpId(), a);
  });

  it('rides on the store route as "op"', () => {
    assert.equal(withOp('/woo/all', 'k3-f9'), '/woo/all?op=k3-f9');
    assert.equal(withOp('/woo/progress?x=1', 'a'), '/woo/progress?x=1&op=a');
  });
});

describe('progressText and progressShare', () => {
  const cases = [
    ['nothing read yet', {}, 'در حال آغاز...', 0],
    ['a scan under way', { pages_read: 3, pages_total: 8, products: 75, variations: 4, variable_left: 2 },
      'صفحه ۳ از ۸ · ۷۵ محصول · ۴ متغیر · ۲ محصول متغیر مانده', 3 / 8],
    ['a write under way, stopping', { pages_read: 1, pages_total: 1, written: 3, to_write: 12, stopping: true },
      'صفحه ۱ از ۱ · نوشته‌شده ۳ از ۱۲ · در حال توقف...', 3 / 12],
    ['store pictures the page counts', { pictures: 24, pictures_total: 300 }, 'عکس ۲۴ از ۳۰۰', 24 / 300],
  ];
  for (const [name, p, text, share] of cases) {
    it(name, () => {
      assert.equal(progressText(p), text);
      assert.equal(progressShare(p), share);
    });
  }
});

describe('forwardShare', () => {
  it('never goes back when the scan learns of more pages', () => {
    const readings = [{ pages_read: 42, pages_total: 60 }, { pages_read: 77, pages_total: 362 },
      { pages_read: 300, pages_total: 362 }, { to_write: 10, written: 1 }];
    const shown = [];
    readings.reduce((bar, p) => { shown.push(forwardShare(bar, p)); return shown.at(-1); }, 0);
    assert.deepEqual(shown, [0.7, 0.7, 300 / 362, 300 / 362]);
  });
});

describe('scanNote', () => {
  it('names the time of the read in Persian digits', () => {
    const at = new Date(2026, 11, 15, 14, 5, 9).getTime();
    assert.equal(scanNote(at), 'بر پایه خواندن سایت در ساعت ' + new Date(at).toLocaleTimeString('fa-IR'));
    assert.match(scanNote(at), /۱۴:۰۵:۰۹/);
  });
});
